// Progress through the real save file: play, write back, start again on the same folder.

#include <algorithm>

#include "platform/sys/files.h"
#include "progress_support.h"
#include "save/MySqlLite.h"
#include "save/SaveErrorPanel.h"

namespace {

using namespace progress_test;

class RecordingPanel : public SaveErrorPanel {
 public:
  void disp_err_pop(const SaveErrorNotice& notice) override { notices.push_back(notice); }
  std::vector<SaveErrorNotice> notices;
};

// Everything the model keeps, as its queries give it.
struct Snapshot {
  std::vector<int> states, hints, after;
  bool tutorialEnd = false;
  int reviewFlg = 0, lastStageNo = 0, writeSpeed = 0, bgm = 0, se = 0, stageMax = 0;
  std::vector<int> stock;
  bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(SaveDataManager& m) {
  Snapshot s;
  for (int st = 1; st <= kStages; ++st) {
    s.states.push_back(m.getStageStat(st));
    s.hints.push_back(m.getHintAnsStat(st));
    s.after.push_back(m.getAfterViewed(st));
  }
  s.tutorialEnd = m.isTutorialEnd();
  s.reviewFlg = m.reviewFlg();
  s.lastStageNo = m.lastStageNo();
  s.writeSpeed = m.writeSpeedStat();
  s.bgm = m.soundBgmStat();
  s.se = m.soundSeStat();
  s.stageMax = m.stageMax();
  // The order of the stock carries no meaning; the repair sorts it.
  s.stock = m.releaseStock();
  std::sort(s.stock.begin(), s.stock.end());
  return s;
}

void PrintTo(const Snapshot& s, std::ostream* os) {
  *os << "states";
  for (int v : s.states) *os << ' ' << v;
  *os << " hints";
  for (int v : s.hints) *os << ' ' << v;
  *os << " after";
  for (int v : s.after) *os << ' ' << v;
  *os << " tutorial " << s.tutorialEnd << " review " << s.reviewFlg << " last " << s.lastStageNo
      << " speed " << s.writeSpeed << " bgm " << s.bgm << " se " << s.se << " max " << s.stageMax
      << " stock";
  for (int v : s.stock) *os << ' ' << v;
}

// Plays the lowest playable stage until `clears` first clears are done in total.
void playUntil(Progress& p, int clears) {
  while (p.sdm.stageClearNumMax() < clears) {
    int next = 0;
    for (int s = 1; s <= kStages && !next; ++s) {
      const int st = p.sdm.getStageStat(s);
      if (st >= 1 && st <= 3) next = s;
    }
    ASSERT_NE(next, 0);
    p.play(next);
  }
}

class ProgressRestart : public ::testing::Test {
 protected:
  ProgressRestart() : files(tmp.path() / "data", tmp.path() / "install") {
    fs::create_directories(tmp.path() / "install");
  }
  std::unique_ptr<MySqlLite> open() {
    return std::make_unique<MySqlLite>("mirte", SaveEnv{&files, &panel, true});
  }

  TempDir tmp;
  rt::Files files;
  RecordingPanel panel;
};

TEST_F(ProgressRestart, EveryStateSurvivesARestart) {
  Snapshot before;
  {
    auto store = open();
    Progress p(*store);
    p.start();
    playUntil(p, 10);
    // Mixed states: clear effects played for some, release effects pending for others.
    p.sdm.changedStageStat(2, Tables::STEP_CLEAR);
    p.sdm.changedStageStat(kBattery, Tables::STEP_CLEAR);
    p.sdm.changedHintAnsStat(kBattery);
    p.sdm.changedHintAnsStat(kBattery);
    p.sdm.changedHintAnsStat(kYoung);
    p.sdm.setAfterViewed(kBattery);
    ASSERT_TRUE(p.sdm.getReviewFirstTiming());
    p.sdm.changeWriteSpeedStat(SaveDataManager::WRITE_SPEED_FASTEST);
    p.sdm.changeSoundSeStat();
    p.sdm.changeTestAd(0);
    p.sdm.setStageSelectNo(4);
    p.sdm.playLoop();
    before = snapshot(p.sdm);
    ASSERT_EQ(before.states[12], Tables::STEP_KAIHO_TAIKI) << "a release effect still pending";
  }
  EXPECT_TRUE(panel.notices.empty());

  auto store = open();
  // Plain numbers and list elements come back as text.
  EXPECT_EQ(store->data["lastStageNo"], SaveValue("4"));
  EXPECT_EQ(element(*store, "stageStats", 5), SaveValue("5"));  // BATTERY
  Progress p(*store);
  p.start();
  EXPECT_EQ(snapshot(p.sdm), before);
  EXPECT_EQ(store->data["isNoAd"].toInt(), 1);
  EXPECT_EQ(p.calls, (std::vector<std::string>{"volOnBGM", "volOffSE"}));
  EXPECT_FALSE(p.sdm.dirty()) << "nothing to repair";
  EXPECT_EQ(store->oneSQL().rowsWritten(), 0u) << "the set-up of a known save writes nothing";

  // Play goes on from where it stopped.
  p.play(13);
  EXPECT_EQ(p.sdm.getStageStat(13), Tables::STEP_CLEAR_TAIKI);
  EXPECT_FALSE(p.sdm.getReviewFirstTiming());
}

TEST_F(ProgressRestart, TheEndOfTheGameAndTheStockSurvive) {
  Snapshot before;
  {
    auto store = open();
    Progress p(*store);
    p.start();
    playUntil(p, kStages);
    p.sdm.playLoop();
    before = snapshot(p.sdm);
    ASSERT_EQ(before.stock, (std::vector<int>{51, 52, 53}));
  }
  for (int run = 0; run < 2; ++run) {
    auto store = open();
    Progress p(*store);
    p.start();
    EXPECT_EQ(snapshot(p.sdm), before) << run;
    EXPECT_TRUE(p.sdm.isGameEnd());
    if (run == 1) {
      EXPECT_EQ(store->oneSQL().rowsWritten(), 0u) << "the sorted stock stays as it is";
    }
  }
}

// The repair works on what the file gives back: a save whose releases fell behind is topped up
// at the next start and stays so.
TEST_F(ProgressRestart, RepairedSaveIsWrittenOnce) {
  {
    auto store = open();
    Progress p(*store);
    p.start();
    p.play(1);
    p.play(2);
    p.play(3);
    p.sdm.playLoop();
    // Lose two releases, as an older build could.
    auto& list = *store->data["stageStats"].as<SaveArray>();
    list[3] = 0;  // DREAM, stage 4
    list[6] = 0;  // YOUNG, stage 5
    ASSERT_TRUE(store->flush());
  }
  {
    auto store = open();
    Progress p(*store);
    p.start();
    EXPECT_EQ(p.sdm.getStageStat(4), Tables::STEP_KAIHO_TAIKI);
    EXPECT_EQ(p.sdm.getStageStat(5), Tables::STEP_KAIHO_TAIKI);
    EXPECT_EQ(p.sdm.getStageStat(6), Tables::STEP_KAIHO_TAIKI);
    EXPECT_EQ(p.sdm.getStageStat(7), 0);
  }
  auto store = open();
  Progress p(*store);
  p.start();
  EXPECT_EQ(p.sdm.getStageStat(4), Tables::STEP_KAIHO_TAIKI);
  EXPECT_EQ(p.sdm.getStageStat(7), 0);
  EXPECT_EQ(store->oneSQL().rowsWritten(), 0u);
}

}  // namespace
