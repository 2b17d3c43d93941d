// Start-up of the progress model: the repair of the release count, stages new to a save, values
// read back from the store, and the link with the first parse of the stage table.

#include "progress_support.h"
#include "support/log_capture.h"

namespace {

using namespace progress_test;

struct RepairCase {
  const char* name;
  std::map<int, int> states;      // stored, by stage number; others 0
  std::vector<int> newStages;     // stages the save has never set up
  SaveArray stock;                // stored release stock
  std::map<int, int> changed;     // states after start-up that differ from `states`
  std::vector<int> expectStock;
};

TEST(ProgressRepair, Cases) {
  const std::vector<RepairCase> cases = {
      {"two uncleared, stock empty: the first locked stage opens",
       {{1, 5}, {2, 3}, {3, 3}}, {}, {}, {{4, 1}}, {}},
      {"three uncleared: nothing", {{1, 5}, {2, 3}, {3, 1}, {4, 2}}, {}, {}, {}, {}},
      {"two uncleared and an owed release: nothing", {{1, 5}, {2, 3}, {3, 3}}, {}, {"51"}, {}, {51}},
      {"tutorial not cleared: no repair", {{1, 3}}, {}, {}, {}, {}},
      {"tutorial cleared and nothing released: three open", {{1, 5}}, {}, {},
       {{2, 1}, {3, 1}, {4, 1}}, {}},
      {"cleared stages are passed over", {{1, 5}, {3, 5}, {4, 3}}, {}, {}, {{2, 1}, {5, 1}}, {}},
      {"the last stage waits for the 49: owed releases instead", range(1, 48, 5, {{49, 3}}), {}, {},
       {}, {51, 52, 53}},
      {"the 49 cleared: the last stage opens, the rest is owed", range(1, 49, 5), {}, {},
       {{50, 1}}, {51, 52}},
      {"everything released: the stock is topped up to three", range(1, 49, 5, {{50, 3}}), {}, {"52"},
       {}, {52, 51, 53}},
      {"a damaged stock is cleaned", {{1, 5}, {2, 3}}, {}, {"52", "52", "x", "0", "51", "-4"}, {},
       {52, 51}},
      {"a stage new to the save opens through the stock", range(1, 38, 5, {{39, 3}, {40, 3}}),
       {41, 42, 43, 44, 45, 46, 47, 48, 49, 50}, {}, {{41, 1}}, {}},
      {"an owed release goes to a stage new to the save", range(1, 38, 5, {{39, 3}, {40, 3}}),
       {41, 42, 43, 44, 45, 46, 47, 48, 49, 50}, {"41"}, {{41, 1}}, {}},
      {"new stages beyond the quota stay locked", range(1, 45, 5),
       {46, 47, 48, 49, 50}, {}, {{46, 1}, {47, 1}, {48, 1}}, {}},
  };
  for (const RepairCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryStore so;
    presetSave(so, c.states, c.newStages);
    so.data["kaihoStageNoStocks"] = c.stock;
    Progress p(so);
    p.start();
    for (int s = 1; s <= kStages; ++s) {
      int want = 0;
      if (auto it = c.states.find(s); it != c.states.end()) want = it->second;
      if (auto it = c.changed.find(s); it != c.changed.end()) want = it->second;
      EXPECT_EQ(p.sdm.getStageStat(s), want) << "stage " << s;
    }
    EXPECT_EQ(p.sdm.releaseStock(), c.expectStock);
    for (int s : c.newStages) {
      EXPECT_EQ(element(so, "initDataStats", kSaveNo[static_cast<size_t>(s)]).toInt(), 1) << s;
    }
  }
}

// Values the store gives back after a restart are texts, and a damaged file may hold anything:
// every read converts without throwing and keeps the value in its range.
struct ReadCase {
  const char* name;
  const char* key;
  int index;  // list slot (a save number), or -1 for a plain value
  SaveValue stored;
  int (*read)(SaveDataManager&);
  int expected;
};

int stage10(SaveDataManager& m) { return m.getStageStat(10); }  // save number 40
int hint10(SaveDataManager& m) { return m.getHintAnsStat(10); }
int after10(SaveDataManager& m) { return m.getAfterViewed(10); }
int speed(SaveDataManager& m) { return m.writeSpeedStat(); }
int last(SaveDataManager& m) { return m.lastStageNo(); }
int review(SaveDataManager& m) { return m.reviewFlg(); }

TEST(ProgressReadBack, ValuesAreParsedAndHeldInRange) {
  testsupport::LogCapture logs;
  const std::vector<ReadCase> cases = {
      {"state as text", "stageStats", 40, "3", stage10, 3},
      {"state above 5", "stageStats", 40, "9", stage10, 5},
      {"state far above 5", "stageStats", 40, "1e12", stage10, 5},
      {"negative state", "stageStats", 40, "-2", stage10, 0},
      {"state with a fraction", "stageStats", 40, "3.7", stage10, 3},
      {"state not a number", "stageStats", 40, "abc", stage10, 0},
      {"state empty (never written)", "stageStats", 40, "", stage10, 0},
      {"state null", "stageStats", 40, "null", stage10, 0},
      {"state boolean", "stageStats", 40, true, stage10, 1},
      {"list too short", "stageStats", -1, SaveArray{"5", "5"}, stage10, 0},
      {"list not a list", "stageStats", -1, "5", stage10, 0},
      {"hint above 2", "hintAnsStats", 40, "7", hint10, 2},
      {"hint negative", "hintAnsStats", 40, "-1", hint10, 0},
      {"hint as text", "hintAnsStats", 40, "1", hint10, 1},
      {"after-story flag above 1", "afterViewedStats", 40, "3", after10, 1},
      {"text speed as text", "writeSpeedStat", -1, "3", speed, 3},
      {"text speed above 3", "writeSpeedStat", -1, "7", speed, 3},
      {"text speed 0", "writeSpeedStat", -1, "0", speed, 2},
      {"text speed negative", "writeSpeedStat", -1, "-1", speed, 2},
      {"text speed not a number", "writeSpeedStat", -1, "fast", speed, 2},
      {"text speed with a fraction", "writeSpeedStat", -1, "1.5", speed, 1},
      {"text speed missing", "writeSpeedStat", -1, SaveValue(), speed, 2},
      {"last stage as text", "lastStageNo", -1, "12", last, 12},
      {"last stage beyond the table", "lastStageNo", -1, "77", last, 50},
      {"last stage far beyond", "lastStageNo", -1, "1e12", last, 50},
      {"last stage negative", "lastStageNo", -1, "-3", last, 1},
      {"last stage not a number", "lastStageNo", -1, "abc", last, 1},
      {"review flag above 2", "reviewFlg", -1, "5", review, 2},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryStore so;
    presetSave(so, {});
    if (c.index >= 0) {
      putElement(so, c.key, c.index, c.stored);
    } else if (c.stored.isUndefined()) {
      so.data.erase(c.key);
    } else {
      so.data[c.key] = c.stored;
    }
    Progress p(so);
    p.start();
    EXPECT_EQ(c.read(p.sdm), c.expected);
    // The next write-back puts a sound list in place of whatever was there.
    p.sdm.changedStageStat(10, 1);
    p.sdm.playLoop();
    EXPECT_TRUE(so.data["stageStats"].isArray());
  }
}

TEST(ProgressReadBack, ClampedValuesAreLoggedAndWrittenBackInRange) {
  testsupport::LogCapture logs;
  MemoryStore so;
  presetSave(so, {});
  putElement(so, "stageStats", 40, "9");
  so.data["writeSpeedStat"] = "7";
  Progress p(so);
  p.start();
  EXPECT_TRUE(logs.contains("[SaveDataManager] <WARNING> createSaveData() @ writeSpeedStat"));
  EXPECT_TRUE(logs.contains("[SaveDataManager] <WARNING> addToPlayData() @"));
  p.sdm.changedStageStat(1, 3);
  p.sdm.playLoop();
  EXPECT_EQ(element(so, "stageStats", 40), SaveValue(5));
}

// The first parse of the stage table calls addToPlayData, which calls back into the table.
class ProgressLink : public ::testing::Test {
 protected:
  ProgressLink() {
    // Count the calls that reach the model through the table's link.
    p.tables.setProgressLink({[this] {
                                ++linkCalls;
                                p.sdm.addToPlayData();
                              },
                              [this] { return p.sdm.writeSpeedStat(); }});
    p.sdm.createSaveData();
    flushesBefore = store.flushes;
  }
  MemoryStore store;
  Progress p{store};
  int linkCalls = 0;
  int flushesBefore = 0;
};

TEST_F(ProgressLink, FirstLookupSetsUpOnce) {
  EXPECT_FALSE(p.tables.stageParsed());
  EXPECT_EQ(p.tables.getStageTag(3), "BATTERY");
  EXPECT_EQ(linkCalls, 1);
  EXPECT_TRUE(p.sdm.stagesReady());
  EXPECT_EQ(store.flushes - flushesBefore, 1) << "one set-up, one flush";
  p.sdm.addToPlayData();
  p.tables.stageNum();
  EXPECT_EQ(linkCalls, 1);
  EXPECT_EQ(store.flushes - flushesBefore, 1);
  EXPECT_EQ(p.sdm.getStageStat(1), Tables::STEP_NEW);
}

// Called before any lookup, addToPlayData itself starts the parse; the call that comes back
// through the link finds the set-up under way and returns.
TEST_F(ProgressLink, DirectCallStartsTheParseOnceAndIsNotReentered) {
  p.sdm.addToPlayData();
  EXPECT_TRUE(p.tables.stageParsed());
  EXPECT_EQ(linkCalls, 1);
  EXPECT_EQ(p.sdm.stageMax(), kStages);
  EXPECT_EQ(store.flushes - flushesBefore, 1);
  EXPECT_EQ(p.sdm.getStageStat(1), Tables::STEP_NEW);
}

// A stage query before the table is parsed parses it first and answers from the set-up lists.
TEST_F(ProgressLink, StageQueryBeforeTheParseSeesTheSetUp) {
  EXPECT_EQ(p.sdm.getStageStat(1), Tables::STEP_NEW);
  EXPECT_EQ(linkCalls, 1);
  EXPECT_EQ(p.tables.getWriteSpeed(), 1) << "normal speed through the link";
}

// Without stage data nothing is set up, and a write-back leaves the stored progress alone.
TEST(ProgressWithoutStages, StoredProgressIsNotOverwritten) {
  for (const bool withTables : {false, true}) {
    SCOPED_TRACE(withTables ? "empty stage table" : "no tables yet");
    testsupport::LogCapture logs;
    TempDir empty;
    MemoryStore so;
    presetSave(so, {{1, 5}, {2, 3}});
    const SaveValue before = so.data["stageStats"];
    Pro pro(640, 1120);
    TextManager tm(empty.path());
    tm.addFile("stageData.txt");
    Tables tables;
    tables.setTextManager(&tm);
    SaveDataManager sdm(so, &pro);
    if (withTables) sdm.setTables(&tables);
    sdm.createSaveData();
    sdm.addToPlayData();
    EXPECT_FALSE(sdm.stagesReady());
    EXPECT_EQ(sdm.getStageStat(1), 0);
    sdm.changedStageStat(2, 4);
    sdm.setStageSelectNo(2);
    sdm.playLoop();
    EXPECT_EQ(so.data["stageStats"], before);
    EXPECT_FALSE(logs.lines.empty());
  }
}

}  // namespace
