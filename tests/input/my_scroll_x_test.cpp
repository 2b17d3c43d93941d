/*
 * Drives MyScrollX over one masked strip through a stage, with pointer input and hand-run loop
 * frames. The tests pin the limits it measures, the distance that starts a drag, what survives a
 * glide, and the pull back into range. A test calls make() before it uses the scroller, because
 * the fixture leaves it null. The strip outlives each scroller, so what one leaves behind on the
 * strip meets the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "input/input_fixture.h"
#include "input/MyScrollX.h"
#include "platform/display/bitmap.h"

namespace {

// A strip at x 50 of ten 100-unit cards with gaps of 10 (0 to 1090), two background pictures first,
// masked by a window from x 20 to 620.
class StripScroller : public input_test::InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    jumper = std::make_shared<rt::Sprite>();
    stage().addChild(jumper);
    strip = std::make_shared<rt::Sprite>();
    strip->x = 50;
    strip->y = 300;
    bg1 = std::make_shared<rt::Bitmap>(rt::BitmapData::create(100, 10, false, 0xff8b5e3c));
    bg2 = std::make_shared<rt::Bitmap>(rt::BitmapData::create(100, 10, false, 0xff5a3e2b));
    strip->addChild(bg1);
    strip->addChild(bg2);
    for (int i = 0; i < 10; ++i) {
      auto card = testing_support::box("card", i * 110, 0, 100, 100);
      strip->addChild(card);
    }
    jumper->addChild(strip);
    window = std::make_shared<rt::Shape>();
    window->graphics.beginFill(0);
    window->graphics.drawRect(20, 250, 600, 200);
    window->graphics.endFill();
    jumper->addChild(window);
    strip->setMask(window);
  }
  void TearDown() override {
    // The scroller was built on *clicks, so it goes before the manager, and both go before the
    // base fixture tears down.
    scroll.reset();
    clicks.reset();
    InputTest::TearDown();
  }
  void make(double plusSize = 0) {
    // The limits test calls this twice on one strip. The old scroller goes first, then the
    // position and the scale that measuring gave bg1 are put back, so the new one measures from
    // the same start.
    scroll.reset();
    strip->x = 50;
    bg1->scaleX = 1;
    scroll = std::make_unique<MyScrollX>(strip, *clicks);
    scroll->checkMySize(plusSize);
    scroll->_start();
  }

  std::unique_ptr<MyClickManager> clicks = std::make_unique<MyClickManager>(0);
  std::unique_ptr<MyScrollX> scroll;
  std::shared_ptr<rt::Sprite> jumper, strip;
  std::shared_ptr<rt::Bitmap> bg1, bg2;
  std::shared_ptr<rt::Shape> window;
};

TEST_F(StripScroller, LimitsFollowTheWindowsLeftEdgeAndPlusSize) {
  struct Case {
    double plusSize;
    double minPos;
  };
  // The cards end at 9 * 110 + 100 = 1090, so the lower limit is 50 - 1090 = -1040; a plusSize of
  // 120 raises it to -920.
  const std::vector<Case> cases = {{0, 50 - 1090}, {120, 50 - 1090 + 120}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plusSize);
    make(c.plusSize);
    EXPECT_DOUBLE_EQ(scroll->maxPos(), 20) << "the strip's left edge at the window's left edge";
    EXPECT_DOUBLE_EQ(scroll->minPos(), c.minPos);
    EXPECT_DOUBLE_EQ(scroll->viewAreaMaxPos(), 620);
  }
}

TEST_F(StripScroller, MeasuringWidensOnlyTheFirstPictureAndOnlyOnce) {
  make();
  // bg1 starts 100 wide, so 1410 means a scale of 14.1.
  EXPECT_DOUBLE_EQ(bg1->width(), 1090 + 320);
  EXPECT_DOUBLE_EQ(bg2->width(), 100);
  const double lo = scroll->minPos(), hi = scroll->maxPos();
  // bg1 is now wider than the row of cards. If its new width counted as content, each further call
  // would widen it again and shift the limits.
  for (int i = 0; i < 3; ++i) scroll->checkMySize();
  EXPECT_DOUBLE_EQ(bg1->width(), 1090 + 320);
  EXPECT_DOUBLE_EQ(scroll->minPos(), lo);
  EXPECT_DOUBLE_EQ(scroll->maxPos(), hi);
}

TEST_F(StripScroller, DragsStartBeyondTenWholeUnitsOnlyWhileStarted) {
  make();
  press(300, 350);
  // A distance of exactly 10 does not start the drag. At 11 it starts and the whole distance
  // counts: 50 - 11 = 39.
  move(290, 350);
  EXPECT_DOUBLE_EQ(strip->x, 50);
  move(289, 350);
  EXPECT_DOUBLE_EQ(strip->x, 39);
  release(289, 350);

  scroll->_stop();
  strip->x = 50;
  press(300, 350);
  move(200, 350);
  EXPECT_DOUBLE_EQ(strip->x, 50) << "a stopped strip does not follow";
  release(200, 350);
}

TEST_F(StripScroller, AfterAGlideIsMoveStaysTrueUntilTheNextPress) {
  make();
  press(300, 350);
  move(280, 350);
  move(260, 350);
  release(260, 350);
  EXPECT_TRUE(scroll->isMove());
  for (int i = 0; i < 100; ++i) scroll->play_loop();
  EXPECT_EQ(scroll->loopMovementAmount(), 0);
  EXPECT_TRUE(scroll->isMove()) << "the last drag step is still held";
  const double at = strip->x;
  // A press and release without a move clears the flag but must leave the strip where the glide
  // ended.
  press(300, 350);
  EXPECT_FALSE(scroll->isMove());
  release(300, 350);
  EXPECT_EQ(strip->x, at);

  // A press on a stopped strip still clears a glide.
  press(300, 350);
  move(280, 350);
  release(280, 350);
  scroll->_stop();
  press(300, 350);
  EXPECT_FALSE(scroll->isMove());
  release(300, 350);
}

TEST_F(StripScroller, PutPastTheLeftLimitItIsPulledBack) {
  make();
  // This is 100 units beyond maxPos. The checks accept a small remainder on that side but no
  // overshoot past 20.
  strip->x = 20 + 100;
  for (int i = 0; i < 100; ++i) scroll->play_loop();
  EXPECT_GE(strip->x, 20);
  EXPECT_LT(strip->x, 20 + 1.75) << "without a drag step every frame closes an eighth of the gap";
}

TEST_F(StripScroller, AKnobOnANarrowTrackGivesNoNaN) {
  auto track = testing_support::box("track", 100, 500, 30, 10);
  auto knob = testing_support::box("knob", 100, 500, 30, 10);
  jumper->addChild(track);
  jumper->addChild(knob);
  make();
  // Knob and track are both 30 wide, which leaves the knob no travel, so a position taken as a
  // share of DISTANCE would divide by zero.
  scroll->useDepthMeter(knob, track);
  ASSERT_LE(scroll->depthManager()->DISTANCE, 0);
  press(110.5, 505);  // off the whole press point: the track's move poll runs at once
  release(110.5, 505);
  EXPECT_FALSE(std::isnan(knob->x));
  EXPECT_FALSE(std::isnan(strip->x));
  EXPECT_DOUBLE_EQ(strip->x, scroll->maxPos()) << "no range: the strip's start shows";
}

}  // namespace
