#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/geom.h"
#include "platform/display/graphics.h"
#include "platform/library/property.h"
#include "platform/text/text_field.h"

namespace rt {

// Definitions of library symbols, loaded once and shared by every instance.

// One drawing item of a shape or bitmap symbol: geometry plus fill and stroke.
struct DrawItem {
  enum Kind { Rect, Circle, Ellipse, Polyline, Polygon, Path, Text } kind = Rect;
  std::vector<double> v;  // geometry numbers
  double radius = 0;      // rounded corners of Rect
  std::string path;       // Path: SVG subset; Text: the text
  std::optional<uint32_t> fill;
  double fillAlpha = 1;
  std::optional<uint32_t> stroke;
  double strokeWidth = 1;
  double strokeAlpha = 1;
  int caps = 0, joints = 0;  // 0 round, 1 none/bevel, 2 square/miter
  // Text items
  double size = 28;
  TextAlign align = TextAlign::Left;
  bool bold = false;
};

struct ShapeDef {
  std::vector<DrawItem> items;
  Graphics graphics;  // drawn once at load; instances share it copy-on-write (and so one raster)
};

struct TextDef {
  std::string text;
  bool html = false;
  Rect box{0, 0, 100, 40};
  double size = 28;
  uint32_t colour = 0x2b2e36;
  TextAlign align = TextAlign::Left;
  bool bold = false;
  bool multiline = false;
  bool wordWrap = false;
  AutoSize autoSize = AutoSize::None;
  bool input = false;
  double leading = 0;
  std::string font;
};

struct BitmapDef {
  int width = 0, height = 0;
  std::vector<DrawItem> items;
  Graphics graphics;  // the items but text, drawn at load
  std::string png;  // absolute path, when drawn by a PNG file
  bool transparent = true;
  uint32_t fill = 0;  // ARGB background
};

struct SoundDef {
  nlohmann::json symbol;  // the symbol as written ({"kind": "sound", "synth": ...} or "wav": ...)
  std::string dir;        // the folder of its JSON file (WAV paths are relative to it)
};

// An instance placed on a keyframe of a clip's layer.
struct Placement {
  std::string symbol;     // library symbol (may be an inline one)
  std::string name;       // instance name
  std::string className;  // class link of this instance, overriding the symbol's
  double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
  bool visible = true;
  std::optional<ColorTransform> colour;
  std::optional<bool> mouseEnabled, mouseChildren;
  int frame = 0;          // child clips: start frame (0: 1)
  bool stopped = false;   // child clips: start stopped
  // Set at load: the child's slot among the clip's placed children (one slot per layer, instance
  // name or index in the keyframe, and symbol: keyframes that agree on these keep the object), and on
  // a tweened keyframe the index of the same child in the next keyframe (-1: none).
  int slot = 0;
  int tweenTo = -1;
};

struct Keyframe {
  int frame = 1;          // first frame of the span
  int duration = 0;       // 0: until the next keyframe or the clip's end
  bool tween = false;     // interpolate the transform towards the next keyframe's same instances
  std::vector<Placement> placements;
};

struct Layer {
  std::string name;
  std::vector<Keyframe> keys;  // by frame
};

// A frame-script command of the art, checked at load.
struct ScriptCmd {
  enum class Op { Stop, Play, GotoAndStop, GotoAndPlay, Show, Hide, Marker, RemoveSelf, Set };
  Op op = Op::Stop;
  int frame = 0;     // gotoAndStop, gotoAndPlay: the frame, or 0 for the label `name`
  std::string name;  // show, hide, set: the child ("" or "this": the clip); marker: its name; goto: the label
  Property property = Property::X;  // set
  PropertyValue value;              // set: of the property's type
};

struct ClipDef {
  std::string name;
  int totalFrames = 1;
  std::map<std::string, int> labels;
  std::vector<std::pair<int, std::string>> labelsByFrame;  // sorted by frame
  std::vector<Layer> layers;                               // bottom first
  std::map<int, std::vector<ScriptCmd>> scripts;
  std::string className;
  int slots = 0;  // distinct Placement::slot values (numbered by the Library as it builds the clip)
};

enum class SymbolKind { Clip, Shape, Text, Bitmap, Sound };

}  // namespace rt
