// Effects and their cache, plays and replays, freeing, registering, mute and the volume switches.
#include "sound_front_util.h"

namespace soundfront {
namespace {

// Registers eleven long effects against a cache of ten, so starting the eleventh must push one
// out. SHORT ends within a few turns, for tests that need a finished effect, and M is music that
// outlasts them all.
class EffectsTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    sm = std::make_unique<MySoundManager>(host());
    sm->setCacheSEMax(10);
    // After the id and the sound come the start offset in ms, the number of plays and the default
    // volume.
    for (int i = 1; i <= 11; ++i) sm->addSE("E" + std::to_string(i), "TONE_5000", 0, 1, 1.0);
    sm->addSE("SHORT", "TONE_300", 0, 1, 0.8);
    sm->addBGM("M", "TONE_10000", 0, 30000, 0.7);
    sm->changeMasterVol();
  }
  bool cached(const std::string& id) {
    for (const auto& c : sm->cachedSE())
      if (c == id) return true;
    return false;
  }
  std::unique_ptr<MySoundManager> sm;
};

TEST_F(EffectsTest, TheEleventhEffectStopsTheOneStartedEarliest) {
  for (int i = 1; i <= 10; ++i) {
    sm->playSE("E" + std::to_string(i));
    frames(1);
  }
  // Ten turns have passed, about 417 ms of five-second sounds, so all ten are still playing.
  // Restarting E1 makes E2 the earliest start, although E1 was cached first.
  sm->playSE("E1");  // started again: now the latest, and keeps its place
  frames(1);
  ASSERT_EQ(sm->cachedSE().size(), 10u);

  sm->playSE("E11");
  EXPECT_EQ(sm->cachedSE().size(), 10u);
  EXPECT_FALSE(cached("E2"));
  EXPECT_FALSE(sm->se("E2")->isPlay()) << "stopped although it still sounded";
  EXPECT_FALSE(sm->se("E2")->isLoaded());
  EXPECT_TRUE(cached("E1"));
  EXPECT_TRUE(cached("E11"));
  EXPECT_TRUE(sm->se("E3")->isPlay());
  EXPECT_EQ(mixer().channelCount(), 10u);
}

TEST_F(EffectsTest, EffectsStartedInOneTurnLeaveInTheOrderTheyStarted) {
  // No turn passes between these starts, so the clock cannot tell them apart and the order of the
  // calls must decide.
  for (int i = 1; i <= 10; ++i) sm->playSE("E" + std::to_string(i));
  sm->playSE("E11");
  EXPECT_FALSE(cached("E1"));
  EXPECT_TRUE(cached("E2"));
}

TEST_F(EffectsTest, UnknownIdsChangeNothing) {
  sm->playSE("E1");
  // M is registered, but as music, so the effect calls must treat it as unknown too.
  for (const char* id : {"", "SE_NOPE", "M"}) {
    sm->playSE(id);
    sm->stopSE(id);
  }
  EXPECT_EQ(sm->cachedSE(), std::vector<std::string>{"E1"});
  EXPECT_TRUE(sm->se("E1")->isPlay());
  EXPECT_EQ(sm->getSeCurrentVolPer("SE_NOPE"), 0);
  EXPECT_EQ(sm->getBgmDefaultVolPer("E1"), 0);
}

TEST_F(EffectsTest, AnEffectStartedAgainRestartsAndIsHeardOnce) {
  sm->playSE("E1");
  frames(12);
  // Kept because the second play puts a new channel in its place; the old one must be stopped or
  // the effect would be heard twice.
  auto first = sm->se("E1")->soundChannel();
  sm->playSE("E1");
  EXPECT_TRUE(first->isStopped());
  EXPECT_NEAR(sm->se("E1")->soundChannel()->positionMs(), 0, 1e-9);
  EXPECT_EQ(mixer().channelCount(), 1u);
}

TEST_F(EffectsTest, AnEffectPlaysOnceAndStaysLoadedAndCached) {
  sm->playSE("SHORT");
  // The 300 ms effect has ended by now. Its channel is gone, but the loaded sound stays in the
  // cache for the next play.
  frames(12);  // 500 ms
  MySound& s = *sm->se("SHORT");
  EXPECT_FALSE(s.isPlay());
  EXPECT_TRUE(s.isLoaded());
  EXPECT_TRUE(cached("SHORT"));
  EXPECT_EQ(s.loopCount(), 1);
  EXPECT_EQ(mixer().channelCount(), 0u);
}

TEST_F(EffectsTest, MusicPassesJoinWithoutAGapUpToItsPlayCount) {
  sm->addBGM("THREE", "TONE_300", 0, 3, 1.0);
  sm->playBGM("THREE");
  MySound& s = *sm->bgm("THREE");
  auto channel = s.soundChannel();
  frames(10);  // 417 ms: in the second pass, on the same channel
  EXPECT_EQ(s.soundChannel(), channel);
  EXPECT_EQ(s.loopCount(), 1);
  // The position starts again with each pass: 416.7 ms of playing less the first 300 ms leaves
  // 116.7 ms.
  EXPECT_NEAR(channel->positionMs(), 1000.0 * 10 / 24 - 300, 1e-9);
  frames(14);  // 1000 ms: the end signal of the third pass has come
  EXPECT_FALSE(s.isPlay());
  EXPECT_EQ(s.loopCount(), 3);
  // Music that has run out is still reported as current.
  EXPECT_EQ(sm->currentBGM(), "THREE");
}

TEST_F(EffectsTest, MusicWithAStartOffsetReplaysFromTheOffset) {
  sm->addBGM("OFFSET", "TONE_500", 200, 2, 1.0);
  sm->playBGM("OFFSET");
  MySound& s = *sm->bgm("OFFSET");
  EXPECT_NEAR(s.soundChannel()->positionMs(), 200, 1e-9);
  EXPECT_EQ(s.soundLen(), 3);
  // Nine turns are 375 ms. Playing 200 to 500 takes 300 ms, so the replay is under way, and it
  // must again start at 200 and not at 0.
  frames(9);  // the first play ended after 300 ms; the replay began at the next signal
  ASSERT_TRUE(s.isPlay());
  EXPECT_EQ(s.loopCount(), 1);
  EXPECT_GE(s.soundChannel()->positionMs(), 200);
  // At 750 ms in all, the second play has ended too, since it began before 375 ms and lasts 300
  // ms.
  frames(9);
  EXPECT_FALSE(s.isPlay());
  EXPECT_EQ(s.loopCount(), 2);
}

TEST_F(EffectsTest, FreeingLeavesSoundingEffectsAndFreesFinishedOnes) {
  sm->playSE("SHORT");
  // SHORT has to finish before the freeing call, while E1 and M are started after this wait and
  // still sound.
  frames(12);
  sm->playSE("E1");
  sm->playBGM("M");
  sm->no_play_del_all();
  EXPECT_FALSE(sm->se("SHORT")->isLoaded());
  EXPECT_FALSE(cached("SHORT"));
  EXPECT_TRUE(sm->se("E1")->isPlay());
  EXPECT_TRUE(cached("E1"));
  EXPECT_TRUE(sm->bgm("M")->isPlay());
}

TEST_F(EffectsTest, StopAllStopsEveryEffectAndEmptiesTheCache) {
  sm->playSE("E1");
  sm->playSE("E2");
  sm->stopSEAll();
  EXPECT_TRUE(sm->cachedSE().empty());
  EXPECT_FALSE(sm->se("E1")->isPlay());
  EXPECT_EQ(mixer().channelCount(), 0u);
}

TEST_F(EffectsTest, RegisteringKeepsTheFirstCapsTheVolumeAndCountsAtLeastOnePlay) {
  // Registering E1 again with 0.2 is ignored, so its default stays 1.0. A volume of 3 is capped at
  // 2.5 and a play count of 0 is raised to 1.
  sm->addSE("E1", "TONE_50", 0, 1, 0.2);
  sm->addSE("LOUDEST", "TONE_50", 0, 1, 3);
  sm->addSE("NONE", "TONE_50", 0, 0, 1);
  sm->addSE("", "TONE_50", 0, 1, 1);
  sm->addBGM("E1", "TONE_50", 0, 1, 0.4);  // the registries are separate
  EXPECT_EQ(sm->getSeDefaultVolPer("E1"), 1.0);
  EXPECT_EQ(sm->getBgmDefaultVolPer("E1"), 0.4);
  EXPECT_EQ(sm->getSeDefaultVolPer("LOUDEST"), 2.5);
  EXPECT_EQ(sm->se("NONE")->loopsWanted(), 1);
  EXPECT_EQ(sm->se(""), nullptr);
}

TEST_F(EffectsTest, SoundsStartedWhileMutedAreSilentUntilTheUnmute) {
  sm->playBGM("M");
  sm->mute(true);
  EXPECT_TRUE(sm->isMutedFromSystem());
  EXPECT_EQ(sm->bgm("M")->soundChannel()->volume(), 0);
  sm->playSE("SHORT");
  EXPECT_EQ(sm->se("SHORT")->soundChannel()->volume(), 0);
  sm->setBgmVol(0.5);  // waits for the next start or step
  sm->unMute(true);
  EXPECT_FALSE(sm->isMuted());
  // Unmuting brings back the level from before the mute, 0.7, and not 0.7 * 0.5 = 0.35.
  EXPECT_NEAR(sm->bgm("M")->soundChannel()->volume(), 0.7, 1e-12);
  EXPECT_NEAR(sm->se("SHORT")->soundChannel()->volume(), 0.8, 1e-12);
}

TEST_F(EffectsTest, UnmuteClearsOneFlagAndUnmutesEverySound) {
  sm->playBGM("M");
  // The argument picks one of two separate flags. Clearing the system flag leaves the other set,
  // so isMuted stays true although the channel is audible again.
  sm->mute(false);
  sm->mute(true);
  sm->unMute(true);
  EXPECT_TRUE(sm->isMuted());
  EXPECT_FALSE(sm->isMutedFromSystem());
  EXPECT_NEAR(sm->bgm("M")->soundChannel()->volume(), 0.7, 1e-12);
}

TEST_F(EffectsTest, WithMusicSwitchedOffAFadeInStartsSilentWithoutAFade) {
  sm->volOffBGM();
  sm->playFadeBGM("M", 1000);
  MySound& m = *sm->bgm("M");
  EXPECT_EQ(m.soundChannel()->volume(), 0);
  EXPECT_FALSE(m.isFade());
  // Thirty turns are 1250 ms, longer than the requested fade, so a fade still running unseen would
  // have raised the volume by now.
  frames(30);
  EXPECT_EQ(m.soundChannel()->volume(), 0);
  sm->volOnBGM();
  EXPECT_NEAR(m.soundChannel()->volume(), 0.7, 1e-12);
}

TEST_F(EffectsTest, SwitchingOffSilencesWhatPlaysAndVolumeChangesWait) {
  sm->playSE("E1");
  sm->volOffSE();
  EXPECT_EQ(sm->se("E1")->soundChannel()->volume(), 0);
  // The new volume is stored while effects are off and takes hold when they are switched on: 1.0 *
  // 0.5 = 0.5. This differs from unmuting, which returns to the old level.
  sm->setSeVol(0.5);
  EXPECT_EQ(sm->se("E1")->soundChannel()->volume(), 0);
  sm->volOnSE();
  EXPECT_NEAR(sm->se("E1")->soundChannel()->volume(), 0.5, 1e-12);
}

TEST_F(EffectsTest, AnEnvelopeStepsTheVolumeEverySlot) {
  sm->addBGM("ENV", "TONE_1000", 0, 30000, 1.0);
  // A 300 ms fade on a 1000 ms sound rises over slots 0 to 3 and falls over slots 7 to 10, so each
  // slot changes the volume by a third.
  sm->setLoopFedeBGM("ENV", 300);
  MySound& s = *sm->bgm("ENV");
  ASSERT_TRUE(s.isName());
  ASSERT_TRUE(s.isLoop());
  EXPECT_NEAR(s.envelope()[0], 0, 1e-12);
  EXPECT_NEAR(s.envelope()[3], 1, 1e-12);
  EXPECT_NEAR(s.envelope()[7], 1, 1e-12);
  EXPECT_NEAR(s.envelope()[10], 0, 1e-12);
  sm->playBGM("ENV");
  EXPECT_EQ(s.soundChannel()->volume(), 0);
  // Slot 2 lies two thirds up the rise, hence the expected 2 / 3 of a full volume of 1.0.
  frames(3);  // 125 ms: slot 2
  EXPECT_NEAR(s.soundChannel()->volume(), 2.0 / 3, 1e-12);
  sm->resetBGM("ENV");
  EXPECT_FALSE(s.isName());
  EXPECT_EQ(mixer().channelCount(), 0u) << "a reset forgets the channel, so it stops it";
}

}  // namespace
}  // namespace soundfront
