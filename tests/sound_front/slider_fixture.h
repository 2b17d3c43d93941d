#pragma once

#include <memory>
#include <optional>
#include <string>

#include "input/MyClickManager.h"
#include "sound/VolumeSlider.h"
#include "sound_front_util.h"

namespace soundfront {

// The sound front with the game's registry, a click registry, and the slider art loaded.
class SliderTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    ASSERT_TRUE(loadArt("sound_ui.json"));
  }
  void TearDown() override {
    context.myClickManager.reset();
    context.soundMaster.reset();
    SoundTest::TearDown();
  }

  // The context's managers, made on first use. The front reads the stored volumes when it is
  // built: set them in `store` first.
  SoundMaster& sound() {
    if (!context.soundMaster) context.soundMaster = std::make_unique<SoundMaster>(host());
    return *context.soundMaster;
  }
  MyClickManager& registry() {
    if (!context.myClickManager) context.myClickManager = std::make_unique<MyClickManager>(0);
    return *context.myClickManager;
  }

  // A slider of the art's kind `T`, found its parts and placed at (x, y) on `parent` (the stage).
  template <class T>
  std::shared_ptr<T> slider(double x, double y, std::string_view symbol = T::SYMBOL,
                            rt::DisplayObjectContainer* parent = nullptr) {
    auto s = std::dynamic_pointer_cast<T>(lib().createClip(symbol));
    EXPECT_TRUE(s) << symbol << " is linked to its class";
    if (!s) return nullptr;
    sound();
    registry();
    s->checkAlreadyInstalled();
    s->x = x;
    s->y = y;
    (parent ? *parent : static_cast<rt::DisplayObjectContainer&>(stage())).addChild(s);
    return s;
  }

  static rt::Event touch(double stageX, double stageY) {
    rt::Event e(rt::EventType::MOUSE_DOWN, true);
    e.stageX = stageX;
    e.stageY = stageY;
    return e;
  }

  MySound& button() { return *sound().sm->se("SE_BUTTON"); }
};

}  // namespace soundfront
