#pragma once

#include <functional>
#include <memory>

#include "anim/AnimHelperManager.h"
#include "platform/core/life.h"
#include "platform/display/display_object.h"

// The page-change slide of a select panel (stage panel or all-clear panel), over the panel's state:
// the first change puts the panel out of sight at once; later ones ease it out (factor 0.5) first.
// Out of sight the state becomes ANIM_DISPLAY_IN_DELAY and the owner's change runs; the owner's next
// step starts the fall back in place (gravity, speed 15), which ends in ANIM_STOP.
class PanelSlide {
 public:
  static constexpr int ANIM_STOP = 0;
  static constexpr int ANIM_DISPLAY_OUT = 1;
  static constexpr int ANIM_DISPLAY_IN_DELAY = 2;
  static constexpr int ANIM_DISPLAY_IN = 3;

  // The owner's state; it outlives the slide.
  explicit PanelSlide(int& animStat) : state_(animStat), tween_(std::make_unique<AnimHelperManager>()) {}

  void place(double inX, double outX) {
    inX_ = inX;
    outX_ = outX;
  }
  // whileOut runs out of sight, after the state has become ANIM_DISPLAY_IN_DELAY.
  void change(rt::DisplayObject& panel, std::function<void()> whileOut) {
    auto out = [this, whileOut = std::move(whileOut)] {
      state_ = ANIM_DISPLAY_IN_DELAY;
      whileOut();
    };
    if (++changes_ == 1) {
      panel.x = outX_;
      out();
      return;
    }
    state_ = ANIM_DISPLAY_OUT;
    tween_->setEndCallBack(life_.guard(std::move(out)));
    tween_->setMoveEasing(panel.shared_from_this(), outX_, panel.y, 0.5);
  }
  void step() { tween_->play_loop(); }
  // In ANIM_DISPLAY_IN_DELAY: the way back in.
  bool startIn(rt::DisplayObject& panel) {
    if (state_ != ANIM_DISPLAY_IN_DELAY) return false;
    state_ = ANIM_DISPLAY_IN;
    tween_->setEndCallBack(life_.guard([this] { state_ = ANIM_STOP; }));
    tween_->setMoveGravity(panel.shared_from_this(), inX_, panel.y, "", 15);
    return true;
  }
  bool moving() const { return tween_->isMove(); }
  void remove() { tween_->remove(); }

 private:
  int& state_;
  std::unique_ptr<AnimHelperManager> tween_;
  double inX_ = 0;
  double outX_ = 0;
  int changes_ = 0;
  rt::LifeToken life_;
};
