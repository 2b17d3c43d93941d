#include <memory>

#include "platform/display/display_object.h"
#include "platform/display/sprite.h"

namespace rt {

void Sprite::setHitArea(std::shared_ptr<DisplayObject> area) {
  if (area.get() == hitArea_.get()) return;
  if (hitArea_) hitArea_->hitAreaUsers_--;
  hitArea_ = std::move(area);
  if (hitArea_) hitArea_->hitAreaUsers_++;
}

// Touch picking. A subtree answers Miss, Propagate (a non-interactive drawing was hit: the nearest
// enabled container takes it) or Hit with the target. Objects switched off with mouseEnabled are
// transparent: a touch passes through them to what lies below.
struct Picker {
  enum Kind { Miss, Propagate, Hit };
  struct Result {
    Kind kind = Miss;
    DisplayObject* target = nullptr;
  };
  double sx, sy;

  static bool maskOk(const DisplayObject& o, double sx, double sy) {
    const DisplayObject* m = o.mask().get();
    if (!m) return true;
    Matrix mm = m->parent() ? m->concatenatedMatrix()
                            : (o.parent() ? o.parent()->concatenatedMatrix() * m->matrix() : m->matrix());
    return mm.invertible() && m->hitTree(mm.inverted(), sx, sy);
  }

  Result hitOrMiss(DisplayObject* o) const { return o->mouseEnabled ? Result{Hit, o} : Result{}; }

  Result pick(DisplayObject* o, const Matrix& concat) const {
    // Folded to scale 0 (a flip's middle), an object has no area and takes no touch.
    if (!o->visible || o->maskUsers_ > 0 || o->hitAreaUsers_ > 0 || !concat.invertible()) return {};
    if (!maskOk(*o, sx, sy)) return {};
    const Point p = concat.inverted().apply(sx, sy);
    if (!o->isContainer()) {
      if (!o->hitContent(p.x, p.y)) return {};
      if (o->isInteractive()) return hitOrMiss(o);
      return {Propagate, nullptr};
    }
    auto* c = static_cast<DisplayObjectContainer*>(o);
    auto* sprite = dynamic_cast<Sprite*>(o);
    const DisplayObject* area = sprite ? sprite->hitArea().get() : nullptr;
    bool propagate = false;
    const auto& kids = c->children();
    for (size_t i = kids.size(); i-- > 0;) {
      DisplayObject* child = kids[i].get();
      Result r = pick(child, concat * child->matrix());
      if (r.kind == Hit) return c->mouseChildren ? r : hitOrMiss(c);
      if (r.kind == Propagate && !area) {
        propagate = true;
        break;
      }
    }
    if (!propagate) {
      if (area) {
        Matrix am = area->parent() ? area->concatenatedMatrix() : concat * area->matrix();
        propagate = am.invertible() && area->hitTree(am.inverted(), sx, sy);
      } else {
        propagate = c->hitContent(p.x, p.y);
      }
    }
    return propagate ? hitOrMiss(c) : Result{};
  }
};

DisplayObjectPtr DisplayObjectContainer::hitTarget(double stageX, double stageY) {
  Picker pk{stageX, stageY};
  Picker::Result r = pk.pick(this, concatenatedMatrix());
  if (r.kind != Picker::Hit || !r.target) return nullptr;
  return r.target->shared_from_this();
}

}  // namespace rt
