/*
 * Checks a pool of ripples that start where the screen is tapped and free themselves when their
 * animation ends. A tap is latched first and becomes a ripple on a later frame step, so two taps
 * before one step give a single ripple. Covered screens, a full pool and a disabled manager all
 * swallow the tap.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "input/input_fixture.h"
#include "input/TapEffectManager.h"

namespace {

class TapRipple : public input_test::InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    root = testing_support::box("main", 0, 0, 640, 1120);
    stage().addChild(root);
    taps = std::make_unique<TapEffectManager>(root);
  }
  void TearDown() override {
    taps.reset();
    InputTest::TearDown();
  }
  int showing() const {
    int n = 0;
    // Slot 0 is null, so entries are checked before use.
    for (auto& e : taps->effects())
      if (e && e->isDisp()) ++n;
    return n;
  }
  void tap(double x, double y) {
    press(x, y);
    release(x, y);
  }

  std::shared_ptr<rt::Sprite> root;
  std::unique_ptr<TapEffectManager> taps;
};

TEST_F(TapRipple, ATapStartsTheFirstFreeRippleOnTopWhichFreesItselfOnItsLastFrame) {
  EXPECT_TRUE(lib().missing().empty());
  ASSERT_EQ(taps->effects().size(), 31u);
  EXPECT_EQ(taps->effects()[0], nullptr);
  auto first = taps->effects()[1];
  EXPECT_EQ(first->totalFrames(), 24);
  EXPECT_FALSE(first->visible);
  // The root is 640 wide, so an idle ripple parked at 2000 lies outside it.
  EXPECT_EQ(first->x, 2000);

  tap(100, 200);
  EXPECT_TRUE(first->isDisp());
  EXPECT_EQ(first->x, 100);
  EXPECT_EQ(first->y, 200);
  EXPECT_EQ(root->getChildIndex(first.get()), root->numChildren() - 1);
  EXPECT_EQ(showing(), 1);
  // The two checks pin the end from both sides: still showing after 22 more frames, freed by the
  // next.
  frames(22);
  EXPECT_TRUE(first->isDisp());
  frames(1);
  EXPECT_FALSE(first->isDisp()) << "freed on the frame step that finds it on frame 24";
  EXPECT_EQ(first->x, 2000);
}

TEST_F(TapRipple, TwoTapsInOneFrameStartOneRippleAtTheSecond) {
  // The runtime spreads queued presses over turns, so the two taps go to the stage directly.
  for (double x : {100.0, 300.0}) {
    stage().pointerDown(x, 400);
    stage().pointerUp(x, 400);
  }
  // Both taps are in before this one turn, so the second position, 300, replaces the first.
  rt->runTurn();
  EXPECT_EQ(showing(), 1);
  EXPECT_EQ(taps->effects()[1]->x, 300);
}

TEST_F(TapRipple, ACoveredScreenDropsTheTapAndAFullPoolShowsNothing) {
  bool covered = true;
  // The hook reads the variable by reference, so changing it below uncovers the screen.
  context->screenCoveredHook = [&] { return covered; };
  tap(100, 100);
  EXPECT_EQ(showing(), 0);
  covered = false;
  frames(1);
  EXPECT_EQ(showing(), 0) << "the latched tap was dropped, not kept";

  // One ripple a frame at most; fill the pool directly.
  for (auto& e : taps->effects())
    if (e) e->startAnim(5, 5);
  // No slot is free, and a running ripple must not be taken over: all stay at 5.
  tap(100, 100);
  EXPECT_EQ(showing(), TapEffectManager::TAP_EFFECT_MAX);
  for (auto& e : taps->effects()) {
    if (e) {
      EXPECT_EQ(e->x, 5);
    }
  }
}

TEST_F(TapRipple, DisablingStopsEveryRippleAndIgnoresTaps) {
  tap(100, 100);
  taps->effectDisable();
  EXPECT_FALSE(taps->isEffectEnabled());
  EXPECT_EQ(showing(), 0);
  tap(100, 100);
  EXPECT_EQ(showing(), 0);
  taps->effectEnable();
  tap(100, 100);
  EXPECT_EQ(showing(), 1);
}

}  // namespace
