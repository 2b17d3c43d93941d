#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "input/MyClickManager.h"
#include "platform/core/event.h"
#include "platform/core/life.h"
#include "platform/display/display_object.h"

// What the vertical and the horizontal drag scroller share: the touch wiring, the drag and glide
// rules along one axis, and the scroll bar's knob, track and step buttons.
namespace drag_scroll {

// A press turns into a drag once the pointer is more than this many whole units away.
inline constexpr double DRAG_THRESHOLD = 10;
// Each frame after the release the glide step shrinks by this factor; under GLIDE_STOP it ends.
inline constexpr double GLIDE_FACTOR = 0.92;
inline constexpr double GLIDE_STOP = 0.2;
// Past an end, the first pull-back step is the gap over this.
inline constexpr double PULL_BACK_DIVISOR = 8;

inline double abs2pt(double a, double b) { return std::abs(a - b); }
inline double holdBetween(double v, double lo, double hi) { return std::max(lo, std::min(v, hi)); }

// A scroller's touch and glide state along its axis: references to the scroller's own fields.
// mouseDownFlg is 0 released, 1 pressed, 3 dragging; zeroFlg is 1 or 2 while pulled back to the
// minimum or the maximum.
struct Axis {
  int& mouseDownFlg;
  int& zeroFlg;
  double& click;         // the pointer at the last drag step
  double& defClick;      // where the threshold is measured from
  double& movement;      // the last drag step
  double& loopMovement;  // the glide step
};

// A press at `at`: a fresh drag with no glide.
void press(Axis s, double at);
// A move of the pointer to `at`: past the threshold a press becomes a drag, and a drag moves the
// content (`pos`, its coordinate; null when it has gone) one to one.
void drag(Axis s, double at, double* pos);
// One frame: released past an end, the content is pulled back; released while moving, it glides on.
void glide(Axis s, double& pos, double minPos, double maxPos);

using Connections = std::vector<rt::ScopedConnection>;

// The nearest ancestor of `content` that is a scene; a release or roll-out over it calls noTouch.
std::weak_ptr<rt::DisplayObject> listenScene(const rt::DisplayObject& content, Connections& out,
                                             const TouchCallback& noTouch);
// Presses, releases and roll-outs on `obj`, and its moves while pressed through the click registry
// (the registration's token is returned).
[[nodiscard]] rt::LifeToken listenTouches(const rt::DisplayObjectPtr& obj, MyClickManager& clicks, Connections& out,
                   const TouchCallback& down, const TouchCallback& move, const TouchCallback& noTouch);
// The pointer leaving the window calls leave.
void listenWindowLeave(Connections& out, const TouchCallback& leave);

// A scroll bar's parts, registered with the click registry and let go together: the knob, the track
// it moves along and two optional step buttons.
class ScrollBar {
 public:
  ScrollBar(const ScrollBar&) = delete;
  ScrollBar& operator=(const ScrollBar&) = delete;

  void _remove();

 protected:
  ScrollBar(MyClickManager& clicks, const rt::DisplayObjectPtr& knob, const rt::DisplayObjectPtr& track);
  ~ScrollBar() { _remove(); }

  // The knob lets touches through to the track; moves over the pressed track go to onMove.
  void listenTrack(const TouchCallback& onMove);
  // Clicks on the step buttons arrive 1 ms late: one that arrives after the bar has gone does nothing,
  // since the registrations go with the bar.
  void listenSteps(const rt::DisplayObjectPtr& up, const rt::DisplayObjectPtr& down, TouchCallback onUp,
                   TouchCallback onDown);

  MyClickManager& clicks_;
  rt::LifeToken::Watch clicksAlive_;  // the registry may go first (at the end of the run)
  std::weak_ptr<rt::DisplayObject> myBar_, depthEventArea_, myUEbtn_, mySHITAbtn_;

 private:
  rt::LifeToken track_, up_, down_;  // the parts' registrations
};

}  // namespace drag_scroll
