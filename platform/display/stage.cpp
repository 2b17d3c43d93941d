/*
 * Turns pointer, key and text input into events on the display tree. A pointer call during a touch
 * finds the object under the point, lets updateOver report what was left and entered since the
 * last call, then sends its own event, which bubbles from the target towards the root. pressed_,
 * pressTarget_ and overPath_ carry the state of one touch from pointerDown to pointerUp.
 */
#include "platform/display/stage.h"

#include <algorithm>

#include "platform/app/runtime.h"

namespace rt {

double Stage::frameRate() const { return runtime_ ? runtime_->frameRate() : 24; }
void Stage::setFrameRate(double fps) {
  if (runtime_) runtime_->setFrameRate(fps);
}

int Stage::stageWidth() const { return scaleMode == StageScaleMode::NoScale ? viewW_ : kDesignWidth; }
int Stage::stageHeight() const { return scaleMode == StageScaleMode::NoScale ? viewH_ : kDesignHeight; }

void bubble(Event& e, const DisplayObjectPtr& target) {
  // The route is fixed, and its objects held, before listeners run, so a listener that removes an
  // object does not change who is next in line.
  std::vector<DisplayObjectPtr> path;
  for (DisplayObject* o = target.get(); o; o = o->parent()) path.push_back(o->shared_from_this());
  e.target = target;
  for (auto& o : path) {
    if (o->hasEventListener(e.type)) o->runListeners(e, o.get());
    if (e.propagationStopped || !e.bubbles) break;
  }
}

Stage::Path Stage::pathOf(const DisplayObjectPtr& target) {
  Path p;
  for (DisplayObject* o = target.get(); o; o = o->parent()) p.push_back(o->shared_from_this());
  std::reverse(p.begin(), p.end());  // outermost first
  return p;
}

DisplayObjectPtr Stage::targetAt(double sx, double sy) {
  auto t = hitTarget(sx, sy);
  return t ? t : shared_from_this();
}

void Stage::dispatchPointer(std::string_view type, const DisplayObjectPtr& target, double sx, double sy, bool bubbles) {
  Event e(type, bubbles);
  e.target = target;
  e.stageX = sx;
  e.stageY = sy;
  Point lp = target->globalToLocal({sx, sy});
  e.localX = lp.x;
  e.localY = lp.y;
  e.buttonDown = pressed_;
  if (bubbles) {
    bubble(e, target);
  } else if (target->hasEventListener(type)) {
    target->runListeners(e, target.get());
  }
}

void Stage::updateOver(const DisplayObjectPtr& newTarget, double sx, double sy) {
  Path next = newTarget ? pathOf(newTarget) : Path{};
  Path old;
  for (const auto& w : overPath_)
    if (auto o = w.lock()) old.push_back(std::move(o));
  // The size test catches an object destroyed since the last call: the survivors may match next,
  // yet something was left.
  if (next == old && old.size() == overPath_.size()) return;
  overPath_.assign(next.begin(), next.end());
  // From stage, A, B to stage, A, C the common part is 2: B gets MOUSE_OUT and ROLL_OUT, then C
  // gets ROLL_OVER and MOUSE_OVER, and A gets no roll event.
  size_t common = 0;
  while (common < old.size() && common < next.size() && old[common] == next[common]) ++common;
  if (!old.empty()) dispatchPointer(EventType::MOUSE_OUT, old.back(), sx, sy, true);
  for (size_t i = old.size(); i-- > common;) dispatchPointer(EventType::ROLL_OUT, old[i], sx, sy, false);
  for (size_t i = common; i < next.size(); ++i) dispatchPointer(EventType::ROLL_OVER, next[i], sx, sy, false);
  if (!next.empty()) dispatchPointer(EventType::MOUSE_OVER, next.back(), sx, sy, true);
}

void Stage::pointerDown(double sx, double sy) {
  mouseX_ = sx;
  mouseY_ = sy;
  // A second press without a release ends the first one here.
  if (pressed_) pointerUp(sx, sy);
  auto target = targetAt(sx, sy);
  pressed_ = true;
  pressTarget_ = target;
  overPath_.clear();
  updateOver(target, sx, sy);
  dispatchPointer(EventType::MOUSE_DOWN, target, sx, sy, true);
}

void Stage::pointerMove(double sx, double sy) {
  mouseX_ = sx;
  mouseY_ = sy;
  if (!pressed_) return;
  auto target = targetAt(sx, sy);
  updateOver(target, sx, sy);
  dispatchPointer(EventType::MOUSE_MOVE, target, sx, sy, true);
}

void Stage::pointerUp(double sx, double sy) {
  mouseX_ = sx;
  mouseY_ = sy;
  if (!pressed_) return;
  auto target = targetAt(sx, sy);
  updateOver(target, sx, sy);
  // Cleared before MOUSE_UP so that its buttonDown is false, while the roll events above still say
  // true.
  pressed_ = false;
  dispatchPointer(EventType::MOUSE_UP, target, sx, sy, true);
  auto pressed = pressTarget_.lock();
  pressTarget_.reset();
  // CLICK needs the pressed object to be alive and to be the one hit again; pressing a child and
  // releasing on its parent gives none.
  if (pressed && pressed == target) dispatchPointer(EventType::CLICK, target, sx, sy, true);
  overPath_.clear();  // the finger has left the screen
}

bool Stage::keyDown(int keyCode, uint32_t charCode) {
  Event e(EventType::KEY_DOWN, true);
  e.keyCode = keyCode;
  e.text = charCode ? std::string(1, static_cast<char>(charCode)) : std::string();
  auto f = focus();
  if (f && f->stage() == this)
    bubble(e, f);
  else
    bubble(e, shared_from_this());
  return !e.defaultPrevented;
}

void Stage::textInput(const std::string& utf8) {
  auto f = focus();
  // Unlike key presses, which fall back to the stage, text without a focused object on this stage
  // is dropped.
  if (!f || f->stage() != this) return;
  Event e("textInput", true);
  e.text = utf8;
  bubble(e, f);
}

void Stage::dispatchAppEvent(std::string_view type) {
  Event e(type);
  e.target = shared_from_this();
  dispatchEvent(e);
}

}  // namespace rt
