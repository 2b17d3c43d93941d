// Fades of the current music: ramps in 100 ms slots of the channel position, fades without steps,
// and switching music while one fades out.
#include <cmath>

#include "sound_front_util.h"

namespace soundfront {
namespace {

class FadeTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    sm = std::make_unique<MySoundManager>(host());
    sm->addBGM("M", "TONE_10000", 0, 30000, 0.7);
    sm->addBGM("LOUD", "TONE_10000", 0, 30000, 1.0);
    sm->addBGM("N", "TONE_10000", 0, 30000, 1.0);
    sm->changeMasterVol();
  }
  MySound& m() { return *sm->bgm("M"); }
  MySound& loud() { return *sm->bgm("LOUD"); }

  std::unique_ptr<MySoundManager> sm;
};

void expectVolumes(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << "change " << i;
}

TEST_F(FadeTest, FadeInRisesInTenthsAtEachSlotChangeAndHoldsFullVolume) {
  sm->playFadeBGM("M", 1000);
  ASSERT_TRUE(m().isPlay());
  EXPECT_EQ(m().soundChannel()->volume(), 0);
  EXPECT_EQ(m().fadeSteps(), 10);

  const auto changes = volumeChanges(*rt, m(), 72);
  expectVolumes(changes, {0.07, 0.14, 0.21, 0.28, 0.35, 0.42, 0.49, 0.56, 0.63, 0.7});
  EXPECT_FALSE(m().isFade());
  EXPECT_EQ(sm->currentBGM(), "M");
}

TEST_F(FadeTest, FadeOutFallsAtEachSlotChangeThenStopsAndClearsTheCurrentMusic) {
  sm->playBGM("LOUD");
  frames(5);
  sm->stopFadeBGM(500);
  EXPECT_EQ(sm->currentBGM(), "LOUD") << "current until the fade ends";

  // The music played on without a fade, so the first step comes at the next tick.
  const auto changes = volumeChanges(*rt, loud(), 24);
  expectVolumes(changes, {0.8, 0.6, 0.4, 0.2, -1});
  EXPECT_FALSE(loud().isPlay());
  EXPECT_FALSE(loud().isLoaded());
  EXPECT_EQ(sm->currentBGM(), "");
}

TEST_F(FadeTest, OneStepPerSlotChangeTheTickSees) {
  sm->playFadeBGM("M", 1000);
  // Several slots pass between two ticks: one step.
  rt->virtualClock()->jump(450);
  frames(1);
  EXPECT_EQ(m().fadeStep(), 1);
  EXPECT_NEAR(m().soundChannel()->volume(), 0.07, 1e-12);
}

// A fade shorter than one slot has no steps: it ends at the first slot change, and its ramp is its
// starting point, never a division by zero.
TEST_F(FadeTest, FadesWithoutStepsEndAtTheFirstSlotChange) {
  for (int ms : {50, 99, -250}) {
    SCOPED_TRACE(ms);
    sm->stopBGM();
    sm->setBgmVol(1);

    sm->playFadeBGM("M", ms);
    for (double v : m().fadeRamp()) EXPECT_TRUE(std::isfinite(v));
    if (ms > 0) {
      EXPECT_EQ(m().soundChannel()->volume(), 0);
    }
    sm->setBgmVol(0.5);  // rebuilds the ramp mid-fade
    EXPECT_TRUE(std::isfinite(m().wantedVolume()));
    frames(1);
    EXPECT_FALSE(m().isFade());
    EXPECT_NEAR(m().soundChannel()->volume(), 0.35, 1e-12);

    sm->stopFadeBGM(ms);
    for (double v : m().fadeRamp()) EXPECT_TRUE(std::isfinite(v));
    sm->setBgmVol(1);
    EXPECT_NEAR(m().wantedVolume(), 0.7, 1e-12) << "the fade-out starts from the new volume";
    frames(3);  // the next slot change
    EXPECT_FALSE(m().isPlay());
    EXPECT_EQ(sm->currentBGM(), "");
  }
}

TEST_F(FadeTest, AVolumeChangeMidFadeRebuildsTheRampWithTheSameSteps) {
  sm->playFadeBGM("M", 1000);
  frames(7);  // slots 1, 2 and 3: three steps
  ASSERT_EQ(m().fadeStep(), 3);
  sm->setBgmVol(0.5);  // current volume 0.35
  EXPECT_NEAR(m().soundChannel()->volume(), 0.105, 1e-12);
  EXPECT_EQ(m().fadeSteps(), 10);
}

TEST_F(FadeTest, TheCurrentMusicPlaysOnWhenAskedAgain) {
  sm->playBGM("M");
  frames(5);
  auto channel = m().soundChannel();
  sm->playBGM("M");
  sm->playFadeBGM("M", 1000);
  EXPECT_EQ(m().soundChannel(), channel);
  EXPECT_FALSE(m().isFade());
}

// Asking for the music that is fading out starts it afresh instead of letting the fade end it.
TEST_F(FadeTest, TheCurrentMusicFadingOutStartsAfreshWhenAskedAgain) {
  struct Case {
    const char* name;
    bool withFade;
  } cases[] = {{"playBGM", false}, {"playFadeBGM", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sm->stopBGM();
    sm->playBGM("LOUD");
    frames(10);
    sm->stopFadeBGM(1000);
    frames(6);
    ASSERT_LT(loud().soundChannel()->volume(), 1);

    if (c.withFade) {
      sm->playFadeBGM("LOUD", 1000);
    } else {
      sm->playBGM("LOUD");
    }
    EXPECT_EQ(sm->currentBGM(), "LOUD");
    EXPECT_NEAR(loud().soundChannel()->positionMs(), 0, 1e-9);
    EXPECT_EQ(loud().fadeState(), c.withFade ? MySound::FADE_IN : MySound::FADE_NONE);
    EXPECT_EQ(loud().soundChannel()->volume(), c.withFade ? 0 : 1);

    frames(72);  // far past the end of the old fade-out
    EXPECT_TRUE(loud().isPlay());
    EXPECT_EQ(loud().soundChannel()->volume(), 1);
    EXPECT_EQ(sm->currentBGM(), "LOUD");
  }
}

TEST_F(FadeTest, AnotherMusicWhileOneFadesOutStopsTheOldOneFirst) {
  sm->playBGM("LOUD");
  frames(5);
  sm->stopFadeBGM(1000);
  frames(3);
  sm->playBGM("N");
  EXPECT_FALSE(loud().isPlay());
  EXPECT_FALSE(loud().isFade());
  EXPECT_EQ(sm->currentBGM(), "N") << "the old completion ran before the new id became current";
  frames(48);
  EXPECT_EQ(sm->currentBGM(), "N");
  EXPECT_EQ(mixer().channelCount(), 1u);
}

TEST_F(FadeTest, AFadeOutWithoutAChannelStopsAtOnce) {
  sm->addBGM("GONE", "NO_SUCH_SOUND", 0, 1, 1.0);
  CapturedLog quiet;
  sm->playBGM("GONE");
  EXPECT_FALSE(sm->bgm("GONE")->isPlay()) << "no channel: not playing";
  EXPECT_EQ(sm->currentBGM(), "GONE");
  sm->stopFadeBGM(1000);
  EXPECT_EQ(sm->currentBGM(), "");
}

}  // namespace
}  // namespace soundfront
