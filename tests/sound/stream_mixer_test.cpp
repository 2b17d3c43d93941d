/*
 * Plays constant and ramp sounds through a mixer and checks the interleaved left and right samples
 * that come out. In the first group the test pulls frames itself with render, and then calls poll,
 * because end and loop callbacks and the release of finished voices wait for it. A ramp's samples
 * tell which source frame was heard, while a constant shows the gain applied to it. The last two
 * tests make a mixer through makeDeviceMixer and never call render.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/sound/stream_mixer.h"
#include "sound_test_util.h"

using soundtest::constant;
using soundtest::ramp;
using soundtest::TestClock;

namespace {

class StreamMixerTest : public ::testing::Test {
 protected:
  // Declared before the mixer, because members are built in this order and the mixer is
  // constructed with this clock.
  TestClock clock;
  rt::StreamMixer mixer{clock};

  std::vector<float> render(size_t frames) {
    // Filled with 99, far outside the range of any mix, so a sample the mixer failed to write
    // stands out.
    std::vector<float> out(frames * 2, 99.0f);
    mixer.render(out.data(), frames);
    return out;
  }
};

TEST_F(StreamMixerTest, MixesEachChannelAtItsVolume) {
  auto a = mixer.play(constant(1000, 0.2f, 0.1f), 0, 1.0);
  auto b = mixer.play(constant(1000, 0.1f, -0.1f), 0, 0.5);
  auto out = render(100);
  // Left is 0.2 * 1.0 + 0.1 * 0.5 = 0.25 and right is 0.1 * 1.0 - 0.1 * 0.5 = 0.05, at full level
  // from the first frame.
  EXPECT_NEAR(out[0], 0.25f, 1e-6);
  EXPECT_NEAR(out[1], 0.05f, 1e-6);
  EXPECT_NEAR(out[198], 0.25f, 1e-6);
  EXPECT_FALSE(mixer.isSilent());
}

TEST_F(StreamMixerTest, PositionCountsRenderedFramesAndTheEndComesThroughPoll) {
  auto ch = mixer.play(ramp(4410), 0, 1.0);  // 100 ms
  bool ended = false;
  ch->onEnd([&] { ended = true; });
  render(2205);
  EXPECT_DOUBLE_EQ(ch->positionMs(), 50);
  mixer.poll();
  EXPECT_FALSE(ended);
  // Asks for more than the 2205 frames left, so the sound ends inside this buffer: source frame
  // 4409 lands at index 2204 and silence follows.
  auto out = render(4000);
  EXPECT_FLOAT_EQ(out[(4409 - 2205) * 2], 4409 * 1e-4f);
  EXPECT_FLOAT_EQ(out[(4410 - 2205) * 2], 0.0f) << "silence after the end";
  EXPECT_TRUE(ch->isPlaying()) << "until poll";
  mixer.poll();
  EXPECT_TRUE(ended);
  EXPECT_DOUBLE_EQ(ch->positionMs(), 100);
}

TEST_F(StreamMixerTest, StartsFromAnOffsetWithAShortFadeIn) {
  auto ch = mixer.play(ramp(44100, 1e-5f), 500, 1.0);
  EXPECT_DOUBLE_EQ(ch->positionMs(), 500);
  auto out = render(200);
  // The offset of 500 ms is frame 22050, worth 0.2205 on this ramp. The first sample may reach at
  // most two fade steps of that value.
  EXPECT_LT(std::fabs(out[0]), 22050 * 1e-5f / rt::StreamMixer::kRampFrames * 2);
  EXPECT_FLOAT_EQ(out[100 * 2], (22050 + 100) * 1e-5f);
  EXPECT_NEAR(ch->positionMs(), 500 + 200 / 44.1, 1e-9);
}

TEST_F(StreamMixerTest, VolumeChangesRampWithoutAStep) {
  auto ch = mixer.play(constant(44100, 0.5f), 0, 1.0);
  render(10);
  ch->setVolume(0.2);
  auto out = render(100);
  float prev = 0.5f;
  for (int k = 0; k < rt::StreamMixer::kRampFrames; ++k) {
    EXPECT_LE(out[k * 2], prev + 1e-6f);
    // The gain falls by 0.8 on a sample of 0.5, so the whole drop is 0.4. Spread over kRampFrames,
    // no single step may exceed its share by more than one percent.
    EXPECT_LT(prev - out[k * 2], 0.8f * 0.5f / rt::StreamMixer::kRampFrames * 1.01f);
    prev = out[k * 2];
  }
  EXPECT_FLOAT_EQ(out[99 * 2], 0.1f);
}

TEST_F(StreamMixerTest, StopFadesOutAndLetsTheVoiceGo) {
  auto data = constant(44100, 0.5f);
  auto ch = mixer.play(data, 0, 1.0);
  render(441);
  ch->stop();
  EXPECT_DOUBLE_EQ(ch->positionMs(), 10);
  auto out = render(200);
  EXPECT_GT(out[0], 0.0f);
  EXPECT_FLOAT_EQ(out[(rt::StreamMixer::kRampFrames + 5) * 2], 0.0f);
  mixer.poll();
  // The handle ch is still in scope here, so neither it nor the mixer may hold the samples after
  // poll.
  EXPECT_EQ(data.use_count(), 1) << "the voice is let go on the loop thread";
}

TEST_F(StreamMixerTest, StopAllSilencesEverything) {
  for (int i = 0; i < 5; ++i) mixer.play(constant(44100, 0.1f), 0, 1.0);
  render(10);
  mixer.stopAll();
  EXPECT_EQ(mixer.channelCount(), 0u);
  // The channel count drops at once, but the fade-outs still have to be rendered before the output
  // is exactly zero.
  render(rt::StreamMixer::kRampFrames);
  auto out = render(100);
  for (float v : out) EXPECT_EQ(v, 0.0f);
}

TEST_F(StreamMixerTest, LoopsAreGapless) {
  auto ch = mixer.play(ramp(1000), 0, 1.0, 3);
  int loops = 0;
  ch->onLoop([&] { ++loops; });
  auto out = render(3100);
  for (size_t j = 0; j < 3000; ++j) ASSERT_FLOAT_EQ(out[j * 2], static_cast<float>(j % 1000) * 1e-4f) << j;
  EXPECT_FLOAT_EQ(out[3000 * 2], 0.0f);
  mixer.poll();
  // Three plays have two joins, so the callback runs twice; the last end is not a loop.
  EXPECT_EQ(loops, 2);
  EXPECT_TRUE(ch->hasEnded());
}

TEST_F(StreamMixerTest, LoudMixesSaturateWithoutWrapping) {
  for (int i = 0; i < 4; ++i) mixer.play(constant(1000, 0.9f, -0.9f), 0, 2.5);
  mixer.play(constant(1000, 0.9f, -0.9f), 0, 7.0);  // clamped to 2.5
  auto out = render(500);
  for (size_t j = rt::StreamMixer::kRampFrames; j < 500; ++j) {
    ASSERT_GT(out[j * 2], 0.99f);
    ASSERT_LE(out[j * 2], 1.0f);
    ASSERT_LT(out[j * 2 + 1], -0.99f);
    ASSERT_GE(out[j * 2 + 1], -1.0f);
  }
}

TEST(StreamMixerLimit, IsIdentityBelowTheKneeAndBoundedAbove) {
  // Where lo equals hi the result must be exact, as for 0.5 and -0.8. NaN and infinity both become
  // 0 instead of reaching the output.
  struct Case {
    float in, lo, hi;
  } cases[] = {{0, 0, 0},           {0.5f, 0.5f, 0.5f},   {-0.8f, -0.8f, -0.8f}, {0.9f, 0.88f, 0.9f},
               {2.0f, 0.98f, 1.0f}, {-50, -1.0f, -0.99f}, {std::numeric_limits<float>::quiet_NaN(), 0, 0},
               {std::numeric_limits<float>::infinity(), 0, 0}};
  for (const Case& c : cases) {
    const float y = rt::StreamMixer::limit(c.in);
    EXPECT_GE(y, c.lo) << c.in;
    EXPECT_LE(y, c.hi) << c.in;
  }
  float prev = 0;
  for (float x = 0; x < 4; x += 0.01f) {
    ASSERT_GE(rt::StreamMixer::limit(x), prev);
    prev = rt::StreamMixer::limit(x);
  }
}

// The SDL back end: opened on the dummy driver, and falling back to silent when there is no
// driver or no such device.
TEST(DeviceMixer, OpensOnTheDummyDriver) {
  TestClock clock;
  soundtest::LogCapture log;
  auto mixer = rt::makeDeviceMixer(clock, {"dummy", ""});
  EXPECT_FALSE(mixer->isSilent());
  auto ch = mixer->play(constant(44100), 0, 1.0);
  ASSERT_TRUE(ch);
  ch->setVolume(0.5);
  mixer->poll();
  mixer->stopAll();
  EXPECT_TRUE(ch->isStopped());
  EXPECT_TRUE(log.contains("[Mixer] audio device open (dummy"));
}

TEST(DeviceMixer, FallsBackToSilent) {
  struct Case {
    const char* driver;
    const char* device;
  } cases[] = {{"no-such-driver", ""}, {"dummy", "no such device"}};
  for (const Case& c : cases) {
    TestClock clock;
    soundtest::LogCapture log;
    auto mixer = rt::makeDeviceMixer(clock, {c.driver, c.device});
    EXPECT_TRUE(mixer->isSilent()) << c.driver;
    EXPECT_TRUE(log.contains("[Mixer] no audio device")) << c.driver;
    auto ch = mixer->play(constant(44100), 0, 1.0);
    // Nothing is rendered here; moving the clock to 250 ms is enough to move the position.
    clock.now = 250;
    EXPECT_DOUBLE_EQ(ch->positionMs(), 250) << "the silent mixer still keeps positions";
  }
}

}  // namespace
