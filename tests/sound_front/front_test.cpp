// The sound front: its registry, the start-up calls Main makes, the static facade, the music
// wrappers of Pro, and teardown.
#include <map>
#include <set>
#include <string_view>

#include "platform/library/library.h"
#include "save/Pro.h"
#include "sound/SoundDG.h"
#include "sound/SoundIds.h"
#include "sound_front_util.h"

namespace soundfront {
namespace {

using FrontTest = SoundTest;

// Flattens the table's entries to id and volume pairs in the table's own order; the registration
// test relies on that order when it compares index by index.
std::vector<std::pair<std::string, double>> pairs(const std::vector<SoundIds::Entry>& list) {
  std::vector<std::pair<std::string, double>> out;
  for (const auto& e : list) out.emplace_back(e.id, e.volume);
  return out;
}
const std::vector<std::pair<std::string, double>> kEffects = pairs(SoundIds::effects());
const std::vector<std::pair<std::string, double>> kMusic = pairs(SoundIds::music());

// The game's default volumes: every sound at full volume but these.
TEST(SoundIdTable, HoldsTheGamesIdsWithTheirDefaultVolumes) {
  // Lists just the exceptions: an id of the table that is absent here is expected at 1.0.
  const std::map<std::string, double> quieter = {
      {"SE_DOOR_OPEN_CLOSE", 0.8}, {"SE_MONSTER_1", 0.7}, {"SE_MONSTER_2", 0.7}, {"SE_MONSTER_3", 0.7},
      {"SE_NEKO", 0.5},            {"BGM_AFTER", 0.7},    {"BGM_AFTER2", 0.7},   {"BGM_ODAYAKA", 0.8}};
  ASSERT_EQ(kEffects.size(), 42u);
  ASSERT_EQ(kMusic.size(), 4u);
  EXPECT_EQ(kEffects.front().first, "SE_BUTTON");
  EXPECT_EQ(kMusic.front().first, "BGM_MAIN");
  std::set<std::string> seen;
  // Both calls share `seen`, so an id that appears once among the effects and once among the music
  // fails too, not just a repeat within one list.
  auto check = [&](const std::vector<std::pair<std::string, double>>& list, std::string_view prefix) {
    for (const auto& [id, vol] : list) {
      EXPECT_TRUE(seen.insert(id).second) << id << " twice";
      EXPECT_EQ(id.substr(0, prefix.size()), prefix) << id;
      const auto q = quieter.find(id);
      EXPECT_EQ(vol, q == quieter.end() ? 1.0 : q->second) << id;
    }
  };
  check(kEffects, "SE_");
  check(kMusic, "BGM_");
}

TEST_F(FrontTest, RegistersEveryEffectAndMusicWithItsDefaultVolumeAndPlayCount) {
  SoundMaster front(host());
  MySoundManager& sm = *front.sm;
  // Sizes are asserted first because the loops below index the manager's lists by the table's
  // positions and would read past their end if they were shorter.
  ASSERT_EQ(sm.seIds().size(), kEffects.size());
  ASSERT_EQ(sm.bgmIds().size(), kMusic.size());
  for (size_t i = 0; i < kEffects.size(); ++i) {
    const auto& [id, vol] = kEffects[i];
    SCOPED_TRACE(id);
    EXPECT_EQ(sm.seIds()[i], id);
    EXPECT_EQ(sm.getSeDefaultVolPer(id), vol);
    EXPECT_EQ(sm.se(id)->loopsWanted(), 1);
    EXPECT_EQ(sm.bgm(id), nullptr);
  }
  for (size_t i = 0; i < kMusic.size(); ++i) {
    const auto& [id, vol] = kMusic[i];
    SCOPED_TRACE(id);
    EXPECT_EQ(sm.bgmIds()[i], id);
    EXPECT_EQ(sm.getBgmDefaultVolPer(id), vol);
    EXPECT_EQ(sm.bgm(id)->loopsWanted(), 30000);
  }
  EXPECT_EQ(sm.cacheSEMax(), 10);
  EXPECT_TRUE(sm.isTraceEnabled());
}

TEST(SoundLibrary, EveryRegisteredIdIsASoundOfTheAssetLibrary) {
  testing_support::CapturedLog quiet;
  rt::Library lib;
  ASSERT_TRUE(lib.loadDirectory(std::string(MIRTE_SOURCE_DIR) + "/assets"));
  for (const auto& list : {SoundIds::effects(), SoundIds::music()}) {
    for (const auto& e : list) EXPECT_TRUE(lib.has(e.id, rt::SymbolKind::Sound)) << e.id;
  }
}

TEST_F(FrontTest, EveryRegisteredIdPlaysItsLibrarySound) {
  SoundMaster front(host());
  for (const auto& [id, vol] : kEffects) {
    front.playSE(id);
    EXPECT_TRUE(front.sm->se(id)->isPlay()) << id;
  }
  // Each start replaces the music before it, so isPlay() has to be asked inside the loop;
  // afterwards just the last id would still play.
  for (const auto& [id, vol] : kMusic) {
    front.playBGM(id);
    EXPECT_TRUE(front.sm->bgm(id)->isPlay()) << id;
  }
}

TEST_F(FrontTest, TestMusicIdsAreNotRegistered) {
  SoundMaster front(host());
  // The tenth call ends at 1 and the eleventh goes on to 2. The current id stays empty, unlike
  // that of a registered music whose sound cannot be found, which becomes current though no
  // channel plays.
  for (int i = 0; i < 10; ++i) front.nextTestBGM();
  EXPECT_EQ(front.testBGMNo, 1);
  front.nextTestBGM();
  EXPECT_EQ(front.testBGMNo, 2);
  EXPECT_EQ(front.sm->currentBGM(), "");
  EXPECT_EQ(mixer().channelCount(), 0u);
}

TEST_F(FrontTest, InitMasterVolumeAppliesTheStoredUserVolumes) {
  // Set before the front is built, which reads them at construction. Its sounds keep their
  // defaults until initMasterVolume(): then BGM_AFTER is 0.7 * 0.5 = 0.35 and SE_NEKO 0.5 * 0.5 =
  // 0.25.
  store.data["bgmVol"] = "0.5";
  store.data["seVol"] = "0.5";
  SoundMaster front(host());
  EXPECT_EQ(front.getBgmCurrentVolPer("BGM_AFTER"), 0.7) << "defaults until applied";
  front.muteSet();
  front.initMasterVolume();
  EXPECT_EQ(front.getBgmCurrentVolPer("BGM_AFTER"), 0.35);
  EXPECT_EQ(front.getSeCurrentVolPer("SE_NEKO"), 0.25);
  EXPECT_EQ(front.getSeCurrentVolPer("SE_BUTTON"), 0.5);
  EXPECT_FALSE(front.sm->isMuted());
}

TEST_F(FrontTest, FadesDefaultToOneSecond) {
  SoundMaster front(host());
  front.playFadeBGM("BGM_MAIN");
  EXPECT_EQ(front.sm->bgm("BGM_MAIN")->fadeSteps(), 10);
  // 30 frames are 1250 ms at 24 a second, so the one-second fade-in is over. Both fades have ten
  // 100 ms steps, which is why the state is checked as well.
  frames(30);
  front.stopFadeBGM();
  EXPECT_EQ(front.sm->bgm("BGM_MAIN")->fadeSteps(), 10);
  EXPECT_EQ(front.sm->bgm("BGM_MAIN")->fadeState(), MySound::FADE_OUT);
}

TEST_F(FrontTest, RegisteredMusicPlaysAtMostItsPlayCount) {
  SoundMaster front(host());
  front.playBGM("BGM_MAIN");
  // Lands 500 ms before the end of the last play, so 29999 plays are complete while the music
  // still sounds; the 24 frames below add a second and carry it over the end.
  rt->virtualClock()->jump(30000.0 * kMusicMs - 500);
  frames(1);
  MySound& m = *front.sm->bgm("BGM_MAIN");
  EXPECT_TRUE(m.isPlay());
  EXPECT_EQ(m.loopCount(), 29999);
  frames(24);
  EXPECT_FALSE(m.isPlay());
  EXPECT_EQ(m.loopCount(), 30000);
}

// The stored all-sound-off switch, then the progress model's own on/off settings.
TEST_F(FrontTest, RegistAppliesTheStoredSoundOffSwitch) {
  struct Case {
    const char* name;
    std::optional<SaveValue> soundNg;
    bool off;
  } cases[] = {
      {"absent", std::nullopt, false}, {"one", SaveValue(1), true}, {"one as text", SaveValue("1"), true},
      {"zero", SaveValue("0"), false}, {"two", SaveValue(2), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The store outlives each case, so the former value has to go before the next front is built.
    store.data.erase("soundNg");
    if (c.soundNg) store.data["soundNg"] = *c.soundNg;
    SoundMaster front(host());
    SoundDG::regist(front);
    front.initMasterVolume();
    EXPECT_EQ(front.sm->bgm("BGM_MAIN")->isVolumeOff(), c.off);
    EXPECT_EQ(front.sm->se("SE_BUTTON")->isVolumeOff(), c.off);
    front.volOnBGM();  // the progress model's default settings
    front.volOnSE();
    front.playSE("SE_BUTTON");
    EXPECT_EQ(front.sm->se("SE_BUTTON")->soundChannel()->volume(), 1);
  }
}

TEST_F(FrontTest, TheStaticFacadeReachesTheFrontOnlyWhileItLives) {
  SoundDG::playSE("SE_BUTTON");  // before regist: nothing
  EXPECT_EQ(mixer().channelCount(), 0u);
  {
    // The context owns this front, so the reference taken from it dangles after the reset() that
    // ends the block.
    context.soundMaster = std::make_unique<SoundMaster>(host());
    SoundMaster& front = *context.soundMaster;
    SoundDG::regist(front);
    SoundDG::playSE("SE_BUTTON");
    SoundDG::playFadeBGM("BGM_MAIN");
    EXPECT_EQ(front.sm->bgm("BGM_MAIN")->fadeSteps(), 10);
    SoundDG::addSE("SE_EXTRA", "TONE_50", 0, 1);
    // No volume was passed, so the defaults count: 0.8 for effects and 0.3 for music. Adding a
    // sound starts nothing, hence two channels below.
    EXPECT_EQ(front.getSeDefaultVolPer("SE_EXTRA"), 0.8);
    SoundDG::addBGM("BGM_EXTRA", "TONE_50", 0, 1);
    EXPECT_EQ(front.getBgmDefaultVolPer("BGM_EXTRA"), 0.3);
    EXPECT_EQ(mixer().channelCount(), 2u);
    context.soundMaster.reset();
  }
  EXPECT_EQ(mixer().channelCount(), 0u) << "the front's sounds stop with it";
  SoundDG::playSE("SE_BUTTON");
  SoundDG::stopFadeBGM();
  frames(30);
  EXPECT_EQ(mixer().channelCount(), 0u);
}

// Nothing the front leaves behind runs once it is gone: channel signals, fade completions, ticks.
TEST_F(FrontTest, NoSignalReachesAFreedFront) {
  auto front = std::make_unique<SoundMaster>(host());
  front->playBGM("BGM_MAIN");
  frames(3);
  front->stopFadeBGM(1000);  // completion pending
  front->playSE("SE_BUTTON");
  front->setBgmVol(0.5);  // save pending
  front.reset();
  EXPECT_EQ(mixer().channelCount(), 0u);
  // Counted after the front is gone, so a flush made by its teardown is not held against it; the
  // 48 frames (2 s) outlast both the fade and the save delay.
  const int flushes = store.flushes;
  frames(48);
  EXPECT_EQ(store.flushes, flushes);
}

TEST_F(FrontTest, ProWrapsTheMusicCalls) {
  context.soundMaster = std::make_unique<SoundMaster>(host());
  SoundMaster& front = *context.soundMaster;
  Pro pro(640, 1120);
  pro.playFadeBGM("BGM_ODAYAKA");
  EXPECT_EQ(front.sm->currentBGM(), "BGM_ODAYAKA");
  EXPECT_EQ(front.sm->bgm("BGM_ODAYAKA")->fadeSteps(), 10);
  pro.playBGM("BGM_MAIN");
  EXPECT_EQ(front.sm->currentBGM(), "BGM_MAIN");
  EXPECT_FALSE(front.sm->bgm("BGM_ODAYAKA")->isPlay());
  pro.stopFadeBGM();
  // The wrapper's id is empty as soon as the fade-out is asked for, whereas the manager keeps its
  // own until the fade ends; 30 frames outlast that second.
  EXPECT_EQ(pro.playedBGM(), "");
  frames(30);
  EXPECT_EQ(front.sm->currentBGM(), "");
  pro.playBGM("BGM_AFTER");
  pro.stopBGM();
  EXPECT_EQ(front.sm->currentBGM(), "");
  EXPECT_EQ(mixer().channelCount(), 0u);
}

}  // namespace
}  // namespace soundfront
