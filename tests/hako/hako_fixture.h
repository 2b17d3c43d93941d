#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frame/frame_fixture.h"
#include "platform/library/class_registry.h"
#include "stage/HakoBase.h"
#include "stage/stage_fixture.h"

namespace hakotest {

// Where the dialog stand-in puts a box (its 600 x 700 area).
constexpr double kBoxX = 20, kBoxY = 150;

// Main started on the shipped art, with a box built as the box dialog builds it.
class BoxTest : public frametest::MainTest {
 protected:
  void SetUp() override {
    MainTest::SetUp();
    start();
    frames(2);
    sounds = std::make_unique<stagetest::SoundWatch>(*main->soundMaster->sm);
  }
  void TearDown() override {
    if (box) box->remove();
    box.reset();
    dropInput();
    sounds.reset();
    MainTest::TearDown();
  }
  // What the test registered itself, let go before the runtime.
  virtual void dropInput() {}

  // The dialog's part: build the box by its registered name once, place it, set it up, open the
  // dialog on it.
  void place(const std::string& className) {
    box = std::dynamic_pointer_cast<HAKO_BASE>(rt::ClassRegistry::instance().create(className));
    ASSERT_TRUE(box) << className;
    box->x = kBoxX;
    box->y = kBoxY;
    stage().addChild(box);
    box->checkPrearrangedItems();
    box->dispReset();
  }

  std::shared_ptr<HAKO_BASE> box;
  std::unique_ptr<stagetest::SoundWatch> sounds;
};

}  // namespace hakotest
