/*
 * Implements the display tree: parent links, composed transforms, bounds, shape hit tests and the
 * events sent when objects enter or leave the stage. A container owns its children through shared
 * pointers, while a child points back with a plain pointer that has to be cleared whenever the two
 * part. Matrices are composed from the object up to its root, and bounds and hit tests carry such
 * a matrix, or its inverse, down through the children. Listeners run in the middle of adding and
 * removing, so the code looks up positions again after them.
 */
#include "platform/display/display_object.h"

#include <algorithm>
#include <cmath>

#include "platform/app/runtime.h"
#include "platform/display/stage.h"

namespace rt {

// ---- DisplayObject ---------------------------------------------------------------------------

DisplayObject::DisplayObject() = default;

DisplayObject::~DisplayObject() {
  // The mask may outlive this object; without the decrement it would stay marked as a mask and be
  // skipped by hit tests.
  if (mask_) mask_->maskUsers_--;
}

void DisplayObject::listenersChanged(std::string_view type, bool hasAny) {
  if (type != EventType::ENTER_FRAME) return;
  if (!hasAny)
    enterFrame_.leave();
  else if (auto* r = Runtime::current())
    r->enterFrames().join(enterFrame_, *this);
}

// The counter on the mask is how other code knows that it serves as one. It counts users, so a
// mask shared by two objects stays a mask until both let it go.
void DisplayObject::setMask(std::shared_ptr<DisplayObject> m) {
  if (m.get() == mask_.get()) return;
  if (mask_) mask_->maskUsers_--;
  mask_ = std::move(m);
  if (mask_) mask_->maskUsers_++;
}

std::shared_ptr<DisplayObjectContainer> DisplayObject::parentShared() const {
  if (!parent_) return nullptr;
  return std::static_pointer_cast<DisplayObjectContainer>(parent_->shared_from_this());
}

DisplayObject* DisplayObject::root() {
  DisplayObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

Stage* DisplayObject::stage() { return dynamic_cast<Stage*>(root()); }

Matrix DisplayObject::concatenatedMatrix() const {
  Matrix m = matrix();
  // The parent's matrix goes on the left, so a point passes through the object's own transform
  // first and the root's last.
  for (const DisplayObject* p = parent_; p; p = p->parent_) m = p->matrix() * m;
  return m;
}

void DisplayObject::boundsInto(const Matrix& toSpace, BoundsBuilder& out) const {
  Rect own = contentBounds();
  // Flat content still counts: a rectangle 10 wide and 0 high has one positive side.
  if (!own.isEmpty() || own.width > 0 || own.height > 0) out.add(toSpace.applyToRect(own));
  if (isContainer()) {
    for (auto& c : static_cast<const DisplayObjectContainer*>(this)->children())
      c->boundsInto(toSpace * c->matrix(), out);
  }
}

Rect DisplayObject::getBounds(const DisplayObject* space) const {
  Matrix toSpace = concatenatedMatrix();
  // Goes up to the root and back down into `space`, so the two objects need a common root for the
  // result to mean anything.
  if (space) toSpace = space->concatenatedMatrix().inverted() * toSpace;
  BoundsBuilder bb;
  boundsInto(toSpace, bb);
  if (bb.empty()) {
    // With no content at all the result is a zero-sized rectangle at the object's origin, not at
    // the origin of `space`.
    Point o = toSpace.apply(0, 0);
    return {o.x, o.y, 0, 0};
  }
  return bb.rect();
}

double DisplayObject::width() const {
  BoundsBuilder bb;
  boundsInto(matrix(), bb);
  return bb.rect().width;
}

double DisplayObject::height() const {
  BoundsBuilder bb;
  boundsInto(matrix(), bb);
  return bb.rect().height;
}

// Content 50 wide set to 100 gets scale 2, or -2 if it was mirrored. Nothing happens when there is
// no width to scale. Rotation is not considered, so a turned object's width() may read back
// differently.
void DisplayObject::setWidth(double w) {
  const double local = getBounds(this).width;
  if (local <= 0) return;
  const double s = w / local;
  // signbit also sees -0, so a mirrored object set to width 0 is still mirrored when it is widened
  // again.
  scaleX = std::signbit(scaleX) ? -s : s;
}

void DisplayObject::setHeight(double h) {
  const double local = getBounds(this).height;
  if (local <= 0) return;
  const double s = h / local;
  scaleY = std::signbit(scaleY) ? -s : s;
}

namespace {
// Does the mask's drawn shape cover a stage point? The mask is placed by its own parent chain, or
// beside the masked object when it has no parent.
bool maskCovers(const DisplayObject& masked, const DisplayObject& mask, double sx, double sy) {
  // A parentless mask shares the masked object's parent space, so its own matrix is placed under
  // that parent's.
  Matrix m = mask.parent() ? mask.concatenatedMatrix()
                           : (masked.parent() ? masked.parent()->concatenatedMatrix() * mask.matrix()
                                              : mask.matrix());
  return m.invertible() && mask.hitTree(m.inverted(), sx, sy);
}
}  // namespace

// Shape test over the whole subtree, ignoring visibility; masks clip.
bool DisplayObject::hitTree(const Matrix& toLocal, double sx, double sy) const {
  // Tested before content and children, since the mask cuts off the whole subtree. Both sides work
  // from the same stage point.
  if (mask_ && !maskCovers(*this, *mask_, sx, sy)) return false;
  Point p = toLocal.apply(sx, sy);
  if (hitContent(p.x, p.y)) return true;
  if (isContainer()) {
    // Masks are skipped as children, but not when they are the object hitTree is called on;
    // maskCovers relies on that.
    for (auto& c : static_cast<const DisplayObjectContainer*>(this)->children()) {
      // A child folded to scale 0 has no area (its inverse would take every point to its origin).
      if (c->maskUsers_ > 0 || !c->matrix().invertible()) continue;
      if (c->hitTree(c->matrix().inverted() * toLocal, sx, sy)) return true;
    }
  }
  return false;
}

bool DisplayObject::hitTestPoint(double sx, double sy, bool shapeFlag) const {
  if (!shapeFlag) {
    Rect b = getBounds(nullptr);
    // Edges count on all four sides, so a point exactly on the right or bottom border is a hit.
    return sx >= b.x && sx <= b.right() && sy >= b.y && sy <= b.bottom();
  }
  const Matrix m = concatenatedMatrix();
  return m.invertible() && hitTree(m.inverted(), sx, sy);
}

bool DisplayObject::hitTestObject(const DisplayObject& other) const {
  Rect a = getBounds(nullptr), b = other.getBounds(nullptr);
  // Boxes that only touch also count: one ending at x = 10 meets one starting at x = 10.
  return a.x <= b.right() && b.x <= a.right() && a.y <= b.bottom() && b.y <= a.bottom();
}

// ---- DisplayObjectContainer ------------------------------------------------------------------

namespace {
void dispatchStageEvent(const DisplayObjectPtr& root, std::string_view type) {
  forEachInTree(root, [&](const DisplayObjectPtr& o) {
    if (o->hasEventListener(type)) {
      Event e(type);
      e.target = o;
      o->dispatchEvent(e);
    }
  });
}
}  // namespace

DisplayObjectContainer::~DisplayObjectContainer() {
  // Children held elsewhere outlive the container and would be left with a dangling parent
  // pointer.
  for (auto& c : children_) c->parent_ = nullptr;
}

void DisplayObjectContainer::adopt(const DisplayObjectPtr& child) {
  child->parent_ = this;
}

void DisplayObjectContainer::release(DisplayObject* child) { child->parent_ = nullptr; }

DisplayObjectPtr DisplayObjectContainer::addChild(DisplayObjectPtr child) {
  return addChildAt(std::move(child), numChildren());
}

DisplayObjectPtr DisplayObjectContainer::addChildAt(DisplayObjectPtr child, int index) {
  if (!child || child.get() == this) return child;
  // An ancestor cannot become its own descendant.
  if (child->isContainer() && static_cast<DisplayObjectContainer*>(child.get())->contains(this)) return child;
  const bool wasOnStage = child->stage() != nullptr;
  if (child->parent_ == this) {
    // Adding an existing child only reorders it and sends no events. With three children, addChild
    // passes index 3, which becomes 2 and brings the child to the top.
    setChildIndex(child, std::min(index, numChildren() - 1));
    return child;
  }
  if (child->parent_) child->parent_->removeChild(child.get());
  // Clamped only now, because listeners run by the removal above may have changed this container's
  // children.
  index = std::clamp(index, 0, numChildren());
  children_.insert(children_.begin() + index, child);
  adopt(child);
  if (child->hasEventListener(EventType::ADDED)) {
    Event e(EventType::ADDED);
    e.target = child;
    child->dispatchEvent(e);
  }
  // ADDED goes to the child alone, but this event goes to every object in its subtree that listens
  // for it.
  if (!wasOnStage && stage()) dispatchStageEvent(child, EventType::ADDED_TO_STAGE);
  return child;
}

DisplayObjectPtr DisplayObjectContainer::removeChild(const DisplayObjectPtr& child) { return removeChild(child.get()); }

DisplayObjectPtr DisplayObjectContainer::removeChild(DisplayObject* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
  if (it == children_.end()) return nullptr;
  // Holds the child through the events and the erase, which may drop the last other reference to
  // it.
  DisplayObjectPtr keep = *it;
  const bool wasOnStage = stage() != nullptr;
  // Sent while the child is still attached, so listeners can still reach the parent and the stage.
  if (wasOnStage) dispatchStageEvent(keep, EventType::REMOVED_FROM_STAGE);
  // A listener may have moved the child already.
  it = std::find(children_.begin(), children_.end(), keep);
  if (it == children_.end()) return keep;
  children_.erase(it);
  release(keep.get());
  childRemovedByCode(keep.get());
  return keep;
}

DisplayObjectPtr DisplayObjectContainer::removeChildAt(int index) {
  auto c = getChildAt(index);
  return c ? removeChild(c.get()) : nullptr;
}

void DisplayObjectContainer::removeChildren() {
  while (!children_.empty()) removeChild(children_.back().get());
}

bool DisplayObjectContainer::contains(const DisplayObject* obj) const {
  for (const DisplayObject* o = obj; o; o = o->parent_)
    if (o == this) return true;
  return false;
}

DisplayObjectPtr DisplayObjectContainer::getChildAt(int index) const {
  if (index < 0 || index >= numChildren()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

DisplayObjectPtr DisplayObjectContainer::getChildByName(std::string_view n) const {
  for (auto& c : children_)
    if (c->name == n) return c;
  return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == child) return static_cast<int>(i);
  return -1;
}

void DisplayObjectContainer::setChildIndex(const DisplayObjectPtr& child, int index) {
  int cur = getChildIndex(child.get());
  if (cur < 0) return;
  index = std::clamp(index, 0, numChildren() - 1);
  if (cur == index) return;
  children_.erase(children_.begin() + cur);
  // The index is the final position, counted after the erase: moving A from 0 to 2 in A, B, C
  // gives B, C, A.
  children_.insert(children_.begin() + index, child);
}

void DisplayObjectContainer::swapChildren(const DisplayObjectPtr& a, const DisplayObjectPtr& b) {
  int ia = getChildIndex(a.get()), ib = getChildIndex(b.get());
  if (ia < 0 || ib < 0) return;
  std::swap(children_[static_cast<size_t>(ia)], children_[static_cast<size_t>(ib)]);
}

void forEachInTree(const DisplayObjectPtr& root, const std::function<void(const DisplayObjectPtr&)>& fn) {
  if (!root) return;
  fn(root);
  if (root->isContainer()) {
    // A copy of the child list, which also holds the children, so `fn` may remove them; removed
    // ones are still visited.
    auto snapshot = static_cast<DisplayObjectContainer*>(root.get())->children();
    for (auto& c : snapshot) forEachInTree(c, fn);
  }
}

}  // namespace rt
