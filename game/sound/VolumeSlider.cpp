/*
 * Turns touches on a slider's track into a user volume. The event handlers only record the latest
 * code and position, and play_loop acts on them, so one step handles at most one event and a later
 * event replaces an earlier one. The resulting track position becomes a volume in hundredths,
 * which the subclasses' changeVol hands to the front. checkAlreadyInstalled has to find the handle
 * and track first, or no volume changes.
 */
#include "sound/VolumeSlider.h"

#include <utility>

#include <cmath>

#include "context/GameContext.h"
#include "frame/Log.h"
#include "input/MyClickManager.h"
#include "platform/display/stage.h"
#include "platform/library/class_registry.h"
#include "sound/SoundMaster.h"

RT_REGISTER_CLASS("SoundBgmSlider", SoundBgmSlider);
RT_REGISTER_CLASS("SoundSeSlider", SoundSeSlider);

namespace {

// The object and everything inside it stop answering touches.
void disableTouches(rt::DisplayObject& obj) {
  obj.mouseEnabled = false;
  if (auto* c = dynamic_cast<rt::DisplayObjectContainer*>(&obj)) c->mouseChildren = false;
}

}  // namespace

BaseSoundSlider::BaseSoundSlider(std::string_view symbol) : rt::MovieClip(symbol), context_(GameContext::current()) {}

SoundMaster* BaseSoundSlider::front() const { return context_ ? context_->soundMaster.get() : nullptr; }

BaseSoundSlider::~BaseSoundSlider() = default;

void BaseSoundSlider::checkAlreadyInstalled() {
  handlerMC = requireChild<rt::DisplayObject>("mc_handler");
  if (handlerMC) disableTouches(*handlerMC);
  dummyWidthMC = requireChild<rt::DisplayObject>("mc_dummyWidth");
  if (dummyWidthMC) disableTouches(*dummyWidthMC);
}

double BaseSoundSlider::pointerXOnTrack(const rt::Event& e) {
  if (!dummyWidthMC) return 0;
  rt::Point p{e.stageX, e.stageY};
  // While the pointer is held down, the stage's current position replaces the one stored in the
  // event.
  if (rt::Stage* s = stage(); s && s->mouseIsDown()) p = {s->mouseX(), s->mouseY()};
  return dummyWidthMC->globalToLocal(p).x;
}

void BaseSoundSlider::onDown(const rt::Event& e) {
  touchFlg = TOUCH_DOWN;
  touchPoint.x = pointerXOnTrack(e);
  touchStagePoint = {e.stageX, e.stageY};
}

void BaseSoundSlider::onUp(const rt::Event&) { touchFlg = TOUCH_UP; }

void BaseSoundSlider::onOut(const rt::Event&) { touchFlg = TOUCH_OUT; }

void BaseSoundSlider::onMove(const rt::Event& e) {
  touchFlg = TOUCH_MOVE;
  touchPoint.x = pointerXOnTrack(e);
}

void BaseSoundSlider::play_loop() {
  const int code = touchFlg;
  // Cleared before handling, so a recorded event is acted on once.
  touchFlg = 0;
  switch (code) {
    case TOUCH_DOWN:
      // Only a press that hits the slider starts a drag; moves and releases without one are
      // ignored.
      if (hitTestPoint(touchStagePoint.x, touchStagePoint.y, false)) {
        touchDownFlg = 1;
        volumeFromPointer();
      }
      break;
    case TOUCH_UP:
      if (touchDownFlg == 1) {
        touchDownFlg = 0;
        if (front() && !touchSeStr.empty()) front()->playSE(touchSeStr);
      }
      break;
    case TOUCH_OUT:
      touchDownFlg = 0;
      break;
    case TOUCH_MOVE:
      if (touchDownFlg == 1) volumeFromPointer();
      break;
    default:
      break;
  }
}

void BaseSoundSlider::volumeFromPointer() {
  if (!handlerMC || !dummyWidthMC) {
    warnOnce("changeVol() @ つまみか目盛りがないため音量を変えません");
    return;
  }
  if (!front()) {
    warnOnce("changeVol() @ サウンドがないため音量を変えません");
    return;
  }
  // A track of no width (or a degenerate transform) has no scale: x / 0 is not a volume.
  const double width = dummyWidthMC->width();
  // On a track 200 wide, x = 57 gives 28.5, cut to 0.28. Positions past the ends give values below
  // 0 or above 1, which the manager clamps.
  const double per = std::trunc(touchPoint.x / width * 100) / 100;
  if (!(width > 0) || !std::isfinite(per)) {
    warnOnce("changeVol() @ 目盛りの幅が 0 のため音量を変えません");
    return;
  }
  changeVol(per);
}

void BaseSoundSlider::changeVol(double per) {
  vol = per;
  if (handlerMC && dummyWidthMC) handlerMC->x = dummyWidthMC->width() * vol;
}

void BaseSoundSlider::warnOnce(const std::string& text) {
  if (warned_) return;
  warned_ = true;
  Log::logWarning(logName(), text);
}

void BaseSoundSlider::remove() {
  handlerMC.reset();
  dummyWidthMC.reset();
  touchFlg = 0;
  touchDownFlg = 0;
  // Emptied before the teardown calls, so front() already returns null for anything they trigger.
  GameContext* context = std::exchange(context_, nullptr);
  // This reference keeps the slider alive until the function ends, even if its parent held the
  // last other one.
  const rt::DisplayObjectPtr self = weak_from_this().lock();
  if (!self) return;
  if (context && context->myClickManager) context->myClickManager->removeEventListenerAll(self);
  // Without a context, or when dispose returns false, the slider stops and detaches itself.
  if (!context || !context->dispose(self)) {
    rt::stopAll(self);
    if (auto* p = parent()) p->removeChild(this);
  }
}

SoundBgmSlider::SoundBgmSlider(std::string_view symbol) : BaseSoundSlider(symbol) {}

void SoundBgmSlider::refreshVol() {
  // Uses the base version because this class's own changeVol would write the volume and call
  // refreshVol again without end.
  if (front()) BaseSoundSlider::changeVol(front()->bgmVol());
}

void SoundBgmSlider::changeVol(double per) {
  BaseSoundSlider::changeVol(per);
  if (!front()) return;
  front()->setBgmVol(vol);
  // Reads back the clamped value, so a drag to 1.2 leaves the handle at 1, the end of the track.
  refreshVol();
}

SoundSeSlider::SoundSeSlider(std::string_view symbol) : BaseSoundSlider(symbol) {}

void SoundSeSlider::refreshVol() {
  if (front()) BaseSoundSlider::changeVol(front()->seVol());
}

// Without a front the handle still moves, but no volume is stored.
void SoundSeSlider::changeVol(double per) {
  BaseSoundSlider::changeVol(per);
  if (!front()) return;
  front()->setSeVol(vol);
  refreshVol();
}
