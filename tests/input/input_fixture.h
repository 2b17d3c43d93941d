#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/runtime_fixture.h"
#include "support/test_context.h"

namespace input_test {

// A headless runtime with this folder's art loaded and a context recording the sounds played.
class InputTest : public testing_support::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    ASSERT_TRUE(loadArt("input.json"));
    context = std::make_unique<testsupport::TestContext>(rt.get());
    context->playSEHook = [this](const std::string& name) { sounds.push_back(name); };
  }
  void TearDown() override {
    context.reset();
    RuntimeTest::TearDown();
  }
  // Moves the virtual clock so that the next turn runs its timers at `ms` (at 1000 fps, 1 ms a turn).
  void clockBeforeTurnAt(double ms) { rt->virtualClock()->jump(ms - 1 - rt->clock().nowMs()); }

  std::unique_ptr<testsupport::TestContext> context;
  std::vector<std::string> sounds;
};

}  // namespace input_test
