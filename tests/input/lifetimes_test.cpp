/*
 * Checks that a display object which holds its registrations as fields hears from none of them
 * once it is destroyed, while the scene around it keeps running. The fixture puts a scene with one
 * spot on the stage, opens a part on it and lets each case destroy the part at a different moment
 * of a turn. Callbacks of the part write lines that start with its name into a log owned by the
 * fixture, and dropPart() adds "gone", so a line of the part after "gone" is a callback that
 * outlived it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "input/ButtonManager.h"
#include "input/MyClickManager.h"
#include "input/input_fixture.h"
#include "platform/core/timer.h"

using testing_support::box;

namespace {

// A puzzle-box-like part: it owns a click registration on a spot of the scene's art (which outlives
// it), a button on its own child, a timeout and a per-frame listener, all as fields.
class PartWithCallbacks : public rt::Sprite {
 public:
  explicit PartWithCallbacks(std::vector<std::string>& log) : log_(log) {}

  // The callbacks capture a bare this, so no registration may outlive the part; keeping the four
  // handles as fields ties them to its lifetime.
  void open(MyClickManager& clicks, ButtonManager& buttons, const rt::DisplayObjectPtr& spot, double timeoutMs) {
    auto button = box("part_button", 300, 0, 100, 100);
    addChild(button);
    spotTap_ = clicks.addEventListener(spot, [this](rt::Event&) { note("spot"); });
    buttonTap_ = buttons.addEventListenerDownUp(button, [this](rt::Event&) { note("button"); }, 0.9);
    later_ = rt::setTimeout(timeoutMs, [this] { note("timeout"); });
    frame_ = addEventListener(rt::EventType::ENTER_FRAME, [this](rt::Event&) { note("frame"); });
  }

 private:
  // Writes lines such as "part:frame"; anyOfThePart() looks for that prefix, so openPart() sets
  // the name before it calls open().
  void note(const std::string& what) { log_.push_back(name + ":" + what); }

  std::vector<std::string>& log_;
  rt::LifeToken spotTap_, buttonTap_;
  rt::Timeout later_;
  rt::ScopedConnection frame_;
};

class Lifetimes : public input_test::InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    scene = std::make_shared<rt::Sprite>();
    scene->name = "scene";
    stage().addChild(scene);
    spot = box("spot", 0, 0, 100, 100);
    scene->addChild(spot);
    sceneFrame = scene->addEventListener(rt::EventType::ENTER_FRAME, [this](rt::Event&) { ++sceneFrames; });
  }
  // The part goes first, so its tokens end while both managers still exist, and the buttons go
  // before the click manager they were built on.
  void TearDown() override {
    part.reset();
    buttons.reset();
    clicks.reset();
    InputTest::TearDown();
  }
  void openPart(double timeoutMs) {
    part = std::make_shared<PartWithCallbacks>(log);
    part->name = "part";
    scene->addChild(part);
    part->open(*clicks, *buttons, spot, timeoutMs);
  }
  // Harmless when repeated, which matters because the frame listener calls it again on each later
  // frame. "gone" is logged after the last reference here is released, so the destruction itself
  // falls before the mark.
  void dropPart() {
    if (!part) return;
    scene->removeChild(part);
    part.reset();
    log.push_back("gone");
  }
  // Whether the log holds a line of the part (after `from`).
  bool anyOfThePart(const std::string& from = "") const {
    bool counting = from.empty();
    for (auto& l : log) {
      if (l == from) counting = true;
      if (counting && l.rfind("part:", 0) == 0) return true;
    }
    return false;
  }

  std::unique_ptr<MyClickManager> clicks = std::make_unique<MyClickManager>(0);
  std::unique_ptr<ButtonManager> buttons = std::make_unique<ButtonManager>(*clicks);
  std::shared_ptr<rt::Sprite> scene, spot;
  std::shared_ptr<PartWithCallbacks> part;
  std::vector<std::string> log;
  rt::ScopedConnection sceneFrame;
  int sceneFrames = 0;
};

TEST_F(Lifetimes, APartDestroyedMidSceneRunsNothingOfItsOwnAgain) {
  enum When { AfterAReleaseBeforeItsCallback, ByAnEarlierFrameListener, ByATimerOfItsTimeoutsTurn };
  struct Case {
    const char* name;
    When when;
  };
  const std::vector<Case> cases = {
      {"after a release on its spot, before the 1 ms click callback", AfterAReleaseBeforeItsCallback},
      {"by a frame listener that runs before its own in the same tick", ByAnEarlierFrameListener},
      {"by a timer of the turn in which its timeout falls due", ByATimerOfItsTimeoutsTurn},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rt::Timeout dropper;
    rt::ScopedConnection earlyDropper, releaseDropper;
    // Four frames run before the log is cleared, so a drop at six falls within the 24 frames that
    // are checked, after the part was seen alive.
    const int dropAt = sceneFrames + 6;
    if (c.when == ByAnEarlierFrameListener)
      earlyDropper = scene->addEventListener(rt::EventType::ENTER_FRAME, [this, dropAt](rt::Event&) {
        if (sceneFrames >= dropAt) dropPart();
      });
    const double timeoutMs = 300;
    // Has the same delay as the part's own timeout but is set before it, so it comes first in the
    // turn where both fall due.
    if (c.when == ByATimerOfItsTimeoutsTurn) dropper = rt::setTimeout(timeoutMs, [this] { dropPart(); });
    openPart(timeoutMs);
    frames(4);  // past the button's guard
    ASSERT_TRUE(anyOfThePart()) << "the part's frame listener runs while it lives";
    log.clear();

    if (c.when == AfterAReleaseBeforeItsCallback) {
      press(50, 50);
      // The release reaches the spot's registration first, then bubbles up to the stage.
      releaseDropper = stage().addEventListener(rt::EventType::MOUSE_UP, [this](rt::Event&) { dropPart(); });
      release(50, 50);
      releaseDropper.disconnect();
    }
    const int sceneBefore = sceneFrames;
    frames(24);
    EXPECT_FALSE(part) << "the part went";
    // Without a "gone" line this would pass for nothing; the check above that the part went rules
    // that out.
    EXPECT_FALSE(anyOfThePart("gone")) << testing::PrintToString(log);
    EXPECT_EQ(sceneFrames, sceneBefore + 24) << "the rest of the scene goes on";

    log.clear();
    press(50, 50);
    release(50, 50);
    frames(2);
    EXPECT_TRUE(log.empty()) << "the spot outlives the part, its registration does not";
    ASSERT_TRUE(clicks->recordOf(spot.get()));
    EXPECT_FALSE(clicks->recordOf(spot.get())->func2Flg);
    EXPECT_EQ(buttons->size(), 0) << "the part's button left the tables with it";
  }
}

}  // namespace
