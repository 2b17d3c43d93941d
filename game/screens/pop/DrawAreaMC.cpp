/*
 * Paints strokes by copying the shape of a stamp picture onto a bitmap. Touch handlers store a
 * code and a point in the pad's own coordinates; play_loop takes the code, and drawStep turns the
 * point into the stamp's top-left corner on the canvas, stamps there and, on a move, fills the gap
 * from the previous corner. Pen and eraser share this path and differ in picture, rectangle and
 * colour. A stamp has to be set by brushBmd or eraserBmd before its tool leaves a mark.
 */
#include "screens/pop/DrawAreaMC.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "context/GameContext.h"
#include "frame/BitmapDataMaster.h"
#include "frame/Log.h"
#include "frame/McInBmpDisposer.h"
#include "input/MyClickManager.h"
#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("DrawAreaMC", DrawAreaMC);

namespace {
constexpr std::string_view kLogName = "DrawAreaMC";
constexpr uint32_t kCanvasStart = 0x00ffffffu;  // transparent white
}  // namespace

DrawAreaMC::DrawAreaMC(std::string_view symbol)
    : rt::MovieClip(symbol), main(GameContext::current()) {
  haikeiMC = requireChild<rt::MovieClip>("mc_haikei");
  if (haikeiMC) haikeiMC->alpha = 0.4;
  // Measured before the canvas is added, so the size comes from the symbol alone; the lower limit
  // of 1 below keeps the bitmap from having no pixels.
  const rt::Rect own = getBounds(this);
  const int w = std::max(1, int(own.width)), h = std::max(1, int(own.height));
  drawingBitmapData = rt::BitmapData::create(w, h, true, kCanvasStart);
  drawingBitmap = std::make_shared<rt::Bitmap>(drawingBitmapData, false);
  // Centres the canvas on the pad's origin: a width of 301 puts its left edge at -150.5.
  drawingBitmap->x = -w / 2.0;
  drawingBitmap->y = -h / 2.0;
  addChild(drawingBitmap);
  deleteRect = drawingBitmapData->rect();
  _toolFlg = TOOL_PEN;
}

DrawAreaMC::~DrawAreaMC() = default;

void DrawAreaMC::listen() {
  // Without a click manager the flag stays false and each later step tries again.
  if (listening_ || !main || !main->myClickManager) return;
  listening_ = true;
  MyClickManager& clicks = *main->myClickManager;
  const rt::DisplayObjectPtr self = shared_from_this();
  touches_ = clicks.addEventListenerDownUp(
      self, [this](rt::Event& e) { latch(TOUCH_DOWN, &e); }, [this](rt::Event&) { latch(TOUCH_UP, nullptr); });
  leave_ = clicks.addEventListenerOut(self, [this](rt::Event&) { latch(TOUCH_UP, nullptr); });
  moves_ = clicks.addEventListenerMove(self, [this](rt::Event& e) { latch(TOUCH_MOVE, &e); });
}

void DrawAreaMC::latch(int code, const rt::Event* e) {
  touchFlg = code;
  if (e) touchLocalPoint = globalToLocal({e->stageX, e->stageY});
}

rt::BitmapDataPtr DrawAreaMC::stampOf(const std::string& name, const char* tool) {
  rt::BitmapDataPtr bmp = main && main->bitmapDataMaster ? main->bitmapDataMaster->getGameBmp(name) : nullptr;
  if (!bmp) Log::logWarning(kLogName, std::string(tool) + ": no picture \"" + name + "\"; the tool draws nothing");
  return bmp;
}

void DrawAreaMC::brushBmd(const std::string& name) {
  _brushBmd = stampOf(name, "brushBmd");
  brushRect = _brushBmd ? _brushBmd->rect() : rt::Rect{};
}

void DrawAreaMC::eraserBmd(const std::string& name) {
  _eraserBmd = stampOf(name, "eraserBmd");
  eraserRec = _eraserBmd ? _eraserBmd->rect() : rt::Rect{};
}

void DrawAreaMC::changelineColorRGB(int red, int green, int blue) {
  // Each part is cut to 8 bits and the opacity kept: 255, 0, 0 turns 0xff362e2b into 0xffff0000.
  _lineColor = (_lineColor & 0xff000000u) | (uint32_t(red & 0xff) << 16) | (uint32_t(green & 0xff) << 8) |
               uint32_t(blue & 0xff);
}

void DrawAreaMC::changeColorAlpha(double opacity) {
  // Takes 0 to 1: 0.5 gives int(127.5) = 127, so 0xff362e2b becomes 0x7f362e2b.
  _lineColor = (uint32_t(int(COLOR_VALUE_MAX * opacity)) & 0xffu) << 24 | (_lineColor & 0xffffffu);
}

void DrawAreaMC::graphicsDelete() {
  // Fills with the eraser's colour, so a wiped canvas matches a rubbed spot.
  if (drawingBitmapData) drawingBitmapData->fillRect(deleteRect, _eraserColor);
}

void DrawAreaMC::play_loop() {
  listen();
  const int code = touchFlg;
  touchFlg = 0;
  if (code == TOUCH_DOWN || code == TOUCH_MOVE) drawStep(code);
}

void DrawAreaMC::stamp(rt::Point topLeft) {
  const bool pen = _toolFlg == TOOL_PEN;
  const rt::BitmapDataPtr& bmd = pen ? _brushBmd : _eraserBmd;
  if (!bmd || !drawingBitmapData) return;
  // floor(v + 0.5) takes -2.5 to -2, where std::round would give -3. The colour is written rather
  // than blended, so overlapping stamps keep a translucent line even.
  drawingBitmapData->threshold(*bmd, pen ? brushRect : eraserRec, {std::floor(topLeft.x + 0.5), std::floor(topLeft.y + 0.5)},
                               rt::BitmapData::Compare::Greater, 1, pen ? _lineColor : _eraserColor);
}

void DrawAreaMC::drawStep(int code) {
  if (!drawingBitmapData) return;
  drawingBitmapData->lock();
  const rt::Rect& area = _toolFlg == TOOL_PEN ? brushRect : eraserRec;
  // A touch at the origin of a 300 by 200 pad with a 10 by 10 stamp gives (145, 95).
  drawPoint = {touchLocalPoint.x + width() / 2 - area.width / 2, touchLocalPoint.y + height() / 2 - area.height / 2};
  stamp(drawPoint);
  if (code == TOUCH_MOVE) {
    const double dx = std::abs(oldDrawPoint.x - drawPoint.x), dy = std::abs(oldDrawPoint.y - drawPoint.y);
    // An exact diagonal fills in along x, as a move with dy < dx does; no movement fills nothing.
    const int axis = dx < dy ? MOVE_Y : dx > 0 ? MOVE_X : 0;
    if (axis) {
      const bool alongY = axis == MOVE_Y;
      const double from = alongY ? oldDrawPoint.y : oldDrawPoint.x, to = alongY ? drawPoint.y : drawPoint.x;
      const double direction = to <= from ? -1 : 1;
      const int count = int((alongY ? dy : dx) / _complementThreshold);
      // From (10, 20) to (14, 22), x leads and count is 4: stamps fall at x 11, 12, 13 and 14 with
      // y 20.5, 21, 21.5 and 22.
      for (int i = 1; i <= count; ++i) {
        const double major = from + i * _complementThreshold * direction;
        // The choice of axis means to and from differ here, so this cannot divide by zero.
        const double t = (major - from) / (to - from);
        complementDrawPoint = alongY
            ? rt::Point{oldDrawPoint.x + (drawPoint.x - oldDrawPoint.x) * t, major}
            : rt::Point{major, oldDrawPoint.y + (drawPoint.y - oldDrawPoint.y) * t};
        stamp(complementDrawPoint);
      }
    }
  }
  drawingBitmapData->unlock();
  oldDrawPoint = drawPoint;
}

void DrawAreaMC::remove() {
  touches_ = {};
  leave_ = {};
  moves_ = {};
  if (listening_ && main && main->myClickManager) main->myClickManager->removeEventListener(this);
  haikeiMC.reset();
  if (drawingBitmap) {
    drawingBitmap->bitmapData.reset();
    removeChild(drawingBitmap);
  }
  drawingBitmap.reset();
  // With the canvas and main gone, a later play_loop draws nothing.
  drawingBitmapData.reset();
  _brushBmd.reset();
  _eraserBmd.reset();
  brushRect = eraserRec = deleteRect = {};
  drawPoint = oldDrawPoint = complementDrawPoint = touchLocalPoint = {};
  if (main && main->mcInBmpDisposer)
    main->mcInBmpDisposer->deleteDisplayObject(shared_from_this());
  else if (auto* p = parent())
    p->removeChild(this);
  main = nullptr;
  removeChildren();
}
