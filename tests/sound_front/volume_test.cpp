// User volumes: the cut to hundredths and thousandths, the stored values read at construction,
// the first-run keys and the delayed save.
#include <cmath>
#include <limits>

#include "save/MySqlLite.h"
#include "save/save_test_util.h"
#include "sound_front_util.h"

namespace soundfront {
namespace {

using VolumeTest = SoundTest;

TEST_F(VolumeTest, WritingAUserVolumeCutsToHundredthsAndClamps) {
  MySoundManager sm(host());
  const std::pair<double, double> cases[] = {
      {1.2, 1}, {-0.3, 0}, {0.567, 0.56}, {0.29, 0.28}, {0.57, 0.56}, {0.58, 0.57}, {0.5, 0.5}, {0, 0}, {1, 1},
  };
  for (auto [in, stored] : cases) {
    SCOPED_TRACE(in);
    sm.setBgmVol(in);
    EXPECT_EQ(sm.bgmVol(), stored);
    EXPECT_EQ(store.data["bgmVol"].toNumber(), stored);
    sm.setSeVol(in);
    EXPECT_EQ(sm.seVol(), stored);
    EXPECT_EQ(store.data["seVol"].toNumber(), stored);
  }
}

// The product is cut in doubles too: 0.8 * 0.57 comes out just under 0.456 and gives 0.455, and
// 0.7 * 0.2 just under 0.14 gives 0.139. A product of 3.0 is held at 2.5, and a NaN user volume
// ends as 0 instead of spreading into the result.
TEST_F(VolumeTest, ACurrentVolumeIsDefaultTimesUserCutToThousandths) {
  MySoundManager sm(host());
  struct Case {
    double def, user, current;
  } cases[] = {{0.7, 0.33, 0.23}, {0.8, 0.57, 0.455}, {0.7, 0.5, 0.35}, {0.5, 0.5, 0.25}, {0.7, 0.2, 0.139},
               {3.0, 1.0, 2.5}, {1.0, std::numeric_limits<double>::quiet_NaN(), 0}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.def);
    const std::string id = "S" + std::to_string(n++);
    sm.addBGM(id, "TONE_1000", 0, 1, c.def);
    sm.bgm(id)->changeMasterVol(c.user);
    EXPECT_EQ(sm.getBgmCurrentVolPer(id), c.current);
  }
  // S0 was registered with the default 0.7, so the new value is 0.7 * 0.28 = 0.196. It replaces
  // the 0.23 left by changeMasterVol(0.33), which shows that the setter recalculates sounds
  // already registered.
  sm.setBgmVol(0.29);  // stored as 0.28
  EXPECT_EQ(sm.getBgmCurrentVolPer("S0"), 0.196);
}

TEST_F(VolumeTest, AUserVolumeChangeReachesAPlayingChannelAtOnce) {
  MySoundManager sm(host());
  sm.addSE("E", "TONE_5000", 0, 1, 0.8);
  sm.playSE("E");
  // No frame runs between this call and the check, so the setter itself has to pass 0.8 * 0.5 =
  // 0.4 on to the open channel.
  sm.setSeVol(0.5);
  EXPECT_EQ(sm.se("E")->soundChannel()->volume(), 0.4);
}

// A stored volume that does not read as a number counts as full volume instead of silencing
// its group; a number out of range is clamped.
TEST_F(VolumeTest, StoredVolumesAreReadAsNumbersWithinZeroToOne) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::optional<SaveValue> stored;
    double read;
  } cases[] = {
      {"text after a restart", SaveValue("0.45"), 0.45},
      {"number", SaveValue(0.3), 0.3},
      {"not cut here", SaveValue("0.57"), 0.57},
      {"not a number", SaveValue("loud"), 1},
      {"NaN", SaveValue(nan), 1},
      {"absent", std::nullopt, 1},
      {"above one", SaveValue("1.7"), 1},
      {"below zero", SaveValue(-2), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both keys go first so that the "absent" case really finds none. masterVolIni keeps the 1
    // from SetUp; without it the constructor would take this for a first run and overwrite the
    // values under test.
    store.data.erase("bgmVol");
    store.data.erase("seVol");
    if (c.stored) store.data["bgmVol"] = store.data["seVol"] = *c.stored;
    MySoundManager sm(host());
    EXPECT_EQ(sm.bgmVol(), c.read);
    EXPECT_EQ(sm.seVol(), c.read);
    sm.addBGM("M", "TONE_1000", 0, 1, 0.8);
    sm.changeMasterVol();
    // The stored text "0.57" is read whole, although the setter would cut it to 0.56. The
    // thousandths cut still applies to the product, so that case gives 0.455.
    EXPECT_EQ(sm.getBgmCurrentVolPer("M"), std::trunc(0.8 * c.read * 1000) / 1000);
  }
}

TEST_F(VolumeTest, TheFirstRunWritesFullVolumesAndFlushesAtOnce) {
  struct Case {
    const char* name;
    std::optional<SaveValue> ini;
    bool writes;
  } cases[] = {
      {"absent", std::nullopt, true},
      {"zero", SaveValue("0"), true},
      {"set, as text", SaveValue("1"), false},
      {"set", SaveValue(1), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CountingStore fresh;
    if (c.ini) fresh.data["masterVolIni"] = *c.ini;
    // A volume other than 1 makes the overwrite visible: a first run replaces 0.4 with 1, while a
    // store already marked as set keeps it.
    fresh.data["bgmVol"] = 0.4;
    auto h = hostOf(fresh);
    MySoundManager sm(*h);
    // No frames have run yet, so this flush comes from the constructor and not from the delayed
    // save.
    EXPECT_EQ(fresh.flushes, c.writes ? 1 : 0);
    EXPECT_EQ(fresh.data["masterVolIni"].toInt(), 1);
    EXPECT_EQ(sm.bgmVol(), c.writes ? 1 : 0.4);
    if (c.writes) {
      EXPECT_EQ(fresh.data["bgmVol"].toNumber(), 1);
      EXPECT_EQ(fresh.data["seVol"].toNumber(), 1);
    }
  }
}

// Another write restarts the count. The last writes come at frame 10, so after 23 more frames the
// first one is 33 frames old and still unsaved; the 24th brings one flush for the three writes.
// The 48 quiet frames at the end show that the flush does not repeat.
TEST_F(VolumeTest, ARunOfWritesIsFlushedOnceAFrameRateOfTicksAfterTheLast) {
  MySoundManager sm(host());
  EXPECT_EQ(sm.saveDelayMax(), 24);
  sm.setBgmVol(0.3);
  frames(10);
  sm.setSeVol(0.4);
  sm.setBgmVol(0.2);
  EXPECT_EQ(store.data["seVol"].toNumber(), 0.4) << "in the data at once";
  EXPECT_EQ(store.data["bgmVol"].toNumber(), 0.2);
  frames(23);
  EXPECT_EQ(store.flushes, 0);
  EXPECT_TRUE(sm.saveDelayed());
  frames(1);
  EXPECT_EQ(store.flushes, 1);
  EXPECT_FALSE(sm.saveDelayed());
  frames(48);
  EXPECT_EQ(store.flushes, 1);
}

TEST_F(VolumeTest, TheDelayedSaveCountsWhilePaused) {
  MySoundManager sm(host());
  chudanFlg = 1;
  sm.setBgmVol(0.6);
  frames(24);
  EXPECT_EQ(store.flushes, 1);
}

TEST_F(VolumeTest, TheSaveDelayFollowsTheFrameRate) {
  auto h = hostOf(store, 30);
  MySoundManager sm(*h);
  EXPECT_EQ(sm.saveDelayMax(), 30);
  // The second manager is built after this change. A rate of 0 gives no usable delay, so it falls
  // back to 24 ticks.
  h->fps = 0;
  MySoundManager fallback(*h);
  EXPECT_EQ(fallback.saveDelayMax(), 24);
}

TEST_F(VolumeTest, TheMasterVolumeEvensBothUserVolumesOut) {
  MySoundManager sm(host());
  sm.setBgmVol(0.2);
  sm.setSeVol(0.61);
  // Reading the master volume also writes: it takes the mean, (0.2 + 0.61) / 2 = 0.405, cuts it to
  // 0.4 and sets both groups to it. The seVol check below therefore depends on this call coming
  // first.
  EXPECT_EQ(sm.masterVol(), 0.4);
  EXPECT_EQ(sm.seVol(), 0.4);
  sm.setMasterVol(0.9);
  EXPECT_EQ(sm.bgmVol(), 0.9);
  EXPECT_EQ(sm.seVol(), 0.9);
}

// The volumes in a real save database: the first-run keys, a delayed save, and the text they come
// back as after a restart.
TEST_F(VolumeTest, VolumesSurviveARestartOfTheSaveStore) {
  savetest::TempDir tmp;
  std::filesystem::create_directories(tmp.path() / "install");
  savetest::TestFiles files(tmp.path() / "data", tmp.path() / "install");
  savetest::RecordingPanel panel;
  {
    // The inner scope ends the first session before the database is opened again. Locals go in
    // reverse order, manager, context, then store, which matters because the context merely
    // borrows the store.
    auto so = std::make_unique<MySqlLite>("mirte", SaveEnv{&files, &panel, true});
    auto h = hostOf(*so);
    MySoundManager sm(*h);
    auto rows = savetest::readTable(files.storagePath("mirteDB.db"));
    EXPECT_EQ(rows["masterVolIni"].value, "1");
    EXPECT_EQ(rows["bgmVol"].value, "1");
    sm.setBgmVol(0.45);
    sm.setSeVol(0.29);
    frames(24);
    // The rows are a snapshot, so they are read again once 24 frames have let the delayed save
    // reach the file.
    rows = savetest::readTable(files.storagePath("mirteDB.db"));
    EXPECT_EQ(rows["bgmVol"].value, "0.45");
    EXPECT_EQ(rows["seVol"].value, "0.28");
  }
  auto so = std::make_unique<MySqlLite>("mirte", SaveEnv{&files, &panel, true});
  // The volumes were written as numbers but come back as text, so the second manager has to parse
  // them.
  EXPECT_TRUE(so->data["bgmVol"].isText());
  auto h = hostOf(*so);
  MySoundManager sm(*h);
  EXPECT_EQ(sm.bgmVol(), 0.45);
  EXPECT_EQ(sm.seVol(), 0.28);
  EXPECT_TRUE(panel.notices.empty());
}

}  // namespace
}  // namespace soundfront
