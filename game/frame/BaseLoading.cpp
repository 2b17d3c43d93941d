/*
 * Runs the loading curtain by moving its playhead and watching where it gets to. A close attaches
 * a per-frame check and plays from the first closing frame; an open stores the callback and plays
 * on from the hold frame. When the check sees the open frame, it detaches itself and calls back.
 * The game's own curtain adds frame scripts that show, move and remove the clip.
 */
#include "frame/BaseLoading.h"

#include "platform/library/class_registry.h"

void BaseLoading::startFadeOut() {
  _startFadeOut();
  gotoAndPlay(FRAME_CLOSE_FROM);
}

void BaseLoading::_startFadeOut() {
  if (fadeCheck_.connected()) return;
  fadeCheck_ = addEventListener(rt::EventType::ENTER_FRAME, [this](rt::Event&) { fadeCheckLoop(); });
}

void BaseLoading::startFadeIn(std::function<void()> callback) {
  _startFadeIn(std::move(callback));
  gotoAndPlay(FRAME_HOLD);
}

void BaseLoading::_startFadeIn(std::function<void()> callback) { fadeInCallback_ = std::move(callback); }

void BaseLoading::fadeCheckLoop() {
  if (currentFrame() != FRAME_OPEN) return;
  fadeCheck_.disconnect();
  // The check is already detached and the member emptied before the call, so a callback that
  // starts another close or open keeps the listener and callback it sets.
  if (auto cb = std::move(fadeInCallback_)) {
    fadeInCallback_ = nullptr;
    cb();
  }
}

void BaseLoading::changeToLoading() {
  if (inner_) inner_->gotoAndStop(1);
}

void BaseLoading::changeToPreInter() {
  if (inner_) inner_->gotoAndStop(2);
}

void BaseLoading::changeToShowInterNow() {
  if (inner_) inner_->gotoAndStop(2);
}

Loading::Loading() : BaseLoading("Loading") {
  name = "loading";
  setup(requireChild<rt::MovieClip>("_in"));
  auto park = [this] {
    stop();
    visible = false;
    x = -3000;
  };
  addFrameScript(FRAME_PARKED, park);
  addFrameScript(FRAME_CLOSE_FROM, [this] {
    visible = true;
    x = 320;
    y = 560;
  });
  addFrameScript(FRAME_OPEN, [this] {
    stop();
    if (parent()) parent()->removeChild(this);
  });
  park();
}

void Loading::noticeFrame(int frame) {
  if (!inner()) return;
  if (auto notice = inner()->requireChild<rt::MovieClip>("cm_inter")) notice->gotoAndStop(frame);
}

void Loading::changeToPreInter() {
  BaseLoading::changeToPreInter();
  noticeFrame(INTER_TYPE_REWARD);
}

void Loading::changeToShowInterNow() {
  BaseLoading::changeToShowInterNow();
  noticeFrame(INTER_TYPE_ANY);
}

RT_REGISTER_CLASS("Loading", Loading);
