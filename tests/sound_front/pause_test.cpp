// Pause and resume: the calls dropped while the app is paused, the pause of music and effects, and
// the resume at the stored position.
#include <functional>
#include <tuple>

#include "sound_front_util.h"

namespace soundfront {
namespace {

// Raises `chudanFlg` by hand to play the app's pause around a manager with a few effects and two
// pieces of music. While the flag is up the manager drops calls that start, stop or resume, but
// still carries out chudanBGM() and chudanSEAll(). So the tests raise the flag, then pause, and
// lower it before they resume. DONE has ended after three frames (125 ms) yet is still loaded.
class PauseTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    sm = std::make_unique<MySoundManager>(host());
    sm->setCacheSEMax(10);
    sm->addSE("E", "TONE_5000", 0, 1, 1.0);
    sm->addSE("F", "TONE_5000", 0, 1, 1.0);
    sm->addSE("DONE", "TONE_50", 0, 1, 1.0);
    sm->addBGM("M", "TONE_10000", 0, 30000, 0.7);
    sm->addBGM("N", "TONE_10000", 0, 30000, 1.0);
    sm->changeMasterVol();
  }

  // What a dropped call must leave as it was.
  struct SoundState {
    bool play, loaded, off, fade, envelope, paused;
    // Kept as an address for comparison alone, so a sound restarted on a new channel differs even
    // when its flags are the same.
    const rt::Channel* channel;
    bool operator==(const SoundState&) const = default;
  };
  struct State {
    std::string current;
    std::vector<std::string> cache;
    std::vector<SoundState> sounds;
    bool operator==(const State&) const = default;
  };
  State state() {
    State s{sm->currentBGM(), sm->cachedSE(), {}};
    for (MySound* x : {sm->se("E"), sm->se("F"), sm->se("DONE"), sm->bgm("M"), sm->bgm("N")}) {
      // Filled by position: the order must match SoundState's fields, since swapped bools would
      // still compile.
      s.sounds.push_back({x->isPlay(), x->isLoaded(), x->isVolumeOff(), x->isFade(), x->isName(), x->isChudan(),
                          x->soundChannel().get()});
    }
    return s;
  }

  std::unique_ptr<MySoundManager> sm;
};

TEST_F(PauseTest, CallsThatStartStopResumeOrFreeAreDroppedWhilePaused) {
  const std::vector<std::pair<const char*, std::function<void(MySoundManager&)>>> calls = {
      {"playSE", [](MySoundManager& m) { m.playSE("F"); }},
      {"stopSE", [](MySoundManager& m) { m.stopSE("E"); }},
      {"stopSEAll", [](MySoundManager& m) { m.stopSEAll(); }},
      {"playBGM", [](MySoundManager& m) { m.playBGM("N"); }},
      {"playFadeBGM", [](MySoundManager& m) { m.playFadeBGM("N", 1000); }},
      {"stopBGM", [](MySoundManager& m) { m.stopBGM(); }},
      {"stopFadeBGM", [](MySoundManager& m) { m.stopFadeBGM(1000); }},
      {"volOffBGM", [](MySoundManager& m) { m.volOffBGM(); }},
      {"volOffSE", [](MySoundManager& m) { m.volOffSE(); }},
      {"no_play_del_all", [](MySoundManager& m) { m.no_play_del_all(); }},
      {"clearSEAll", [](MySoundManager& m) { m.clearSEAll(); }},
      {"setLoopFedeBGM", [](MySoundManager& m) { m.setLoopFedeBGM("M", 1000); }},
  };
  // Leaves something for the calls to act on: an ended but loaded effect to free, and an effect
  // and music in play to stop.
  sm->playSE("DONE");
  frames(3);
  sm->playSE("E");
  sm->playBGM("M");
  frames(1);
  const State before = state();
  for (const auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    chudanFlg = 1;
    call(*sm);
    EXPECT_EQ(state(), before);
    chudanFlg = 0;
    // One frame with the flag down shows that the call was not queued. The loop takes 12 frames,
    // 500 ms in all, so E is still playing at the last comparison.
    frames(1);
    EXPECT_EQ(state(), before) << "not carried out after the pause";
  }
  // volOnBGM() gets its own check because it shows only on music that is off; with M on, a call
  // that went through would change nothing in the state.
  sm->volOffBGM();
  chudanFlg = 1;
  sm->volOnBGM();
  EXPECT_TRUE(sm->bgm("M")->isVolumeOff());
}

TEST_F(PauseTest, WhilePausedFadesStandStillAndVolumesStillApply) {
  sm->playFadeBGM("M", 1000);
  frames(5);
  const int step = sm->bgm("M")->fadeStep();
  chudanFlg = 1;
  frames(24);
  EXPECT_EQ(sm->bgm("M")->fadeStep(), step);
  sm->setBgmVol(0.5);
  EXPECT_EQ(sm->bgm("M")->currentVol(), 0.35);
  sm->mute(true);
  EXPECT_EQ(sm->bgm("M")->soundChannel()->volume(), 0);
  sm->unMute(true);
  // Anything above 0 will do: the fade stands partway, so the volume is not the full 0.35.
  EXPECT_GT(sm->bgm("M")->soundChannel()->volume(), 0);
}

// The lifecycle's pause: flag, pause of music and effects, and every tick a stop of all output.
TEST_F(PauseTest, MusicAndEffectsResumeWhereTheyWere) {
  sm->playBGM("M");
  sm->playSE("E");
  frames(31);  // 1291.7 ms
  chudanFlg = 1;
  sm->chudanBGM();
  sm->chudanSEAll();
  MySound& m = *sm->bgm("M");
  MySound& e = *sm->se("E");
  EXPECT_TRUE(m.isChudan());
  EXPECT_FALSE(m.isPlay());
  EXPECT_FALSE(m.isLoaded());
  // 31 frames are 1291.67 ms; the position is kept in whole milliseconds, cut to 1291, and the
  // resume starts from there.
  EXPECT_EQ(m.chudanPosition(), 1291);
  EXPECT_TRUE(e.isChudan());
  EXPECT_TRUE(sm->cachedSE().empty());
  for (int i = 0; i < 10; ++i) {
    mixer().stopAll();
    frames(1);
  }
  sm->rePlayBGM();  // still paused: dropped
  EXPECT_TRUE(m.isChudan());

  chudanFlg = 0;
  frames(2);
  EXPECT_TRUE(m.isChudan()) << "the dropped resume is not carried out later";
  sm->rePlayBGM();
  sm->rePlaySEAll();
  ASSERT_TRUE(m.isPlay());
  EXPECT_NEAR(m.soundChannel()->positionMs(), 1291, 1e-9);
  EXPECT_NEAR(m.soundChannel()->volume(), 0.7, 1e-12);
  ASSERT_TRUE(e.isPlay());
  EXPECT_NEAR(e.soundChannel()->positionMs(), 1291, 1e-9);
  EXPECT_TRUE(sm->cachedSE().empty()) << "a resumed effect is cached only when started again";
  sm->playSE("E");
  EXPECT_EQ(sm->cachedSE(), std::vector<std::string>{"E"});
}

TEST_F(PauseTest, PausingTwiceKeepsTheFirstPosition) {
  sm->playBGM("M");
  frames(12);
  chudanFlg = 1;
  sm->chudanBGM();
  // 12 frames are 500 ms. By the second call another 500 ms have passed, so a position taken anew
  // would not be 500.
  frames(12);
  sm->chudanBGM();
  chudanFlg = 0;
  sm->rePlayBGM();
  EXPECT_NEAR(sm->bgm("M")->soundChannel()->positionMs(), 500, 1e-9);
}

TEST_F(PauseTest, AFadeInPausedMidwayResumesAndFinishes) {
  sm->playFadeBGM("M", 1000);
  frames(12);  // 500 ms: five steps
  MySound& m = *sm->bgm("M");
  ASSERT_EQ(m.fadeStep(), 5);
  chudanFlg = 1;
  sm->chudanBGM();
  EXPECT_EQ(m.fadeState(), MySound::FADE_IN);
  chudanFlg = 0;
  sm->rePlayBGM();
  EXPECT_NEAR(m.soundChannel()->volume(), 0.35, 1e-12);
  // Five of ten steps are done, 0.7 * 5 / 10 = 0.35, and each further one adds 0.07. The 24 frames
  // are twice the time the last five need.
  const auto changes = volumeChanges(*rt, m, 24);
  ASSERT_EQ(changes.size(), 5u);
  EXPECT_NEAR(changes[0], 0.42, 1e-12);
  EXPECT_NEAR(changes[4], 0.7, 1e-12);
  EXPECT_FALSE(m.isFade());
}

TEST_F(PauseTest, AFadeOutPausedMidwayHasEndedAndItsMusicStartsAfreshLater) {
  sm->playBGM("N");
  frames(5);
  sm->stopFadeBGM(1000);
  frames(5);
  chudanFlg = 1;
  sm->chudanBGM();
  EXPECT_EQ(sm->currentBGM(), "") << "the completion ran at the pause";
  chudanFlg = 0;
  sm->rePlayBGM();
  MySound& n = *sm->bgm("N");
  EXPECT_FALSE(n.isPlay());

  sm->playBGM("N");
  // Two seconds, longer than the old one-second fade-out, so a leftover of it would have lowered
  // the volume or stopped N.
  frames(48);
  ASSERT_TRUE(n.isPlay());
  EXPECT_EQ(n.soundChannel()->volume(), 1);
  EXPECT_FALSE(n.isChudan());
  EXPECT_EQ(sm->currentBGM(), "N");
}

TEST_F(PauseTest, WhatDidNotPlayIsStoppedAtThePause) {
  sm->playSE("DONE");
  frames(3);
  ASSERT_TRUE(sm->se("DONE")->isLoaded());
  chudanFlg = 1;
  sm->chudanSEAll();
  // An effect that has run out has no position worth keeping: the pause frees it, and the resume
  // below does not start it again.
  EXPECT_FALSE(sm->se("DONE")->isLoaded());
  EXPECT_FALSE(sm->se("DONE")->isChudan());
  chudanFlg = 0;
  sm->rePlaySEAll();
  EXPECT_FALSE(sm->se("DONE")->isPlay());
}

TEST_F(PauseTest, FreeingForgetsAPause) {
  sm->playBGM("M");
  frames(5);
  sm->playBGM("N");  // M stopped
  chudanFlg = 1;
  sm->chudanBGM();
  // Lowered first, since no_play_del_all() is dropped while the flag is up. N is paused and so
  // counts as not playing: it is freed together with its position.
  chudanFlg = 0;
  sm->no_play_del_all();
  EXPECT_FALSE(sm->bgm("N")->isChudan());
  sm->rePlayBGM();
  EXPECT_FALSE(sm->bgm("N")->isPlay());
}

}  // namespace
}  // namespace soundfront
