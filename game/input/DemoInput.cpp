/*
 * Runs a tap-driven marker and a scrolling list from one frame listener. The tap callback only
 * sets a latch; play_loop takes it, may start the marker's tween, then steps the tween and the
 * scroller. Each part is wired only when its children are found.
 */
#include "input/DemoInput.h"

#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("DemoInput", DemoInput);

DemoInput::DemoInput(std::string_view symbol) : rt::MovieClip(symbol) {
  if (auto go = requireChild<rt::DisplayObjectContainer>("button_go"))
    goTap_ = buttons_.addEventListenerDownUp(go, [this](rt::Event&) { clickFlg_ = CLICK_GO; }, 0.9);
  auto list = requireChild<rt::Sprite>("mc_list");
  if (list) {
    if (auto window = requireChild<rt::DisplayObject>("mc_window")) list->setMask(window);
    scroll_ = std::make_unique<MyScroll>(list, clicks_);
    if (auto knob = requireChild<rt::DisplayObject>("mc_knob"))
      if (auto track = requireChild<rt::DisplayObject>("mc_track")) scroll_->toUseDepthMeter(knob, track);
    scroll_->movementReset();
    scroll_->_start();
  }
  frame_ = addEventListener(rt::EventType::ENTER_FRAME, [this](rt::Event&) { play_loop(); });
}

DemoInput::~DemoInput() = default;

void DemoInput::play_loop() {
  const int click = clickFlg_;
  clickFlg_ = 0;
  // The latch is already cleared, so a tap during a running tween is dropped, not queued.
  if (click == CLICK_GO && !anim_.isMove()) {
    ++taps_;
    if (auto marker = requireChild<rt::DisplayObject>("mc_marker")) {
      const bool toRight = !atRight_;
      // The side changes in the end callback, so until then atRight_ still names the side the
      // marker left.
      anim_.setEndCallBack([this, toRight] { atRight_ = toRight; });
      if (toRight) {
        anim_.setMoveEasing(marker, RAIL_RIGHT, marker->y, 0.5);
      } else {
        anim_.setMoveGravity(marker, RAIL_LEFT, marker->y, "", 5);
      }
    }
  }
  anim_.play_loop();
  if (scroll_) scroll_->play_loop();
}
