#pragma once

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "input/DragScroll.h"
#include "input/MyClickManager.h"
#include "platform/display/movie_clip.h"
#include "platform/display/sprite.h"

class MyScroll;

// An invisible filled rectangle made its user's hit area, so that a press anywhere over the user's
// rectangle lands on the user. Removing it always clears its drawing and its place as hit area.
class DummySprite : public rt::Sprite {
 public:
  std::weak_ptr<rt::DisplayObject> myUser;

  void _start(const std::shared_ptr<rt::Sprite>& user, double positionX = -100, double positionY = -100,
              double _width = 840, double _height = 1160, int layerIndex = 0);
  void _remove();

 private:
  std::weak_ptr<rt::Sprite> user_;
};

// The horizontal scroller's hit-area object; the same as DummySprite.
class MyScrollDummySprite : public DummySprite {};

// The vertical scroll bar: a knob on a track that shows where the view stands and can be dragged.
class DepthManager : public drag_scroll::ScrollBar {
 public:
  DepthManager(MyScroll& scroller, MyClickManager& clicks, const rt::DisplayObjectPtr& knob,
               const rt::DisplayObjectPtr& track);

  void addUpDownBtn(const rt::DisplayObjectPtr& up, const rt::DisplayObjectPtr& down);
  void _scrollUp(rt::Event& e);
  void _scrollDown(rt::Event& e);
  void synchroDepth(double fraction);

  double MIN_Y = 0, MAX_Y = 0, DISTANCE = 0;
  double bar_pos_hosei = 0;
  double memento = 0;
  rt::DisplayObjectPtr myBar() const { return myBar_.lock(); }

 private:
  void _barMove(rt::Event& e);
  void checkLimit();

  MyScroll& myMonitor_;
};

// Drags a content container up and down one to one with the finger; after the release it glides on,
// is pulled back past either end, hides child clips far outside the visible window and moves an
// optional scroll bar. Touches act at once; the glide and the rest run in play_loop, which the
// owner calls every frame.
class MyScroll {
 public:
  static constexpr double DRAG_THRESHOLD = drag_scroll::DRAG_THRESHOLD;
  static constexpr double GLIDE_FACTOR = drag_scroll::GLIDE_FACTOR;
  static constexpr double GLIDE_STOP = drag_scroll::GLIDE_STOP;
  static constexpr double PULL_BACK_DIVISOR = drag_scroll::PULL_BACK_DIVISOR;

  MyScroll(const std::shared_ptr<rt::Sprite>& container, MyClickManager& clicks);
  ~MyScroll();
  MyScroll(const MyScroll&) = delete;
  MyScroll& operator=(const MyScroll&) = delete;

  void addRegistHandler(const rt::DisplayObjectPtr& obj);
  void toUseDepthMeter(const rt::DisplayObjectPtr& knob, const rt::DisplayObjectPtr& track,
                       const rt::DisplayObjectPtr& up = nullptr, const rt::DisplayObjectPtr& down = nullptr);
  void toEjectDepthMeter();
  bool isMoving() const { return std::abs(loopMovementY) > 5 || std::abs(movementY) > 5; }
  void _start() { startFlg = true; }
  void _stop() { startFlg = false; }
  void play_loop();
  void movementReset();
  void _mouseLeave(rt::Event* e);
  void _noTouch(rt::Event* e);
  void checkMySize();
  double getNowPercent() const;
  void OrderDepth(double fraction);
  void _remove();

  bool startFlg = false;
  double DISTANCE = 0;
  double click_Y = 0, def_click_Y = 0;
  double downTimeStamp = 0;
  double VIEW_AREA_MIN_Y = std::numeric_limits<double>::quiet_NaN();
  double VIEW_AREA_MAX_Y = std::numeric_limits<double>::quiet_NaN();
  double MIN_Y = 0, MAX_Y = 0;
  int zeroFlg = 0;
  int mouseDownFlg = 0;
  double movementY = 0, loopMovementY = 0;
  double MIN_HIT_SIZE = 0;
  bool isMinimum = false;
  double TargetMementoY = 0;
  double mX = 0, mY = 0, down = 0, downT = 0;

  std::shared_ptr<rt::Sprite> TargetContainer() const { return container_.lock(); }
  const std::shared_ptr<DummySprite>& tgHitArea() const { return tgHitArea_; }
  DepthManager* depthManager() const { return depthManager_.get(); }
  rt::DisplayObjectPtr scene() const { return scene_.lock(); }

 protected:
  void _tapDown(rt::Event* e);
  void _move(rt::Event& e);
  void _visibleCheck();

 private:
  void listenOn(const rt::DisplayObjectPtr& obj);
  drag_scroll::Axis axis() { return {mouseDownFlg, zeroFlg, click_Y, def_click_Y, movementY, loopMovementY}; }
  // The knob's fraction for the content's y; the top when there is no range.
  double fractionOf(double y) const { return DISTANCE != 0 ? (y - MIN_Y) / DISTANCE : 1; }

  std::weak_ptr<rt::Sprite> container_;
  MyClickManager& clicks_;
  rt::LifeToken::Watch clicksAlive_;  // the registry may go first (at the end of the run)
  std::shared_ptr<DummySprite> tgHitArea_;
  std::unique_ptr<DepthManager> depthManager_;
  std::weak_ptr<rt::DisplayObject> scene_;
  std::vector<std::weak_ptr<rt::MovieClip>> containsMcs_;
  std::vector<std::weak_ptr<rt::DisplayObject>> handlers_;
  std::vector<rt::ScopedConnection> connections_;
  std::vector<rt::LifeToken> registrations_;
};

// Stage y of the pointer for a touch event; without one, 0.
double touchStageY(const rt::Event* e);
