#pragma once

#include <memory>

#include "platform/display/display_object.h"
#include "platform/display/graphics.h"

namespace rt {

// A leaf with vector drawing; takes no touches itself (a touch on it goes to its container).
class Shape : public DisplayObject {
 public:
  Graphics graphics;

  Rect contentBounds() const override { return graphics.bounds(); }
  bool hitContent(double lx, double ly) const override { return graphics.hitTest(lx, ly); }
  void drawContent(RenderContext& ctx) override { graphics.draw(ctx); }
};

// A container with its own vector drawing and an optional hit area. The hit area object defines where
// the sprite takes touches; it counts while hidden and is not a touch target itself.
class Sprite : public DisplayObjectContainer {
 public:
  ~Sprite() override { setHitArea(nullptr); }

  Graphics graphics;
  bool buttonMode = false;

  void setHitArea(std::shared_ptr<DisplayObject> area);
  const std::shared_ptr<DisplayObject>& hitArea() const { return hitArea_; }

  Rect contentBounds() const override { return graphics.bounds(); }
  bool hitContent(double lx, double ly) const override { return graphics.hitTest(lx, ly); }
  void drawContent(RenderContext& ctx) override { graphics.draw(ctx); }

 private:
  std::shared_ptr<DisplayObject> hitArea_;
};

using ShapePtr = std::shared_ptr<Shape>;
using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace rt
