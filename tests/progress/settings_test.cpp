// Hints, after-story flags, review prompts, settings, and when changes reach the store.

#include "progress_support.h"

namespace {

using namespace progress_test;

class ProgressSettings : public ::testing::Test {
 protected:
  MemoryStore store;
  // Members are built in declaration order, so the store has to stand above the model that is
  // constructed from it.
  Progress p{store};
};

TEST_F(ProgressSettings, HintStateAdvancesTwice) {
  p.start();
  // The model is asked by stage number, while the store's lists are indexed by save number.
  // BATTERY is stage 3 but sits in slot 5, so the two numbers must not be mixed up.
  constexpr int kStage = kBattery;  // save number 5
  EXPECT_EQ(p.sdm.getHintAnsStat(kStage), SaveDataManager::HINT_STAT_NONE);
  EXPECT_TRUE(p.sdm.changedHintAnsStat(kStage));
  EXPECT_EQ(element(store, "hintAnsStats", 5).toInt(), 1) << "written into the store's list at once";
  EXPECT_TRUE(p.sdm.changedHintAnsStat(kStage));
  // The state runs 0, 1, 2. A third call finds it at 2, answers false and leaves it there.
  EXPECT_FALSE(p.sdm.changedHintAnsStat(kStage));
  EXPECT_EQ(p.sdm.getHintAnsStat(kStage), SaveDataManager::HINT_STAT_ANSER);
  EXPECT_EQ(p.sdm.getHintAnsStat(kYoung), 0);
  p.sdm.playLoop();
  EXPECT_EQ(element(store, "hintAnsStats", 5).toInt(), 2);
}

TEST_F(ProgressSettings, AfterStorySendsOnce) {
  p.start();
  p.sdm.setAfterViewed(kBattery);
  // Writing back between the two calls clears the pending mark of the first, so the dirty check
  // below speaks for the second call alone.
  p.sdm.playLoop();
  p.sdm.setAfterViewed(kBattery);
  EXPECT_FALSE(p.sdm.dirty()) << "the second call changes nothing";
  EXPECT_EQ(p.count("AfterPart:3"), 1);
  EXPECT_EQ(p.sdm.getAfterViewed(kBattery), 1);
  EXPECT_EQ(element(store, "afterViewedStats", 5).toInt(), 1);
}

struct ReviewCase {
  const char* name;
  int cleared;  // stages 1..cleared at state 5
  int flag;     // stored reviewFlg
  bool reviewMode;
  bool second, first;  // answers, asked in the select screen's order
  int flagAfter;
};

TEST(ProgressReview, Timings) {
  const ReviewCase cases[] = {
      {"nine cleared", 9, 0, false, false, false, 0},
      {"ten cleared", 10, 0, false, false, true, 1},
      {"ten cleared, first given", 10, 1, false, false, false, 1},
      {"49 cleared, first given", 49, 1, false, false, false, 1},
      {"all cleared, first given", 50, 1, false, true, false, 2},
      {"all cleared, none given: only the second", 50, 0, false, true, false, 2},
      {"all cleared, both given", 50, 2, false, false, false, 2},
      {"store-review mode", 50, 0, true, false, false, 0},
  };
  for (const ReviewCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryStore so;
    presetSave(so, range(1, c.cleared, 5));
    // Stored as text because that is how a plain number comes back after a restart.
    so.data["reviewFlg"] = std::to_string(c.flag);
    Progress p(so);
    p.reviewMode = c.reviewMode;
    p.start();
    // Flushes whatever start-up left pending, so that dirty() below can be raised by nothing but
    // the two review questions.
    p.sdm.playLoop();
    // The order matters. With 50 cleared and flag 0, the second question answers true and moves
    // the flag straight to 2, and the first question then answers false.
    EXPECT_EQ(p.sdm.getReviewSecondTiming(), c.second);
    EXPECT_EQ(p.sdm.getReviewFirstTiming(), c.first);
    EXPECT_EQ(p.sdm.reviewFlg(), c.flagAfter);
    // A question that answers true also moves the flag, and that alone needs saving: ten cleared
    // goes from 0 to 1 and is dirty, nine cleared stays at 0 and is not.
    EXPECT_EQ(p.sdm.dirty(), c.flagAfter != c.flag);
    EXPECT_FALSE(p.sdm.getReviewSecondTiming()) << "once only";
    EXPECT_FALSE(p.sdm.getReviewFirstTiming()) << "once only";
    p.sdm.playLoop();
    EXPECT_EQ(so.data["reviewFlg"].toInt(), c.flagAfter);
  }
}

TEST_F(ProgressSettings, TestAdSwitchFlipsAndFlushes) {
  p.start();
  // Start-up flushes too, so the test counts from here.
  const int flushes = store.flushes;
  // The argument is the current value and the opposite gets stored: 0 stores 1, 1 stores 0. The
  // matching "skip" call carries the new value.
  p.sdm.changeTestAd(0);
  EXPECT_EQ(store.data["isNoAd"].toInt(), 1);
  p.sdm.changeTestAd(1);
  EXPECT_EQ(store.data["isNoAd"].toInt(), 0);
  p.sdm.changeTestAd(store.data["isNoAd"].toInt());
  EXPECT_EQ(store.data["isNoAd"].toInt(), 1);
  EXPECT_EQ(store.flushes - flushes, 3);
  EXPECT_EQ(p.calls, (std::vector<std::string>{"volOnBGM", "volOnSE", "skip:1", "skip:0", "skip:1"}));
}

TEST_F(ProgressSettings, TextSpeedFlushesAndDrivesTheConversationWait) {
  p.start();
  const int flushes = store.flushes;
  const struct {
    int set, stored, wait;
  } rows[] = {{1, 1, 2}, {2, 2, 1}, {3, 3, 0}, {9, 3, 0}, {0, 1, 2}};
  // The speed is held in 1 to 3 and the wait is 3 minus it: 9 is stored as 3 and waits 0, 0 is
  // stored as 1 and waits 2. This differs from loading, where a stored 0 reads as the normal speed
  // 2.
  for (const auto& r : rows) {
    p.sdm.changeWriteSpeedStat(r.set);
    EXPECT_EQ(p.sdm.writeSpeedStat(), r.stored) << r.set;
    EXPECT_EQ(store.data["writeSpeedStat"].toInt(), r.stored) << r.set;
    EXPECT_EQ(p.tables.getWriteSpeed(), r.wait) << r.set;
  }
  // Five calls give five flushes, even though setting 9 after 3 leaves the stored value unchanged.
  EXPECT_EQ(store.flushes - flushes, 5);
  EXPECT_FALSE(p.sdm.dirty());
}

TEST(ProgressSound, StoredSwitchesAreAppliedAtStart) {
  const struct {
    const char* bgm;
    const char* se;
    std::vector<std::string> calls;
  } rows[] = {{"1", "1", {"volOnBGM", "volOnSE"}},
              {"0", "1", {"volOffBGM", "volOnSE"}},
              {"1", "0", {"volOnBGM", "volOffSE"}},
              {"2", "x", {"volOffSE"}}};  // 2 is neither; unreadable reads as 0
  for (const auto& r : rows) {
    MemoryStore so;
    presetSave(so, {});
    so.data["soundBgmStat"] = r.bgm;
    so.data["soundSeStat"] = r.se;
    Progress p(so);
    p.start();
    EXPECT_EQ(p.calls, r.calls) << r.bgm << " " << r.se;
  }
}

TEST_F(ProgressSettings, SoundSwitchesFlip) {
  p.start();
  // Drops the two volume calls made by start-up, leaving just those of the switches.
  p.calls.clear();
  p.sdm.changeSoundBgmStat();
  EXPECT_EQ(p.sdm.soundBgmStat(), 0);
  EXPECT_EQ(store.data["soundBgmStat"].toInt(), 0);
  p.sdm.changeSoundSeStat();
  p.sdm.changeSoundSeStat();
  EXPECT_EQ(p.sdm.soundSeStat(), 1);
  EXPECT_EQ(p.calls, (std::vector<std::string>{"volOffBGM", "volOffSE", "volOnSE"}));
}

// All changes of a frame reach the store in one flush at the next playLoop; a frame without
// changes flushes nothing.
TEST_F(ProgressSettings, ChangesWaitForTheNextPlayLoop) {
  p.start();
  const int flushes = store.flushes;
  // The first clear of stage 1 also ends the tutorial and releases further stages, among them
  // stage 3, which is slot 5 in the checks below.
  p.play(1);
  p.sdm.changedHintAnsStat(1);
  p.sdm.setAfterViewed(1);
  p.sdm.changedStageStat(2, Tables::STEP_TAIKI);
  EXPECT_EQ(store.flushes, flushes);
  EXPECT_EQ(element(store, "stageStats", 1).toInt(), Tables::STEP_NEW) << "not yet copied";
  p.sdm.playLoop();
  EXPECT_EQ(store.flushes, flushes + 1);
  EXPECT_EQ(element(store, "stageStats", 1).toInt(), Tables::STEP_CLEAR_TAIKI);
  EXPECT_EQ(element(store, "stageStats", 2).toInt(), Tables::STEP_TAIKI);
  EXPECT_EQ(element(store, "stageStats", 5).toInt(), Tables::STEP_KAIHO_TAIKI);
  EXPECT_EQ(store.data["tutorialFlg"].toInt(), 1);
  p.sdm.playLoop();
  EXPECT_EQ(store.flushes, flushes + 1);
  // The state stays where it was, but the call still marks the model as changed, hence the extra
  // flush.
  p.sdm.changedStageStat(2, Tables::STEP_MIKAIHO);  // refused, written all the same
  p.sdm.playLoop();
  EXPECT_EQ(store.flushes, flushes + 2);
  EXPECT_EQ(p.sdm.getStageStat(2), Tables::STEP_TAIKI);
}

}  // namespace
