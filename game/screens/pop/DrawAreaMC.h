#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/life.h"
#include "platform/display/bitmap.h"
#include "platform/display/movie_clip.h"

class GameContext;

// The memo pad: a transparent canvas over a translucent background, drawn on with a brush stamp
// or an eraser stamp. A stroke is a stamp at each touch sample and fill-in stamps one pixel apart
// along the major axis of the line to the previous sample (an exact diagonal along x). A stamp
// works as a hard-edged mask: every canvas pixel under a pixel of the stamp that is not fully
// transparent takes the tool's colour. A stamp's top-left corner with a fraction falls on the
// nearest canvas pixel, halves rounding toward +x and +y, so a stamp of odd size is centred on the
// pixel under the finger.
//
// The touch handlers only latch; play_loop, which the notebook calls every frame, draws. The pad
// registers its touches at its first step (a clip cannot hand itself out while it is built).
class DrawAreaMC : public rt::MovieClip {
 public:
  static constexpr int TOOL_PEN = 1;
  static constexpr int TOOL_ERAISER = 2;
  static constexpr int TOUCH_DOWN = 1;
  static constexpr int TOUCH_UP = 2;
  static constexpr int TOUCH_MOVE = 3;
  static constexpr int MOVE_Y = 1;
  static constexpr int MOVE_X = 2;
  static constexpr int COLOR_VALUE_MAX = 255;
  static constexpr std::string_view SYMBOL = "DrawAreaMC";

  explicit DrawAreaMC(std::string_view symbol = SYMBOL);
  ~DrawAreaMC() override;

  void play_loop();
  void changeTool() { _toolFlg = _toolFlg == TOOL_PEN ? TOOL_ERAISER : TOOL_PEN; }
  void graphicsDelete();
  // The stamps, by library name, from the bitmap cache; a name it cannot give leaves the tool
  // drawing nothing (one log line).
  void brushBmd(const std::string& name);
  void eraserBmd(const std::string& name);
  int toolFlg() const { return _toolFlg; }
  void remove();

  void lineColorCodeARGB(uint32_t argb) { _lineColor = argb; }
  void lineColorCodeRGB(uint32_t rgb) { _lineColor = (_lineColor & 0xff000000u) | (rgb & 0xffffffu); }
  void changelineColorRGB(int red, int green, int blue);
  void changeColorAlpha(double opacity);
  uint32_t eraserColor() const { return _eraserColor; }
  void eraserColor(uint32_t argb) { _eraserColor = argb; }
  uint32_t lineColor() const { return _lineColor; }
  double lineColorAlpha() const { return (_lineColor >> 24) / double(COLOR_VALUE_MAX); }

  // Inspection: the canvas.
  const rt::BitmapDataPtr& canvas() const { return drawingBitmapData; }

 private:
  void listen();
  void latch(int code, const rt::Event* e);
  void drawStep(int code);
  void stamp(rt::Point topLeft);
  rt::BitmapDataPtr stampOf(const std::string& name, const char* tool);

  GameContext* main;
  int _toolFlg = TOOL_PEN;
  int _complementThreshold = 1;
  uint32_t _lineColor = 0xff362e2bu;
  uint32_t _eraserColor = 0;
  rt::BitmapDataPtr _brushBmd, _eraserBmd;
  std::shared_ptr<rt::MovieClip> haikeiMC;
  std::shared_ptr<rt::Bitmap> drawingBitmap;
  rt::BitmapDataPtr drawingBitmapData;
  rt::Rect brushRect, eraserRec, deleteRect;
  int touchFlg = 0;
  rt::Point touchLocalPoint, drawPoint, oldDrawPoint, complementDrawPoint;
  bool listening_ = false;
  rt::LifeToken touches_, leave_, moves_;
};
