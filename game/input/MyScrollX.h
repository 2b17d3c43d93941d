#pragma once

#include <memory>
#include <vector>

#include "input/DragScroll.h"
#include "input/MyClickManager.h"
#include "input/MyScroll.h"
#include "platform/display/bitmap.h"
#include "platform/display/sprite.h"

class MyScrollX;

// The horizontal scroll bar: a knob along a track; it does nothing while its scroller is stopped.
class DepthManagerX : public drag_scroll::ScrollBar {
 public:
  DepthManagerX(MyScrollX& scroller, MyClickManager& clicks, const rt::DisplayObjectPtr& knob,
                const rt::DisplayObjectPtr& track);

  void addUpDownBtn(const rt::DisplayObjectPtr& up, const rt::DisplayObjectPtr& down);
  void synchroDepth(double fraction);

  double MIN_X = 0, MAX_X = 0, DISTANCE = 0;
  double memento = 0;

 private:
  void _barMove(rt::Event& e);
  void checkLimit();
  void step(double by);

  MyScrollX& myMonitor_;
};

// Drags a strip left and right: the vertical scroller's touch states, threshold, glide and pull-back
// along x. No hit area of its own (presses land where the strip shows something), no hiding pass;
// while stopped it ignores drags. Measuring widens the strip's first image holder by 320 once.
class MyScrollX {
 public:
  MyScrollX(const std::shared_ptr<rt::Sprite>& container, MyClickManager& clicks);
  ~MyScrollX();
  MyScrollX(const MyScrollX&) = delete;
  MyScrollX& operator=(const MyScrollX&) = delete;

  void _start() { startFlg_ = true; }
  void _stop() { startFlg_ = false; }
  bool getStartFlg() const { return startFlg_; }
  void useDepthMeter(const rt::DisplayObjectPtr& knob, const rt::DisplayObjectPtr& track,
                     const rt::DisplayObjectPtr& up = nullptr, const rt::DisplayObjectPtr& down = nullptr);
  void play_loop();
  void onMouseLeave(rt::Event* e);
  void onNoTouch(rt::Event* e);
  void movementReset();
  void checkMySize(double plusSize = 0);
  double getNowPercent() const;
  void orderDepth(double fraction);
  bool isMove() const { return !(loopMovementAmount_ == 0 && movementAmount_ == 0); }
  void _remove();

  // Inspection.
  double minPos() const { return MIN_POS_; }
  double maxPos() const { return MAX_POS_; }
  double distance() const { return DISTANCE_; }
  double viewAreaMinPos() const { return VIEW_AREA_MIN_POS_; }
  double viewAreaMaxPos() const { return VIEW_AREA_MAX_POS_; }
  int mouseDownFlg() const { return mouseDownFlg_; }
  int zeroFlg() const { return zeroFlg_; }
  double movementAmount() const { return movementAmount_; }
  double loopMovementAmount() const { return loopMovementAmount_; }
  DepthManagerX* depthManager() const { return depthManager_.get(); }

 private:
  void onTapDown(rt::Event* e);
  void onMove(rt::Event& e);
  double fractionOf(double x) const { return DISTANCE_ != 0 ? (x - MIN_POS_) / DISTANCE_ : 1; }
  drag_scroll::Axis axis() {
    return {mouseDownFlg_, zeroFlg_, clickPos_, defClickPos_, movementAmount_, loopMovementAmount_};
  }

  std::weak_ptr<rt::Sprite> containerMC_;
  MyClickManager& clicks_;
  std::shared_ptr<MyScrollDummySprite> dummyHitAreaMC_;
  bool startFlg_ = false;
  double DISTANCE_ = 0, MAX_POS_ = 0, MIN_POS_ = 0;
  double VIEW_AREA_MIN_POS_ = 0, VIEW_AREA_MAX_POS_ = 0;
  std::unique_ptr<DepthManagerX> depthManager_;
  std::weak_ptr<rt::DisplayObject> parentScene_;
  double clickPos_ = 0, defClickPos_ = 0;
  int zeroFlg_ = 0;
  int mouseDownFlg_ = 0;
  double movementAmount_ = 0, loopMovementAmount_ = 0;
  double mX_ = 0, mY_ = 0, down_ = 0, downT_ = 0;
  // The image holder that measuring widened, and its scale before and after.
  std::weak_ptr<rt::Bitmap> widened_;
  double widenedFromScaleX_ = 1, widenedToScaleX_ = 1;
  std::vector<rt::ScopedConnection> connections_;
  rt::LifeToken registration_;
};
