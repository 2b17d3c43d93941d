#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/geom.h"

namespace rt {

struct RenderContext;

enum class LineScaleMode { Normal, None };
enum class CapsStyle { Round, None, Square };
enum class JointStyle { Round, Bevel, Miter };

// Vector drawing of one display object, recorded as commands and replayed through cairo. Fills use
// the even-odd rule; a line style change or a fill change starts a new element.
//
// The recorded commands are shared copy-on-write, so the instances of one library shape share them,
// and drawings that repeat from frame to frame are kept rasterised (see raster_cache.h).
class Graphics {
 public:
  Graphics();
  void clear();
  void beginFill(uint32_t rgb, double alpha = 1);
  void endFill();
  // thickness < 0 (or NaN) means no line.
  void lineStyle(double thickness = NAN, uint32_t rgb = 0, double alpha = 1, bool pixelHinting = false,
                 LineScaleMode scaleMode = LineScaleMode::Normal, CapsStyle caps = CapsStyle::Round,
                 JointStyle joints = JointStyle::Round, double miterLimit = 3);
  void moveTo(double x, double y);
  void lineTo(double x, double y);
  void curveTo(double cx, double cy, double x, double y);
  void cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
  void closePath();
  void drawRect(double x, double y, double w, double h);
  void drawRoundRect(double x, double y, double w, double h, double ellipseWidth, double ellipseHeight = NAN);
  void drawCircle(double x, double y, double r);
  void drawEllipse(double x, double y, double w, double h);
  // A path in the SVG subset M L H V Q C A Z (absolute and relative). Returns false on a syntax error.
  bool drawSvgPath(std::string_view d);

  bool empty() const { return d_->elements.empty(); }
  // Changes with every change of the drawing; equal stamps mean equal drawings.
  uint64_t stamp() const { return d_->stamp; }
  // Draws without the raster cache.
  void drawDirect(RenderContext& ctx) const;
  Rect bounds() const;
  bool hitTest(double lx, double ly) const;
  void draw(RenderContext& ctx) const;

 private:
  enum class Op : uint8_t { Move, Line, Quad, Cubic, Close, Arc };
  struct Cmd {
    Op op;
    double v[6];
  };
  struct Element {
    bool fill = false;
    uint32_t fillRgb = 0;
    double fillAlpha = 1;
    bool line = false;
    double lineWidth = 1;
    uint32_t lineRgb = 0;
    double lineAlpha = 1;
    LineScaleMode scaleMode = LineScaleMode::Normal;
    CapsStyle caps = CapsStyle::Round;
    JointStyle joints = JointStyle::Round;
    double miterLimit = 3;
    std::vector<Cmd> cmds;
  };
  struct Data {
    std::vector<Element> elements;
    uint64_t stamp = 0;
    mutable bool boundsValid = false;
    mutable Rect bounds;
  };
  Data& mut();
  Element& current();
  void startElement();
  void push(Op op, double a = 0, double b = 0, double c = 0, double d = 0, double e = 0, double f = 0);
  void replay(void* cr, const Element& el) const;
  // One opaque filled axis-aligned rectangle whose corners fall on whole device pixels.
  bool opaqueDeviceRect(const RenderContext& ctx) const;
  // Draws under an opacity below one: each fill and stroke through its kept coverage where it has
  // one (raster_cache.h), directly where not; the same pixels as drawDirect.
  void drawTranslucent(RenderContext& ctx) const;
  // Sets the line style of el on cr (a width that ignores the object's scale measured on cr's matrix).
  static void strokeStyle(void* cr, const Element& el, double deviceScale);

  std::shared_ptr<Data> d_;
  Element style_;  // the style new elements take
  double penX_ = 0, penY_ = 0;
};

}  // namespace rt
