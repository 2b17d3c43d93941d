#pragma once

#include <memory>
#include <string_view>

#include "anim/AnimHelperManager.h"
#include "input/ButtonManager.h"
#include "input/MyClickManager.h"
#include "input/MyScroll.h"
#include "platform/display/movie_clip.h"

// The library clip "DemoInput": a press-shrink button that sends a marker along its rail with a
// tween, and a shelf list in a window that scrolls by drag or by its knob. Input is latched and acted
// on in play_loop, once per frame.
//
// It owns everything it registered as fields, declared after the managers they register with: the
// button's token, the scroller (with its own registrations), the per-frame listener. Destroying the
// clip drops them in reverse order, and nothing of it runs afterwards; no teardown walk is needed.
class DemoInput : public rt::MovieClip {
 public:
  static constexpr int CLICK_GO = 1;
  static constexpr double RAIL_LEFT = 140;
  static constexpr double RAIL_RIGHT = 500;

  explicit DemoInput(std::string_view symbol = "DemoInput");
  ~DemoInput() override;

  void play_loop();

  int taps() const { return taps_; }
  bool markerAtRight() const { return atRight_; }
  AnimHelperManager& anim() { return anim_; }
  MyScroll* scroll() { return scroll_.get(); }

 private:
  MyClickManager clicks_{0};
  ButtonManager buttons_{clicks_};
  AnimHelperManager anim_;
  std::unique_ptr<MyScroll> scroll_;
  rt::LifeToken goTap_;
  rt::ScopedConnection frame_;
  int clickFlg_ = 0;
  int taps_ = 0;
  bool atRight_ = false;
};
