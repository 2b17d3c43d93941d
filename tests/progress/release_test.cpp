// Release rules over the shipped stage order: the first start, first clears, the last stage, the
// release stock, selection and the next-stage button.

#include <algorithm>

#include "progress_support.h"

namespace {

using namespace progress_test;

class ProgressRelease : public ::testing::Test {
 protected:
  MemoryStore store;
  Progress p{store};
};

bool playable(int stat) { return stat >= 1 && stat <= 3; }

TEST_F(ProgressRelease, FreshInstall) {
  p.start();
  for (int s = 1; s <= kStages; ++s) {
    ASSERT_EQ(p.tables.getSaveKanriNo(s), kSaveNo[static_cast<size_t>(s)]) << "fixture, stage " << s;
  }
  EXPECT_EQ(p.sdm.stageMax(), kStages);
  const auto st = p.states();
  EXPECT_EQ(st[1], Tables::STEP_NEW);
  for (int s = 2; s <= kStages; ++s) EXPECT_EQ(st[static_cast<size_t>(s)], 0) << s;
  EXPECT_TRUE(p.sdm.releaseStock().empty());
  EXPECT_FALSE(p.sdm.isTutorialEnd());
  EXPECT_EQ(p.sdm.reviewFlg(), 0);
  EXPECT_EQ(p.sdm.writeSpeedStat(), SaveDataManager::WRITE_SPEED_NORMAL);
  EXPECT_EQ(p.sdm.soundBgmStat(), 1);
  EXPECT_EQ(p.sdm.soundSeStat(), 1);
  EXPECT_EQ(p.calls, (std::vector<std::string>{"volOnBGM", "volOnSE"}));
  for (int k = 1; k <= kStages; ++k) EXPECT_EQ(element(store, "initDataStats", k).toInt(), 1) << k;
  EXPECT_EQ(store.data["initialReleaseFlg"].toInt(), 1);
  EXPECT_EQ(element(store, "stageStats", 1).toInt(), Tables::STEP_NEW);
  // The first-run defaults, then the set-up: each flushed at once.
  EXPECT_EQ(store.flushes, 2);
  EXPECT_FALSE(p.sdm.dirty());
  EXPECT_EQ(p.sdm.lastStageNo(), 1) << "nothing selected yet reads as the tutorial";
  EXPECT_EQ(p.sdm.stageSelectNo(), 1);
}

// The whole game played through: the tutorial opens three stages, each later first clear opens
// the next locked stage in play order whichever stage was solved, three stages stay playable,
// the last stage waits for the other 49, and clears that find nothing to open fill the stock.
TEST_F(ProgressRelease, ScriptedPlayThroughOnTheShippedPermutation) {
  p.start();
  p.sdm.setStageSelectNo(1);
  EXPECT_EQ(p.sdm.getStageStat(1), Tables::STEP_TAIKI);
  EXPECT_EQ(p.sdm.lastStageNo(), 1);
  EXPECT_EQ(store.data["lastStageNo"].toInt(), 1);
  p.sdm.changedStageStatClear(1);
  EXPECT_EQ(p.count("StageClear:1"), 1);
  EXPECT_TRUE(p.sdm.isTutorialEnd());
  {
    const auto st = p.states();
    EXPECT_EQ(st[1], Tables::STEP_CLEAR_TAIKI);
    for (int s : {2, 3, 4}) EXPECT_EQ(st[static_cast<size_t>(s)], Tables::STEP_KAIHO_TAIKI) << s;
    for (int s = 5; s <= kStages; ++s) EXPECT_EQ(st[static_cast<size_t>(s)], 0) << s;
  }

  // Solving BATTERY first opens YOUNG: the next locked stage, not the one after BATTERY.
  p.play(kBattery);
  EXPECT_EQ(p.sdm.getStageStat(kBattery), Tables::STEP_CLEAR_TAIKI);
  EXPECT_EQ(p.sdm.getStageStat(kYoung), Tables::STEP_KAIHO_TAIKI);

  // The store keeps the lists by save number.
  p.sdm.playLoop();
  EXPECT_EQ(element(store, "stageStats", 5).toInt(), Tables::STEP_CLEAR_TAIKI);  // BATTERY
  EXPECT_EQ(element(store, "stageStats", 6).toInt(), Tables::STEP_KAIHO_TAIKI);  // YOUNG
  EXPECT_EQ(element(store, "stageStats", 3).toInt(), Tables::STEP_KAIHO_TAIKI);  // DREAM, stage 4
  EXPECT_EQ(element(store, "stageStats", 4).toInt(), 0);                         // DRESS, stage 13
  EXPECT_EQ(store.data["tutorialFlg"].toInt(), 1);

  // Then the lowest playable stage each time; every other clear effect is played on the select
  // screen, every release effect through the selection.
  int clears = 2;
  while (true) {
    auto before = p.states();
    int next = 0;
    for (int s = 1; s <= kStages && !next; ++s) {
      if (playable(before[static_cast<size_t>(s)])) next = s;
    }
    if (!next) break;
    const bool lastWasLocked = before[kLast] == 0;
    const std::vector<int> stockBefore = p.sdm.releaseStock();
    p.play(next);
    ++clears;
    if (clears % 2 == 0) p.sdm.changedStageStat(next, Tables::STEP_CLEAR);
    const auto after = p.states();
    EXPECT_GE(after[static_cast<size_t>(next)], Tables::STEP_CLEAR_TAIKI) << next;

    std::vector<int> opened;
    for (int s = 1; s <= kStages; ++s) {
      if (before[static_cast<size_t>(s)] == 0 && after[static_cast<size_t>(s)] != 0) opened.push_back(s);
    }
    int lowestLocked = 0;
    for (int s = 1; s < kLast && !lowestLocked; ++s) {
      if (before[static_cast<size_t>(s)] == 0) lowestLocked = s;
    }
    const bool fortyNineDone = p.sdm.lastStageReleaseCheck();
    if (lowestLocked) {
      EXPECT_EQ(opened, std::vector<int>{lowestLocked}) << "after clearing " << next;
      EXPECT_EQ(p.sdm.releaseStock(), stockBefore);
    } else if (lastWasLocked && fortyNineDone) {
      EXPECT_EQ(next, 49) << "the last of the 49 in this order";
      EXPECT_EQ(opened, std::vector<int>{kLast});
    } else {
      EXPECT_TRUE(opened.empty()) << "after clearing " << next;
      EXPECT_EQ(p.sdm.releaseStock().size(), stockBefore.size() + 1) << "after clearing " << next;
    }
    if (lastWasLocked && !fortyNineDone) {
      EXPECT_EQ(after[kLast], 0) << "the last stage waits, after clearing " << next;
    }
    if (lowestLocked) {
      const int ahead = static_cast<int>(std::count_if(after.begin(), after.end(), playable));
      EXPECT_EQ(ahead, 3) << "three stages stay playable, after clearing " << next;
    }
  }

  EXPECT_EQ(clears, kStages);
  EXPECT_EQ(p.sdm.stageClearNumMax(), kStages);
  EXPECT_EQ(p.sdm.lastStageClearNum(), kStages - 1);
  EXPECT_TRUE(p.sdm.isGameEnd());
  // Two clears with only the last stage locked, then the last stage's own clear.
  EXPECT_EQ(p.sdm.releaseStock(), (std::vector<int>{51, 52, 53}));
  for (int s = 1; s <= kStages; ++s) EXPECT_EQ(p.count("StageClear:" + std::to_string(s)), 1) << s;

  // The stock never holds a fourth number.
  p.sdm.stageOverStockPlus(3);
  EXPECT_EQ(p.sdm.releaseStock(), (std::vector<int>{51, 52, 53}));
}

// A replay solves a stage at 4 or 5 again: nothing changes, nothing is sent.
TEST_F(ProgressRelease, ReplayClearsChangeNothing) {
  p.start();
  p.play(1);
  p.sdm.changedStageStat(2, Tables::STEP_TAIKI);
  p.play(2);
  p.sdm.changedStageStat(2, Tables::STEP_CLEAR);
  for (int stage : {1, 2}) {
    const auto before = p.states();
    const auto calls = p.calls.size();
    p.play(stage);
    EXPECT_EQ(p.states(), before) << stage;
    EXPECT_EQ(p.calls.size(), calls) << stage;
  }
  // Nor does solving a stage that was never released.
  const auto before = p.states();
  p.sdm.changedStageStatClear(20);
  EXPECT_EQ(p.states(), before);
}

TEST_F(ProgressRelease, TransitionTable) {
  constexpr int kStage = 10;  // save number 40
  for (int from = 0; from <= 5; ++from) {
    for (int to = 0; to <= 5; ++to) {
      MemoryStore so;
      presetSave(so, {{kStage, from}});
      Progress q(so);
      q.start();
      ASSERT_EQ(q.sdm.getStageStat(kStage), from);
      ASSERT_FALSE(q.sdm.dirty());
      q.sdm.changedStageStat(kStage, to);
      const bool allowed = (from == 0 && (to == 1 || to == 2)) || (from == 1 && (to == 2 || to == 3)) ||
                           (from == 2 && to == 3) || (from == 3 && to == 4) || (from == 4 && to == 5);
      EXPECT_EQ(q.sdm.getStageStat(kStage), allowed ? to : from) << from << "->" << to;
      EXPECT_TRUE(q.sdm.dirty()) << "a refused change is written all the same, " << from << "->" << to;
    }
  }
}

TEST_F(ProgressRelease, SelectingAStage) {
  p.start();
  // Speaker slots 3 to 6 are emptied by every selection.
  EXPECT_EQ(p.pro.checkCharAlready("客A"), 0) << "slots start unset";
  p.pro.resetCharAlready();
  EXPECT_EQ(p.pro.checkCharAlready("客A"), 3);
  p.play(1);
  p.sdm.changedStageStat(1, Tables::STEP_CLEAR);
  EXPECT_EQ(p.pro.checkCharAlready("客B"), 3) << "emptied by the selection";
  EXPECT_EQ(p.pro.checkCharAlready("客C"), 4);

  p.sdm.setStageSelectNo(1);  // a cleared stage keeps its state
  EXPECT_EQ(p.sdm.getStageStat(1), Tables::STEP_CLEAR);
  EXPECT_EQ(p.sdm.stageSelectNo(), 1);
  EXPECT_EQ(p.pro.checkCharAlready("客D"), 3);

  p.sdm.setStageSelectNo(4);  // release pending: entered
  EXPECT_EQ(p.sdm.getStageStat(4), Tables::STEP_TAIKI);
  EXPECT_EQ(p.sdm.stageSelectNo(), 4);
  EXPECT_EQ(p.sdm.lastStageNo(), 4);
  EXPECT_EQ(store.data["lastStageNo"].toInt(), 4);

  p.sdm.setStageSelectNo(20);  // locked: selected, state kept
  EXPECT_EQ(p.sdm.getStageStat(20), 0);
  EXPECT_EQ(p.sdm.stageSelectNo(), 20);
}

TEST_F(ProgressRelease, NextStage) {
  p.start();
  p.play(1);
  ASSERT_EQ(p.sdm.getStageStat(2), Tables::STEP_KAIHO_TAIKI);
  p.sdm.changedNextStage(1);
  EXPECT_EQ(p.sdm.getStageStat(1), Tables::STEP_CLEAR) << "its clear effect is skipped";
  EXPECT_EQ(p.sdm.getStageStat(2), Tables::STEP_TAIKI);
  EXPECT_EQ(p.sdm.stageSelectNo(), 2);
  EXPECT_EQ(p.sdm.lastStageNo(), 2);

  // On the last stage nothing happens.
  MemoryStore so;
  presetSave(so, range(1, 49, 5, {{kLast, 4}}));
  Progress q(so);
  q.start();
  q.sdm.setStageSelectNo(kLast);
  q.sdm.playLoop();
  q.sdm.changedNextStage(kLast);
  EXPECT_EQ(q.sdm.getStageStat(kLast), Tables::STEP_CLEAR_TAIKI);
  EXPECT_EQ(q.sdm.stageSelectNo(), kLast);
  EXPECT_FALSE(q.sdm.dirty());
}

// The small tests the screens may use, and the stock check.
TEST_F(ProgressRelease, StageTestsAndStockCheck) {
  presetSave(store, {{1, 5}, {2, 4}, {3, 3}, {4, 2}, {5, 1}});
  store.data["kaihoStageNoStocks"] = SaveArray{"52", "5", "51", "6"};
  p.start();
  struct Row {
    int stage;
    bool opened, cleared, isNew, shown;
  };
  const Row rows[] = {{1, true, true, false, true},  {2, true, false, false, true},
                      {3, true, false, false, true}, {4, true, false, true, true},
                      {5, false, false, true, true}, {6, false, false, false, false}};
  for (const Row& r : rows) {
    EXPECT_EQ(p.sdm.isStageOpened(r.stage), r.opened) << r.stage;
    EXPECT_EQ(p.sdm.isStageCleared(r.stage), r.cleared) << r.stage;
    EXPECT_EQ(p.sdm.isStageNew(r.stage), r.isNew) << r.stage;
    EXPECT_EQ(p.sdm.isStageSelectDisp(r.stage), r.shown) << r.stage;
  }
  EXPECT_TRUE(p.sdm.isNextStage(49));
  EXPECT_FALSE(p.sdm.isNextStage(kLast));

  EXPECT_FALSE(p.sdm.isStageKaihoTiming(4));
  EXPECT_TRUE(p.sdm.isStageKaihoTiming(5));
  EXPECT_EQ(p.sdm.getStageStat(5), Tables::STEP_NEW);
  EXPECT_EQ(p.sdm.lastStageNo(), 5);
  EXPECT_FALSE(p.sdm.isStageClearTiming(3));
  EXPECT_TRUE(p.sdm.isStageClearTiming(2));
  EXPECT_EQ(p.sdm.getStageStat(2), Tables::STEP_CLEAR);

  // Stage 5 is released, stage 6 is not; numbers beyond the table stay.
  p.sdm.stageStockCheck();
  EXPECT_EQ(p.sdm.releaseStock(), (std::vector<int>{52, 51, 6}));
}

}  // namespace
