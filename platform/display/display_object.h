#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/geom.h"
#include "platform/display/broadcast.h"

typedef struct _cairo cairo_t;

namespace rt {

class DisplayObjectContainer;
class Stage;

// What a draw call needs: the cairo context already transformed into the object's coordinates, and
// the colour transform and opacity accumulated from the ancestors (opacity multiplies down the tree,
// as the art expects, rather than compositing groups).
struct RenderContext {
  cairo_t* cr = nullptr;
  ColorTransform colour;
  double alpha = 1;
  double deviceScale = 1;  // device pixels per stage pixel
  bool smoothing = true;
  // Device matrix of the tree's root (stage space to device), for masks placed elsewhere in the tree.
  Matrix rootToDevice;
  // The target already holds drawn pixels (the frame after its background), unlike a fresh surface or
  // group, on which cairo turns the first translucent fill into a copy that rounds another way; only
  // then do translucent drawings go through kept coverage (raster_cache.h).
  bool drawnTarget = false;
};

// Base of everything on the display list. Objects are shared-owned; the parent link is a plain
// pointer that the parent clears when it lets a child go or is destroyed.
//
// Transform fields are public and read back exactly as written. Rotation is in degrees, positive
// clockwise, about the origin; width and height are as the parent sees the object and set through
// the scale.
class DisplayObject : public EventDispatcher, public std::enable_shared_from_this<DisplayObject> {
 public:
  DisplayObject();
  ~DisplayObject() override;

  std::string name;
  double x = 0, y = 0;
  double scaleX = 1, scaleY = 1;
  double rotation = 0;
  double alpha = 1;
  bool visible = true;
  ColorTransform colorTransform;
  bool mouseEnabled = true;  // only interactive objects (containers, text fields) take touches

  // Clips drawing and hit tests to the mask's shape (the mask is not drawn itself).
  void setMask(std::shared_ptr<DisplayObject> mask);
  const std::shared_ptr<DisplayObject>& mask() const { return mask_; }
  bool isMaskOfSomething() const { return maskUsers_ > 0; }

  DisplayObjectContainer* parent() const { return parent_; }
  std::shared_ptr<DisplayObjectContainer> parentShared() const;
  // The root of this object's tree (itself when it has no parent).
  DisplayObject* root();
  // The stage, when the object is on the display list.
  Stage* stage();
  bool onStage() { return stage() != nullptr; }

  Matrix matrix() const { return Matrix::fromTransform(x, y, scaleX, scaleY, rotation); }
  // From own coordinates to the root's (the stage's, when on the display list).
  Matrix concatenatedMatrix() const;
  Point localToGlobal(Point p) const { return concatenatedMatrix().apply(p); }
  Point globalToLocal(Point p) const { return concatenatedMatrix().inverted().apply(p); }

  // Bounds of the object and its descendants (hidden ones included) in the coordinates of `space`
  // (nullptr: the root's). The object's own visibility does not matter.
  Rect getBounds(const DisplayObject* space) const;
  Rect getBoundsLocal() const { return getBounds(this); }

  double width() const;
  double height() const;
  // Through the scale; text fields override to size their box instead.
  virtual void setWidth(double w);
  virtual void setHeight(double h);

  // Stage-point hit tests. Hidden objects answer too. With shapeFlag the drawn shape counts,
  // otherwise the bounding box.
  bool hitTestPoint(double stageX, double stageY, bool shapeFlag = false) const;
  bool hitTestObject(const DisplayObject& other) const;

  virtual bool isInteractive() const { return false; }
  virtual bool isContainer() const { return false; }

  // Implementation hooks for subclasses.
  // Own content (not children) bounds in own coordinates; empty when there is none.
  virtual Rect contentBounds() const { return {}; }
  // Own content hit at a local point.
  virtual bool hitContent(double /*lx*/, double /*ly*/) const { return false; }
  // Draws own content (not children) into ctx, already in own coordinates.
  virtual void drawContent(RenderContext& /*ctx*/) {}

  // Frame tick hooks called by the loop for objects on the display list.
  virtual void advanceFrame() {}
  virtual void runPendingFrameScripts() {}

  // Shape test of the subtree at a stage point, given the stage-to-local matrix; ignores visibility.
  bool hitTree(const Matrix& toLocalFromStage, double sx, double sy) const;

 protected:
  void listenersChanged(std::string_view type, bool hasAny) override;

 private:
  friend class DisplayObjectContainer;
  void boundsInto(const Matrix& toSpace, BoundsBuilder& out) const;

  friend class Sprite;
  friend struct Picker;
  DisplayObjectContainer* parent_ = nullptr;
  std::shared_ptr<DisplayObject> mask_;
  int maskUsers_ = 0;
  int hitAreaUsers_ = 0;
  TickList::Place enterFrame_;  // in the runtime's enter-frame list while a listener exists
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

// An object with children, drawn in order (index 0 at the bottom).
class DisplayObjectContainer : public DisplayObject {
 public:
  ~DisplayObjectContainer() override;

  bool mouseChildren = true;

  bool isInteractive() const override { return true; }
  bool isContainer() const override { return true; }

  DisplayObjectPtr addChild(DisplayObjectPtr child);
  DisplayObjectPtr addChildAt(DisplayObjectPtr child, int index);
  DisplayObjectPtr removeChild(const DisplayObjectPtr& child);
  DisplayObjectPtr removeChild(DisplayObject* child);
  DisplayObjectPtr removeChildAt(int index);
  void removeChildren();
  bool contains(const DisplayObject* obj) const;  // itself or a descendant
  int numChildren() const { return static_cast<int>(children_.size()); }
  DisplayObjectPtr getChildAt(int index) const;
  DisplayObjectPtr getChildByName(std::string_view name) const;
  int getChildIndex(const DisplayObject* child) const;  // -1 when not a child
  void setChildIndex(const DisplayObjectPtr& child, int index);
  void swapChildren(const DisplayObjectPtr& a, const DisplayObjectPtr& b);
  const std::vector<DisplayObjectPtr>& children() const { return children_; }

  // Typed lookup of a named child; null when absent or of another type. For optional children.
  template <class T>
  std::shared_ptr<T> child(std::string_view childName) const {
    return std::dynamic_pointer_cast<T>(getChildByName(childName));
  }
  // The same lookup for a child the caller's class requires: when it is absent or of another type,
  // one "[Class] <ERROR>" line names it and the library adds it to its list of what was missing.
  template <class T>
  std::shared_ptr<T> requireChild(std::string_view childName) const {
    DisplayObjectPtr found = getChildByName(childName);
    auto typed = std::dynamic_pointer_cast<T>(found);
    if (!typed) reportMissingChild(childName, found != nullptr);
    return typed;
  }

  // The innermost touchable object at a stage point, honouring visibility, masks, hit areas and the
  // touch switches; null when nothing takes the touch.
  DisplayObjectPtr hitTarget(double stageX, double stageY);

 protected:
  // Hooks for timelines that place children themselves.
  virtual void childRemovedByCode(DisplayObject* /*child*/) {}

 private:
  friend class DisplayObject;
  void adopt(const DisplayObjectPtr& child);
  void release(DisplayObject* child);
  void reportMissingChild(std::string_view childName, bool ofOtherType) const;

  std::vector<DisplayObjectPtr> children_;
};

using ContainerPtr = std::shared_ptr<DisplayObjectContainer>;

// Walks a tree depth first, parents before children, over snapshots (fn may change the tree).
void forEachInTree(const DisplayObjectPtr& root, const std::function<void(const DisplayObjectPtr&)>& fn);

}  // namespace rt
