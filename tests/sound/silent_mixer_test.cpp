/*
 * Checks the mixer that plays without audio output, its channels taking their position from a
 * clock the tests move by hand. Positions follow the clock at once, but end and loop handlers run
 * only inside poll(), so a test sets the time, polls, and then looks at what was called. A channel
 * counts against the mixer's limit until it ends or is stopped, and callers may hold it longer
 * than that.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/sound/mixer.h"
#include "sound_test_util.h"

using soundtest::LogCapture;
using soundtest::TestClock;
using soundtest::ofMs;

namespace {

class SilentMixerTest : public ::testing::Test {
 protected:
  // Declared before the mixer because the mixer is built on it, and so also destroyed after it.
  TestClock clock;
  std::unique_ptr<rt::Mixer> mixer = rt::makeSilentMixer(clock);

  // Advances `turns` loop turns of 24 fps, polling after each as the loop does.
  void run(int turns) {
    for (int i = 0; i < turns; ++i) {
      clock.turn();
      mixer->poll();
    }
  }
};

TEST_F(SilentMixerTest, PositionFollowsTheClockFromTheStart) {
  auto ch = mixer->play(ofMs(1000), 250, 1.0);
  ASSERT_TRUE(ch);
  EXPECT_TRUE(mixer->isSilent());
  EXPECT_DOUBLE_EQ(ch->positionMs(), 250);
  clock.now = 100;
  EXPECT_DOUBLE_EQ(ch->positionMs(), 350);
  // The sound started at 250, so this is 250 + 749.5 = 999.5, half a millisecond short of the end,
  // and the poll must leave it playing.
  clock.now = 749.5;
  mixer->poll();
  EXPECT_TRUE(ch->isPlaying());
  EXPECT_DOUBLE_EQ(ch->positionMs(), 999.5);
}

TEST_F(SilentMixerTest, EndIsSignalledFromPollOnceTheLengthIsReached) {
  auto ch = mixer->play(ofMs(500), 0, 1.0);
  int ends = 0;
  ch->onEnd([&] { ++ends; });
  clock.now = 499;
  mixer->poll();
  EXPECT_EQ(ends, 0);
  clock.now = 500;
  EXPECT_EQ(ends, 0) << "only poll delivers";
  EXPECT_TRUE(ch->isPlaying());
  mixer->poll();
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(ch->hasEnded());
  EXPECT_FALSE(ch->isPlaying());
  EXPECT_DOUBLE_EQ(ch->positionMs(), ch->lengthMs());
  EXPECT_EQ(mixer->channelCount(), 0u);
  run(10);
  EXPECT_EQ(ends, 1);
  EXPECT_DOUBLE_EQ(ch->positionMs(), 500);
}

TEST_F(SilentMixerTest, EndFallsOnTheTurnThatReachesItAt24Fps) {
  // 12 turns of 1000/24 ms add up to 500 ms give or take rounding.
  auto ch = mixer->play(ofMs(500), 0, 1.0);
  // The handler reads turn by reference and so records the turn whose poll called it. If the
  // twelve steps add up to slightly under 500, the mixer has to allow for that, or the end would
  // slip to turn 13.
  int endedAtTurn = -1, turn = 0;
  ch->onEnd([&] { endedAtTurn = turn; });
  for (turn = 1; turn <= 20 && endedAtTurn < 0; ++turn) {
    clock.turn();
    mixer->poll();
  }
  EXPECT_EQ(endedAtTurn, 12);
}

// A start past the end is pulled back to the length, 5000 to 1000. The end still waits for poll(),
// so a handler attached after play() is not missed.
TEST_F(SilentMixerTest, StartAtOrPastTheEndEndsAtTheNextPoll) {
  for (double start : {1000.0, 5000.0}) {
    auto ch = mixer->play(ofMs(1000), start, 1.0);
    bool ended = false;
    ch->onEnd([&] { ended = true; });
    EXPECT_DOUBLE_EQ(ch->positionMs(), 1000);
    mixer->poll();
    EXPECT_TRUE(ended) << start;
  }
  auto neg = mixer->play(ofMs(1000), -50, 1.0);
  EXPECT_DOUBLE_EQ(neg->positionMs(), 0);
  // NaN fails every comparison, so a plain range check could let it through; it must count as 0.
  auto nan = mixer->play(ofMs(1000), std::nan(""), 1.0);
  EXPECT_DOUBLE_EQ(nan->positionMs(), 0);
}

TEST_F(SilentMixerTest, VolumeIsClampedToTheMixRange) {
  struct Case {
    double in, out;
  } cases[] = {{0.7, 0.7}, {0, 0}, {-1, 0}, {2.5, 2.5}, {3, 2.5},
               {std::numeric_limits<double>::quiet_NaN(), 0}, {std::numeric_limits<double>::infinity(), 2.5}};
  for (const Case& c : cases) {
    auto ch = mixer->play(ofMs(100), 0, c.in);
    EXPECT_DOUBLE_EQ(ch->volume(), c.out) << c.in;
    // The value in between makes sure the last check sees the result of setVolume and not what
    // play() had set.
    ch->setVolume(0.25);
    EXPECT_DOUBLE_EQ(ch->volume(), 0.25);
    ch->setVolume(c.in);
    EXPECT_DOUBLE_EQ(ch->volume(), c.out) << c.in;
  }
}

TEST_F(SilentMixerTest, StopFreezesThePositionAndSendsNoEnd) {
  auto ch = mixer->play(ofMs(1000), 0, 1.0);
  bool ended = false;
  ch->onEnd([&] { ended = true; });
  clock.now = 300;
  ch->stop();
  EXPECT_TRUE(ch->isStopped());
  EXPECT_DOUBLE_EQ(ch->positionMs(), 300);
  ch->stop();
  ch->setVolume(0.5);
  // 48 turns at 24 fps are 2000 ms, well past the 1000 ms length, so a channel that was still
  // running would have ended by now.
  run(48);
  EXPECT_FALSE(ended);
  EXPECT_DOUBLE_EQ(ch->positionMs(), 300);
  EXPECT_EQ(mixer->channelCount(), 0u);
}

TEST_F(SilentMixerTest, StopAllStopsEveryChannel) {
  auto a = mixer->play(ofMs(1000), 0, 1.0);
  auto b = mixer->play(ofMs(2000), 500, 1.0);
  int ends = 0;
  a->onEnd([&] { ++ends; });
  b->onEnd([&] { ++ends; });
  clock.now = 100;
  mixer->stopAll();
  EXPECT_EQ(mixer->channelCount(), 0u);
  EXPECT_TRUE(a->isStopped());
  EXPECT_TRUE(b->isStopped());
  // 500 at the start plus 100 on the clock.
  EXPECT_DOUBLE_EQ(b->positionMs(), 600);
  run(100);
  EXPECT_EQ(ends, 0);
  mixer->stopAll();  // nothing left: harmless
}

TEST_F(SilentMixerTest, LoopsPlayBackToBackAndSignalEachPass) {
  // The offset shortens only the first pass, so the passes finish at 600, 1600 and 2600 ms. At
  // 1850 the third pass is 250 ms in.
  auto ch = mixer->play(ofMs(1000), 400, 1.0, 3);
  int loopsSeen = 0, ends = 0;
  ch->onLoop([&] { ++loopsSeen; });
  ch->onEnd([&] { ++ends; });
  clock.now = 599;
  EXPECT_DOUBLE_EQ(ch->positionMs(), 999);
  clock.now = 600;  // first pass done: the second starts at the beginning
  EXPECT_DOUBLE_EQ(ch->positionMs(), 0);
  // Counted from the clock, so it is already 1 before any poll has reported the loop.
  EXPECT_EQ(ch->passesDone(), 1);
  mixer->poll();
  EXPECT_EQ(loopsSeen, 1);
  clock.now = 1850;
  EXPECT_DOUBLE_EQ(ch->positionMs(), 250);
  mixer->poll();
  EXPECT_EQ(loopsSeen, 2);
  EXPECT_EQ(ends, 0);
  clock.now = 2600;
  mixer->poll();
  // The last pass is reported by the end handler alone: three passes give two loop calls and one
  // end call.
  EXPECT_EQ(loopsSeen, 2);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(ch->passesDone(), 3);
}

TEST_F(SilentMixerTest, EndHandlerMayReplayAndStopOthers) {
  auto sound = ofMs(200);
  auto other = mixer->play(ofMs(5000), 0, 1.0);
  int plays = 1;
  std::shared_ptr<rt::Channel> current = mixer->play(sound, 0, 1.0);
  // A named std::function, because the handler attaches itself again. It stops one channel and
  // starts another while poll() is running, so the mixer must bear changes to its channels during
  // delivery.
  std::function<void()> again = [&] {
    other->stop();
    if (++plays <= 3) {
      current = mixer->play(sound, 0, 1.0);
      current->onEnd(again);
    }
  };
  current->onEnd(again);
  for (int i = 0; i < 5; ++i) {
    clock.now += 200;
    mixer->poll();
  }
  // Two ends replay the sound and raise plays to 2 and 3; the third raises it to 4 and starts
  // nothing. The last two polls find no channel.
  EXPECT_EQ(plays, 4);
  EXPECT_TRUE(other->isStopped());
  EXPECT_EQ(mixer->channelCount(), 0u);
}

TEST_F(SilentMixerTest, AThrowingHandlerIsLoggedAndOthersStillRun) {
  LogCapture log;
  auto a = mixer->play(ofMs(100), 0, 1.0);
  auto b = mixer->play(ofMs(100), 0, 1.0);
  bool bEnded = false;
  // Both channels end in the same poll, and the exception must neither leave poll() nor keep b
  // from its call.
  a->onEnd([] { throw std::runtime_error("boom"); });
  b->onEnd([&] { bEnded = true; });
  clock.now = 100;
  mixer->poll();
  EXPECT_TRUE(bEnded);
  EXPECT_TRUE(log.contains("[Mixer] end handler failed: boom"));
}

TEST_F(SilentMixerTest, HandlersAreReleasedSoOwnersAreNotKeptAlive) {
  auto owner = std::make_shared<int>(7);
  auto ended = mixer->play(ofMs(100), 0, 1.0);
  auto stopped = mixer->play(ofMs(100), 0, 1.0);
  ended->onEnd([owner] {});
  stopped->onEnd([owner] {});
  stopped->onLoop([owner] {});
  // The test's own pointer plus three handler copies. Stopping drops two and ending drops one,
  // although both channels are still held here; otherwise a handler that captures its channel's
  // owner could keep both alive for good.
  EXPECT_EQ(owner.use_count(), 4);
  stopped->stop();
  clock.now = 100;
  mixer->poll();
  EXPECT_EQ(owner.use_count(), 1);
}

TEST_F(SilentMixerTest, NoSoundOrNoFreeChannelGivesNull) {
  LogCapture log;
  EXPECT_EQ(mixer->play(nullptr, 0, 1.0), nullptr);
  std::vector<std::shared_ptr<rt::Channel>> all;
  for (size_t i = 0; i < rt::Mixer::kMaxChannels; ++i) all.push_back(mixer->play(ofMs(1000), 0, 1.0));
  EXPECT_EQ(mixer->play(ofMs(1000), 0, 1.0), nullptr);
  EXPECT_TRUE(log.contains("[Mixer] no free channel"));
  // Stopping frees the place at once, without a poll.
  all.front()->stop();
  EXPECT_NE(mixer->play(ofMs(1000), 0, 1.0), nullptr);
}

TEST_F(SilentMixerTest, ChannelsOutliveTheirMixerSafely) {
  auto ch = mixer->play(ofMs(1000), 0, 1.0);
  clock.now = 400;
  // The held channel must freeze at 400 and take later calls without reaching for the mixer that
  // is gone.
  mixer.reset();
  EXPECT_TRUE(ch->isStopped());
  EXPECT_DOUBLE_EQ(ch->positionMs(), 400);
  ch->setVolume(1);
  ch->stop();
}

}  // namespace
