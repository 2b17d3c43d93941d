#pragma once

#include <memory>
#include <string>
#include <vector>

#include "input/MainLink.h"
#include "support/runtime_fixture.h"

namespace input_test {

// A headless runtime with this folder's art loaded and the entry-object links recording sounds.
class InputTest : public testing_support::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    ASSERT_TRUE(loadArt("input.json"));
    MainLink::reset();
    MainLink::get().playSE = [this](const std::string& name) { sounds.push_back(name); };
  }
  void TearDown() override {
    RuntimeTest::TearDown();
    MainLink::reset();
  }
  // Moves the virtual clock so that the next turn runs its timers at `ms` (at 1000 fps, 1 ms a turn).
  void clockBeforeTurnAt(double ms) { rt->virtualClock()->jump(ms - 1 - rt->clock().nowMs()); }

  std::vector<std::string> sounds;
};

}  // namespace input_test
