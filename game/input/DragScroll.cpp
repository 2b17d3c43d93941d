/*
 * Holds the one-axis rules of drag scrolling and the wiring of touches and scroll bar parts. A
 * press resets the axis, moves past the threshold shift the content and leave a glide step behind,
 * and glide, called once per frame, spends that step or pulls the content back from beyond an end.
 * The axis refers to the scroller's own fields, so these functions keep no state themselves.
 */
#include "input/DragScroll.h"

#include "context/GameContext.h"
#include "platform/app/runtime.h"
#include "platform/display/stage.h"

namespace drag_scroll {

void press(Axis s, double at) {
  s.zeroFlg = 0;
  s.movement = 0;
  s.loopMovement = 0;
  s.click = s.defClick = at;
  s.mouseDownFlg = 1;
}

void drag(Axis s, double at, double* pos) {
  if (s.mouseDownFlg == 1) {
    // The distance is truncated before the comparison: 10.9 units still count as 10 and remain a
    // press, 11 start the drag. The first step then covers the whole way from the press point.
    const double d = std::trunc(s.defClick - at);
    if (std::abs(d) <= DRAG_THRESHOLD) return;
    s.mouseDownFlg = 3;
  }
  if (s.mouseDownFlg != 3 || !pos) return;
  const double step = s.click - at;
  *pos -= step;
  s.click = s.defClick = at;
  s.movement = step;
  if (s.zeroFlg == 0) s.loopMovement = -step;
}

void glide(Axis s, double& pos, double minPos, double maxPos) {
  if (s.mouseDownFlg == 0 && s.zeroFlg == 0) {
    if (pos < minPos) {
      s.loopMovement = (minPos - pos) / PULL_BACK_DIVISOR;
      s.zeroFlg = 1;
    }
    if (pos > maxPos) {
      s.loopMovement = (maxPos - pos) / PULL_BACK_DIVISOR;
      s.zeroFlg = 2;
    }
  }
  if (s.loopMovement == 0 || s.mouseDownFlg != 0) return;
  const double m = std::trunc(std::abs(s.movement));
  s.loopMovement *= GLIDE_FACTOR;
  if (m == 0) {
    s.movement = 0;
    s.zeroFlg = 0;
  }
  if (s.loopMovement > -GLIDE_STOP && s.loopMovement < GLIDE_STOP) {
    s.loopMovement = 0;
    s.zeroFlg = 0;
  }
  pos += s.loopMovement;
  // A pull-back that reaches its end lands exactly on it. A plain glide is not held here: it may
  // run past the end, and the next frame starts the pull-back.
  if (s.zeroFlg == 2 && pos <= maxPos) {
    pos = maxPos;
    s.loopMovement = 0;
    s.zeroFlg = 0;
  } else if (s.zeroFlg == 1 && pos >= minPos) {
    pos = minPos;
    s.loopMovement = 0;
    s.zeroFlg = 0;
  }
}

// The search starts at the parent, so the content itself is not considered. Without a context or a
// scene above it the result is empty and nothing is connected.
std::weak_ptr<rt::DisplayObject> listenScene(const rt::DisplayObject& content, Connections& out,
                                             const TouchCallback& noTouch) {
  const GameContext* context = GameContext::current();
  for (rt::DisplayObject* p = content.parent(); p; p = p->parent()) {
    if (!context || !context->isScene(*p)) continue;
    auto scene = p->weak_from_this();
    if (auto sc = scene.lock()) {
      out.emplace_back(sc->addEventListener(rt::EventType::MOUSE_UP, noTouch));
      out.emplace_back(sc->addEventListener(rt::EventType::ROLL_OUT, noTouch));
    }
    return scene;
  }
  return {};
}

// Presses, releases and roll-outs come straight from the object; only moves pass through the
// registry, which polls the pointer while the object is pressed.
rt::LifeToken listenTouches(const rt::DisplayObjectPtr& obj, MyClickManager& clicks, Connections& out,
                            const TouchCallback& down, const TouchCallback& move, const TouchCallback& noTouch) {
  rt::LifeToken moves = clicks.addEventListenerMove(obj, move);
  out.emplace_back(obj->addEventListener(rt::EventType::MOUSE_DOWN, down));
  out.emplace_back(obj->addEventListener(rt::EventType::MOUSE_UP, noTouch));
  out.emplace_back(obj->addEventListener(rt::EventType::ROLL_OUT, noTouch));
  return moves;
}

void listenWindowLeave(Connections& out, const TouchCallback& leave) {
  if (auto* r = GameContext::currentRuntime()) out.emplace_back(r->stage().addEventListener("mouseLeave", leave));
}

// ---- ScrollBar ----------------------------------------------------------------------------------

ScrollBar::ScrollBar(MyClickManager& clicks, const rt::DisplayObjectPtr& knob, const rt::DisplayObjectPtr& track)
    : clicks_(clicks), clicksAlive_(clicks.life()), myBar_(knob), depthEventArea_(track) {}

void ScrollBar::listenTrack(const TouchCallback& onMove) {
  auto knob = myBar_.lock();
  auto track = depthEventArea_.lock();
  if (!knob || !track) return;
  knob->mouseEnabled = false;
  if (auto c = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(knob)) c->mouseChildren = false;
  track_ = clicks_.addEventListenerMove(track, onMove);
}

void ScrollBar::listenSteps(const rt::DisplayObjectPtr& up, const rt::DisplayObjectPtr& down, TouchCallback onUp,
                            TouchCallback onDown) {
  myUEbtn_ = up;
  mySHITAbtn_ = down;
  up_ = clicks_.addEventListener(up, std::move(onUp));
  // Strength 0 leaves the button's colours unchanged on a press. It has to follow the
  // registration, which sets the common strength again.
  clicks_.setDownMeido(up, 0);
  down_ = clicks_.addEventListener(down, std::move(onDown));
  clicks_.setDownMeido(down, 0);
}

// May run twice, as the references are emptied at the end. Removal goes by object, so it takes
// every registration the registry holds for these parts.
void ScrollBar::_remove() {
  if (clicksAlive_.alive()) {
    if (auto t = depthEventArea_.lock()) clicks_.removeEventListener(t);
    if (auto u = myUEbtn_.lock()) clicks_.removeEventListener(u);
    if (auto d = mySHITAbtn_.lock()) clicks_.removeEventListener(d);
  }
  track_.end();
  up_.end();
  down_.end();
  myBar_.reset();
  depthEventArea_.reset();
  myUEbtn_.reset();
  mySHITAbtn_.reset();
}

}  // namespace drag_scroll
