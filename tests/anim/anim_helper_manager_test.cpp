/*
 * Drives AnimHelperManager one play_loop call at a time and pins what each tween does on which
 * call: positions, sizes, alpha, sounds and the end callback. The fixture's call counter serves as
 * the clock: the stepping loops raise it just before play_loop, and the sound hook and the
 * counting callback copy it when they fire. One manager and one set of counters last for a whole
 * test, so loops over cases reset the counters they read. Pinned counts follow from the step
 * rules, so a change to a factor, a threshold or the rounding shows up as another number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "anim/AnimHelperManager.h"
#include "platform/display/sprite.h"
#include "support/test_context.h"

namespace {

// The drawn rectangle gives the sprite its natural size, which width(), height() and the size
// tweens work from. It starts at the local origin, so x and y are its top left corner.
std::shared_ptr<rt::Sprite> clipAt(double x, double y, double w = 100, double h = 50) {
  auto s = std::make_shared<rt::Sprite>();
  s->x = x;
  s->y = y;
  s->graphics.beginFill(0x005752);
  s->graphics.drawRect(0, 0, w, h);
  s->graphics.endFill();
  return s;
}

class Tweens : public ::testing::Test {
 protected:
  void SetUp() override {
    context.playSEHook = [this](const std::string& name) {
      sounds.push_back(name);
      soundCalls.push_back(call);
    };
  }

  // Steps until nothing moves (at most `limit` calls); returns the number of calls made.
  int runToEnd(int limit = 1000) {
    // call is not reset here, so both the limit and the result count from the value the test left
    // in it. A result equal to the limit can mean that the tween did not settle.
    while (am.isMove() && call < limit) {
      ++call;
      am.play_loop();
    }
    return call;
  }

  // Declared before the manager, so it is built first and destroyed last: the manager takes its
  // frame rate from it and plays its sounds through it.
  testsupport::TestContext context;
  AnimHelperManager am;
  int call = 0;
  int callbackCall = 0;
  int callbacks = 0;
  std::vector<std::string> sounds;
  std::vector<int> soundCalls;
  // The manager uses a callback up when it runs or is dropped, so a test registers it again for
  // each tween it wants counted.
  void countCallback() {
    am.setEndCallBack([this] {
      ++callbacks;
      callbackCall = call;
    });
  }
};

TEST_F(Tweens, EasedMovesAndFadesFinishOnTheirPinnedCall) {
  struct Case {
    const char* name;
    bool alpha;
    double change, factor;
    int calls;
  };
  // The factor is the share of the distance left after a step, and the counts fit an end below 1
  // pixel or 0.01 alpha. 320 at 0.5 leaves 1.25 after 8 calls and 0.625 after 9; a fade of 1 at
  // 0.8 leaves 0.0115 after 20 and 0.0092 after 21.
  const std::vector<Case> cases = {
      {"move 320 at 0.5", false, 320, 0.5, 9}, {"move 400 at 0.8", false, 400, 0.8, 27},
      {"move under a pixel", false, 0.9, 0.8, 1}, {"move to where it stands", false, 0, 0.8, 1},
      {"fade 1 at 0.9", true, 1, 0.9, 44},       {"fade 1 at 0.8", true, 1, 0.8, 21},
      {"fade to the alpha it has", true, 0, 0.8, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    call = callbacks = 0;
    auto clip = clipAt(10, 20);
    clip->alpha = 1;
    countCallback();
    if (c.alpha) am.setAlphaEasing(clip, 1 - c.change, c.factor);
    else am.setMoveEasing(clip, 10 + c.change, 20, c.factor);
    EXPECT_EQ(runToEnd(), c.calls);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(callbackCall, c.calls);
    // Compared without a tolerance: the last step has to assign the end value, since easing alone
    // would stop just short of it.
    if (c.alpha) EXPECT_EQ(clip->alpha, 1 - c.change);
    else EXPECT_EQ(clip->x, 10 + c.change) << "the exact end value";
  }
}

TEST_F(Tweens, GravityMovesBounceAndFinishOnTheirPinnedCalls) {
  struct Case {
    double distance, speed;
    std::vector<int> bounces;
    int finish;
    bool alongX;
  };
  // bounces lists the calls that play a sound, the finishing call included. The first one is where
  // the summed steps pass the distance: 60 at speed 5 goes 7.45, 17.33, 29.60, 44.26, 61.26, so
  // call 5.
  const std::vector<Case> cases = {
      {320, 15, {12, 24, 28, 29}, 29, false},
      {400, 30, {10, 25, 30, 31}, 31, false},
      {100, 5, {7, 13, 15, 16}, 16, false},
      {60, 5, {5, 10, 11}, 11, false},
      {-320, 15, {12, 24, 28, 29}, 29, true},  // leftwards along x
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.distance << " at " << c.speed);
    call = callbacks = 0;
    sounds.clear();
    soundCalls.clear();
    auto clip = clipAt(500, 100);
    countCallback();
    if (c.alongX) am.setMoveGravity(clip, 500 + c.distance, 100, "", c.speed);
    else am.setMoveGravity(clip, 500, 100 + c.distance, "", c.speed);
    EXPECT_EQ(runToEnd(), c.finish);
    EXPECT_EQ(soundCalls, c.bounces);
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.front(), "_1") << "the empty tag asks for \"_\" and the count";
    EXPECT_EQ(callbackCall, c.finish);
    EXPECT_EQ(clip->x, c.alongX ? 500 + c.distance : 500);
    EXPECT_EQ(clip->y, c.alongX ? 100 : 100 + c.distance);
  }
}

TEST_F(Tweens, TheFirstGravityStepsFollowTheSpeedRule) {
  auto clip = clipAt(0, 0);
  am.setMoveGravity(clip, 0, 1000, "SE_DROP", 15);
  am.play_loop();
  // Each step multiplies the speed by 0.99 and adds 2.5, then moves by it: 15 gives 17.35, and
  // that gives 19.6765. The far target keeps a bounce out of these two steps.
  EXPECT_DOUBLE_EQ(clip->y, 17.35);
  am.play_loop();
  EXPECT_DOUBLE_EQ(clip->y, 17.35 + 19.6765);
}

TEST_F(Tweens, AGravityMoveToItsOwnPlaceFinishesOnTheNextStepWithItsCallback) {
  auto clip = clipAt(30, 40);
  countCallback();
  am.setMoveGravity(clip, 30, 40);
  EXPECT_TRUE(am.isMove()) << "a caller waiting for the end gets it";
  call = 1;
  am.play_loop();
  EXPECT_FALSE(am.isMove());
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(clip->x, 30);
  EXPECT_EQ(clip->y, 40);

  // A callback set after the set-up is served the same way.
  am.setMoveGravity(clip, 30, 40);
  countCallback();
  am.play_loop();
  EXPECT_EQ(callbacks, 2);
}

TEST_F(Tweens, DelaysCountFramesAtTheEntryObjectsRate) {
  struct Case {
    int fps;
    double seconds;
    int frames;
  };
  // The frame count is cut off, not rounded: 0.15 s at 24 fps is 3.6 frames and gives 3, 0.2 s is
  // 4.8 and gives 4.
  const std::vector<Case> cases = {{24, 0.05, 1}, {24, 0.1, 2}, {24, 0.15, 3}, {24, 0.2, 4},
                                   {60, 0.05, 3}, {60, 0.1, 6}, {60, 0.15, 9}, {60, 0.2, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fps << " fps, " << c.seconds << " s");
    context.fps = c.fps;
    auto clip = clipAt(0, 0);
    am.setDelaySeconds(c.seconds);
    EXPECT_EQ(am.delayTime(), c.frames);
    for (int i = 0; i < 5; ++i) am.play_loop();
    EXPECT_EQ(am.delayTime(), c.frames) << "not counted while nothing runs";
    am.setMoveEasing(clip, 100, 0, 0.5);
    for (int i = 0; i < c.frames; ++i) am.play_loop();
    EXPECT_EQ(clip->x, 0) << "held for the delay";
    am.play_loop();
    EXPECT_EQ(clip->x, 50) << "the first step comes on the call after the delay";
    // Leaves the manager idle, as the next case checks that its delay is not counted down while
    // nothing runs.
    am.moveAllStop();
  }
}

TEST_F(Tweens, LinearMovesRotationsAndSizeChangesCountFrames) {
  auto clip = clipAt(0, 200);
  am.setMoveGradually(clip, 0, 100, 36);
  for (int i = 1; i <= 35; ++i) {
    am.play_loop();
    ASSERT_NEAR(clip->y, 200 - 100.0 * i / 36, 1e-9) << i;
  }
  am.play_loop();
  EXPECT_EQ(clip->y, 100);
  EXPECT_FALSE(am.isMove());

  clip->rotation = 10;
  // 26 is the angle to add, not the one to reach. 0.2 s at 24 fps is cut to 4 frames of 6.5
  // degrees each: 16.5 after the first, 36 at the end.
  am.setRotationGradually(clip, 26, 0.2);
  am.play_loop();
  EXPECT_DOUBLE_EQ(clip->rotation, 16.5);
  // Counts the step just made by hand, so that runToEnd returns the total of 4.
  call = 1;
  EXPECT_EQ(runToEnd(), 4);
  EXPECT_EQ(clip->rotation, 36);

  clip->rotation = 0;
  am.setScalingGradually(clip, 200, 100, 4);
  call = 0;
  EXPECT_EQ(runToEnd(), 4);
  EXPECT_NEAR(clip->width(), 200, 1e-9);
  EXPECT_EQ(clip->x, 0) << "a size change keeps the position";
}

TEST_F(Tweens, ChangesWithoutAFrameEndOnTheFirstCallAtTheirEnd) {
  auto clip = clipAt(0, 0, 100, 50), turner = clipAt(0, 0);
  am.setScalingGradually(clip, 300, 150, 0);
  am.setRotationGradually(turner, 45, 0.01);  // 0.24 frames at 24 fps
  am.setMoveGradually(clip, 0, 0, 0);         // no distance, no frame
  am.play_loop();
  EXPECT_FALSE(am.isMove());
  EXPECT_NEAR(clip->width(), 300, 1e-9);
  EXPECT_NEAR(clip->height(), 150, 1e-9);
  EXPECT_EQ(turner->rotation, 45);
  // No distance over no frames would be 0 / 0, a NaN that would stay in the sprite.
  EXPECT_FALSE(std::isnan(clip->scaleX) || std::isnan(clip->x));
}

TEST_F(Tweens, ChannelsFinishingTogetherCallTheCallbackOnceFromTheFirst) {
  auto a = clipAt(0, 0), b = clipAt(0, 0);
  bool movingInside = false;
  am.setEndCallBack([&] {
    ++callbacks;
    movingInside = am.isMove();
  });
  // Both changes are below their thresholds, 0.5 pixel and 0.005 alpha, so both channels end
  // within one play_loop.
  am.setMoveEasing(a, 0.5, 0);
  am.setAlphaEasing(b, 0.995);
  am.play_loop();
  EXPECT_EQ(callbacks, 1);
  EXPECT_TRUE(movingInside) << "the alpha channel finishes after the position's callback";
  EXPECT_FALSE(am.isMove());
}

TEST_F(Tweens, StopAllPutsEndValuesAndDropsTheCallback) {
  auto clip = clipAt(7, 8);
  countCallback();
  am.setAlphaEasing(clip, 0.25);
  am.play_loop();
  am.moveAllStop();
  EXPECT_EQ(clip->alpha, 0.25);
  EXPECT_FALSE(am.isMove());
  EXPECT_EQ(callbacks, 0);

  am.setScalingGradually(clip, 300, 60, 10);
  am.play_loop();
  am.moveAllStop();
  EXPECT_NEAR(clip->width(), 300, 1e-9);
  EXPECT_NEAR(clip->height(), 60, 1e-9);
  EXPECT_EQ(clip->x, 7);

  // On an idle manager: no clip changes, a callback registered in advance is dropped.
  clip->alpha = 0.6;
  countCallback();
  am.moveAllStop();
  EXPECT_EQ(clip->alpha, 0.6);
  // Half a pixel ends on the first step. Had the callback outlived moveAllStop on the idle
  // manager, it would run here.
  am.setMoveEasing(clip, 7.5, 8);
  am.play_loop();
  EXPECT_EQ(callbacks, 0);
}

TEST_F(Tweens, AManagerRemovedOrDestroyedInsideItsOwnCallbackStaysSafe) {
  auto clip = clipAt(0, 0);
  am.setEndCallBack([&] { am.remove(); });
  am.setMoveEasing(clip, 0.5, 0);
  am.setAlphaEasing(clip, 0.995);  // would finish later in the same call
  am.play_loop();
  EXPECT_FALSE(am.isMove());
  am.play_loop();
  am.remove();

  auto owned = std::make_unique<AnimHelperManager>();
  bool ran = false;
  owned->setEndCallBack([&] {
    // The manager is destroyed inside its own play_loop. Setting ran afterwards still goes through
    // the closure, so the manager has to run the callback from a place outside itself and touch no
    // member once it returns.
    owned.reset();
    ran = true;
  });
  owned->setMoveEasing(clip, 0.5, 0);
  // Gives a second channel work in the same call, which must not go on after the manager is gone.
  owned->setRotationGradually(clip, 10, 0);
  owned->play_loop();
  EXPECT_TRUE(ran);
  EXPECT_EQ(owned, nullptr);
}

TEST_F(Tweens, AClipThatGoesStopsItsTweenWithoutTheCallbackAndIsNotKeptAlive) {
  auto clip = clipAt(0, 0);
  std::weak_ptr<rt::Sprite> watch = clip;
  countCallback();
  am.setMoveEasing(clip, 300, 0);
  am.play_loop();
  clip.reset();
  EXPECT_TRUE(watch.expired());
  am.play_loop();
  EXPECT_FALSE(am.isMove());
  EXPECT_EQ(callbacks, 0);
}

TEST_F(Tweens, ACallbackMayStartTheNextTween) {
  auto clip = clipAt(0, 0);
  am.setEndCallBack([&] {
    ++callbacks;
    am.setAlphaEasing(clip, 0.5, 0);  // factor 0 ends on its first step, in this same call
  });
  am.setMoveEasing(clip, 0.5, 0);
  am.play_loop();
  // Stays 1 although the fade also ends in this call: the callback is taken out before it runs, or
  // the second end would call it again.
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(clip->alpha, 0.5);
  EXPECT_FALSE(am.isMove());
}

TEST_F(Tweens, ASizeGravityOnOneAxisSettles) {
  auto clip = clipAt(0, 0, 100, 50);
  am.setScalingGravity(clip, 173, 50);
  call = 0;
  // The height is already at its target, and an axis without distance must not keep the tween
  // running up to the limit.
  EXPECT_LT(runToEnd(200), 200);
  EXPECT_NEAR(clip->width(), 173, 1e-9);
}

TEST_F(Tweens, AHopRisesFallsAndLandsOnItsEndHeight) {
  struct Case {
    double startY, endY;
    std::vector<int> landings;  // the calls on which it touches the end height
    int finish;
  };
  const std::vector<Case> cases = {
      {500, 600, {19, 27, 29}, 30},    // settles on its own before the bounce limit
      {100, 1000, {37, 56, 63}, 65},  // the fourth bounce ends it: BOUNCE_MAX
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.startY << " to " << c.endY);
    call = callbacks = 0;
    sounds.clear();
    soundCalls.clear();
    auto clip = clipAt(100, c.startY);
    countCallback();
    am.setMoveRidgeGravityY(clip, c.endY, 2, -20, "SE_HOP");
    std::vector<int> landings;
    // Steps by hand instead of through runToEnd, because landings show only between calls: y is
    // put exactly on the end height while the tween still runs. The finishing call is left out by
    // isMove.
    while (am.isMove() && call < 500) {
      ++call;
      am.play_loop();
      if (call == 1) {
        EXPECT_LT(clip->y, c.startY) << "it rises first";
      }
      if (clip->y == c.endY && am.isMove()) landings.push_back(call);
    }
    EXPECT_EQ(landings, c.landings);
    EXPECT_EQ(call, c.finish);
    EXPECT_EQ(callbackCall, c.finish);
    EXPECT_EQ(clip->y, c.endY);
    EXPECT_GT(clip->x, 100) << "drifted by its x speed";
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.front(), "SE_HOP_1");
    EXPECT_EQ(soundCalls.back(), c.finish - 1) << "a sound at every step before the last";
  }
}

TEST_F(Tweens, ConsecutiveRowsReachTheLastRowExactly) {
  auto clip = clipAt(0, 0, 100, 50);
  countCallback();
  // The last row has factor 0, so its step goes all the way at once after the delay. The callback
  // comes once for the whole chain, not once per row.
  am.setMoveEasingConsecutive(clip, {{10, 10, 100, 50, 1, 0.5, 0}, {110, 10, 150, 50, 0.5}, {110, 210, 100, 50, 1, 0, 0.1}});
  EXPECT_EQ(clip->x, 10) << "put at the first row at once";
  EXPECT_EQ(am.easingConsecutivesTimes(), 3);
  runToEnd();
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(clip->x, 110);
  EXPECT_EQ(clip->y, 210);
  EXPECT_NEAR(clip->width(), 100, 1e-9);
  EXPECT_EQ(clip->alpha, 1);
  EXPECT_EQ(am.easingConsecutivesTimes(), 0);
}

}  // namespace
