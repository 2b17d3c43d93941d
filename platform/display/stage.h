#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display/display_object.h"

namespace rt {

class Runtime;

enum class StageScaleMode { ShowAll, NoScale };

// The root of the display list: 640 x 1120 design pixels, shown whole and centred (show-all) in the
// window. Pointer input follows touch rules: the pointer exists only while pressed, so roll-over and
// roll-out come only during a press, and a click is a release over the object that was pressed.
class Stage : public DisplayObjectContainer {
 public:
  static constexpr int kDesignWidth = 640;
  static constexpr int kDesignHeight = 1120;

  explicit Stage(Runtime* runtime) : runtime_(runtime) { name = "stage"; }

  double frameRate() const;
  void setFrameRate(double fps);
  uint32_t color = 0x000000;
  StageScaleMode scaleMode = StageScaleMode::ShowAll;
  // Design size under show-all; the device size of the view under no-scale.
  int stageWidth() const;
  int stageHeight() const;
  // The device size of the view (window drawable), set by the window layer.
  void setViewSize(int w, int h) {
    viewW_ = w;
    viewH_ = h;
  }
  int viewWidth() const { return viewW_; }
  int viewHeight() const { return viewH_; }

  double mouseX() const { return mouseX_; }
  double mouseY() const { return mouseY_; }
  bool mouseIsDown() const { return pressed_; }

  // Keyboard focus (an editable text field); key events go there first and bubble.
  void setFocus(std::shared_ptr<DisplayObject> obj) { focus_ = obj; }
  std::shared_ptr<DisplayObject> focus() const { return focus_.lock(); }

  // Input entry points (stage coordinates), called in the loop's event phase.
  void pointerDown(double sx, double sy);
  void pointerMove(double sx, double sy);
  void pointerUp(double sx, double sy);
  // Returns false when a listener prevented the default action.
  bool keyDown(int keyCode, uint32_t charCode = 0);
  void textInput(const std::string& utf8);
  // App lifecycle, also sent to the stage as the runtime sends them.
  void dispatchAppEvent(std::string_view type);

 private:
  using Path = std::vector<DisplayObjectPtr>;
  Path pathOf(const DisplayObjectPtr& target);
  DisplayObjectPtr targetAt(double sx, double sy);
  void dispatchPointer(std::string_view type, const DisplayObjectPtr& target, double sx, double sy, bool bubbles);
  void updateOver(const DisplayObjectPtr& newTarget, double sx, double sy);

  Runtime* runtime_;
  int viewW_ = kDesignWidth, viewH_ = kDesignHeight;
  double mouseX_ = 0, mouseY_ = 0;
  bool pressed_ = false;
  std::weak_ptr<DisplayObject> pressTarget_;
  // The path under the pointer, held weakly: it starts at the stage itself.
  std::vector<std::weak_ptr<DisplayObject>> overPath_;
  std::weak_ptr<DisplayObject> focus_;
};

// Sends a bubbling event from target up through its ancestors (frozen path, each listener guarded).
void bubble(Event& e, const DisplayObjectPtr& target);

}  // namespace rt
