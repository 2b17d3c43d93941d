// Lookups of Tables over the fixture files.
#include <gtest/gtest.h>

#include "save/Tables.h"
#include "save/TextManager.h"
#include "support.h"

using tables_test::LogCapture;
using tables_test::TempDir;

namespace {

constexpr int kTutorial = 1;
constexpr int kUmbrella = 2;
constexpr int kBattery = 3;  // no scenario block of its own
constexpr int kDream = 4;

class TablesTest : public testing::Test {
 protected:
  TablesTest() : tm_(tables_test::kFixtureDir) {
    tm_.addFile("stageData.txt");
    tm_.addFile("scenarioData.txt");
    tm_.addFile("itemData.txt");
    tables_.setTextManager(&tm_);
  }

  TextManager tm_;
  Tables tables_;
};

const ScenarioRow kHeader{"タグ", "名前", "本文"};
const ScenarioRow kEndRow{"+", "+", "+"};

}  // namespace

TEST_F(TablesTest, StageTable) {
  ASSERT_TRUE(tm_.allLoaded());
  EXPECT_EQ(tables_.stageNum(), 4);
  EXPECT_EQ(tables_.getSaveKanriNo(kTutorial), 1);
  EXPECT_EQ(tables_.getSaveKanriNo(kBattery), 4);
  EXPECT_EQ(tables_.getSaveKanriNo(kDream), 3);
  EXPECT_EQ(tables_.getStageTag(kUmbrella), "UMBRELLA");
  EXPECT_EQ(tables_.getStageTitle(kDream), "夢の続き");
  EXPECT_EQ(tables_.getStageWeather(kUmbrella), 3);
  EXPECT_EQ(tables_.getStageTagToNo("DREAM"), kDream);
  EXPECT_EQ(tables_.getStageTagToNo("dream"), 0);
  EXPECT_EQ(tables_.getStageTagToNo("ステージタグ"), 0);  // the header never matches
}

// Stage numbers outside 1 to stageNum read as empty, never out of bounds.
TEST_F(TablesTest, StageLookupsOutsideTheTable) {
  for (int stageNo : {0, -1, 5, 1000}) {
    EXPECT_EQ(tables_.getSaveKanriNo(stageNo), 0) << stageNo;
    EXPECT_EQ(tables_.getStageTag(stageNo), "") << stageNo;
    EXPECT_EQ(tables_.getStageTitle(stageNo), "") << stageNo;
    EXPECT_EQ(tables_.getStageWeather(stageNo), 0) << stageNo;
    // No tag, so the first block serves, as for a tag without a block.
    EXPECT_EQ(tables_.getStageScenario(stageNo), tables_.getStageScenario(kTutorial)) << stageNo;
  }
}

TEST(TablesShortRows, MissingCellsReadEmpty) {
  TempDir dir;
  // Row 2 lost its title to an empty cell; row 3 has only its save number.
  dir.write("stageData.txt", "no\ttag\ttitle\tweather\n1\tA\tタイトル\t2\n2\tB\t\t1\n3\n");
  dir.write("scenarioData.txt", "タグ\t名前\t本文\nA\t+\n");  // short tag row, no end row
  TextManager tm(dir.path());
  tm.addFile("stageData.txt");
  tm.addFile("scenarioData.txt");
  Tables t;
  t.setTextManager(&tm);
  EXPECT_EQ(t.stageNum(), 3);
  EXPECT_EQ(t.getStageTag(2), "B");
  EXPECT_EQ(t.getStageTitle(2), "");
  EXPECT_EQ(t.getStageWeather(2), 0);
  EXPECT_EQ(t.getSaveKanriNo(3), 3);
  EXPECT_EQ(t.getStageTag(3), "");
  const std::vector<ScenarioRow> expected = {kHeader, {"A", "+", ""}};
  EXPECT_EQ(t.getStageScenario(1), expected);
  // Stage 3 has no tag; an empty tag must not match the missing cells of the tag row.
  EXPECT_EQ(t.getStageScenario(3), expected);
}

TEST_F(TablesTest, ScenarioOfAStageRunsFromHeaderToEndRow) {
  const std::vector<ScenarioRow> dream = tables_.getStageScenario(kDream);
  ASSERT_EQ(dream.size(), 15u);
  EXPECT_EQ(dream.front(), kHeader);
  EXPECT_EQ(dream[1], (ScenarioRow{"DREAM", "+", "+"}));
  EXPECT_EQ(dream[2], (ScenarioRow{"scenario_1,fade_disp_1_2", "ミルテ堂", "夢の話ですか"}));
  EXPECT_EQ(dream[10], (ScenarioRow{"scenario_2", "青年", "ありがとう＠また来ます"}));
  EXPECT_EQ(dream.back(), kEndRow);

  for (int stageNo = 1; stageNo <= tables_.stageNum(); ++stageNo) {
    const auto rows = tables_.getStageScenario(stageNo);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows.front(), kHeader);
    EXPECT_EQ(rows.back(), kEndRow);
  }
}

// UMBRELLA stands in two blocks; the rightmost one serves it.
TEST_F(TablesTest, RightmostDuplicateTagWins) {
  const auto rows = tables_.getStageScenario(kUmbrella);
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[2], (ScenarioRow{"scenario_1", "ミルテ堂", "雨ですね"}));
  EXPECT_EQ(rows.size(), 10u);
  // The stale block on the left holds cm_start and talk_1_5; neither counts.
  EXPECT_FALSE(tables_.isCmCheck(kUmbrella));
  EXPECT_EQ(tables_.isTalkNumCheck(kUmbrella, 1), 1);
}

TEST_F(TablesTest, TagWithoutBlockUsesFirstBlock) {
  const auto rows = tables_.getStageScenario(kBattery);
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[1], (ScenarioRow{"TUTORIAL", "+", "+"}));
}

TEST_F(TablesTest, BlockTests) {
  struct Case {
    int stageNo;
    bool cm;
    bool after;
    int talks1;
    int talks2;
  };
  const Case cases[] = {
      {kTutorial, false, false, 1, 0},
      {kUmbrella, false, false, 1, 3},
      {kBattery, false, false, 1, 0},
      // Talks 2 and 4 of client 1, with gaps: the highest present wins.
      {kDream, true, true, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stageNo);
    EXPECT_EQ(tables_.isCmCheck(c.stageNo), c.cm);
    EXPECT_EQ(tables_.isScenario3Check(c.stageNo), c.after);
    EXPECT_EQ(tables_.isTalkNumCheck(c.stageNo, 1), c.talks1);
    EXPECT_EQ(tables_.isTalkNumCheck(c.stageNo, 2), c.talks2);
  }
}

TEST_F(TablesTest, ItemNames) {
  struct Case {
    const char* tag;
    int itemNo;
    const char* name;
  };
  const Case cases[] = {
      {"DREAM", 1, "枕"},  // first of two matching rows
      {"DREAM", 2, ""},          {"DREAM", 0, ""},       {"DREAM", 6, ""},
      {"DREAM", -1, ""},         {"UMBRELLA", 3, "折れた傘"}, {"TUTORIAL", 1, "小さな鍵"},
      {"UMBRELLA", 5, "祖父の手紙"},  // the highest item number
      {"ステージタグ", 1, ""},   {"NOPE", 1, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tables_.getItemName(c.tag, c.itemNo), c.name) << c.tag << " " << c.itemNo;
  }
}

TEST_F(TablesTest, ItemNumberOutOfRangeParsesNothing) {
  EXPECT_EQ(tables_.getItemName("DREAM", 0), "");
  EXPECT_EQ(tables_.getItemName("DREAM", 6), "");
  EXPECT_FALSE(tables_.itemParsed());
  EXPECT_EQ(tables_.getItemName("DREAM", 1), "枕");
  EXPECT_TRUE(tables_.itemParsed());
}

TEST(TablesFixed, CharColors) {
  Tables t;
  EXPECT_EQ(t.getCharColor(0), "#f2ebde");
  EXPECT_EQ(t.getCharColor(1), "#005752");
  EXPECT_EQ(t.getCharColor(6), "#834e00");
  EXPECT_EQ(t.getCharColor(-1), "#f2ebde");
  EXPECT_EQ(t.getCharColor(7), "#f2ebde");
}

TEST(TablesFixed, WriteSpeedFollowsSetting) {
  struct Case {
    int setting;
    int wait;
  };
  const Case cases[] = {{1, 2}, {2, 1}, {3, 0}, {0, 1}, {4, 1}, {-1, 1}};
  for (const Case& c : cases) {
    Tables t;
    t.setProgressLink({nullptr, [&] { return c.setting; }});
    EXPECT_EQ(t.getWriteSpeed(), c.wait) << c.setting;
  }
  Tables unlinked;
  EXPECT_EQ(unlinked.getWriteSpeed(), 1);
}

// The first parse of the stage table hands over to the progress model, which reads the stage
// table back. The parse happens once; the callback sees the whole table.
TEST_F(TablesTest, FirstStageParseCallsProgressOnceAndServesItsCallbacks) {
  int calls = 0;
  int depth = 0;
  int maxDepth = 0;
  std::vector<int> saveNos;
  tables_.setProgressLink({[&] {
                             ++calls;
                             ++depth;
                             maxDepth = std::max(maxDepth, depth);
                             if (depth == 1) {
                               const int n = tables_.stageNum();
                               for (int s = 1; s <= n; ++s)
                                 saveNos.push_back(tables_.getSaveKanriNo(s));
                             }
                             --depth;
                           },
                           nullptr});
  EXPECT_FALSE(tables_.stageParsed());
  EXPECT_EQ(tables_.getStageTag(kDream), "DREAM");
  EXPECT_TRUE(tables_.stageParsed());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(maxDepth, 1);
  EXPECT_EQ(saveNos, (std::vector<int>{1, 2, 4, 3}));

  tables_.stageNum();
  tables_.getStageScenario(kDream);
  EXPECT_EQ(calls, 1);
}

TEST(TablesMissingData, LookupBeforeLoadIsReportedAndSetsUpNoProgress) {
  TempDir dir;
  dir.write("stageData.txt", "ステージ管理番号\tステージタグ\tタイトル\t天気\n");  // header only
  TextManager tm(dir.path());
  LogCapture log;
  tm.addFile("stageData.txt");
  int calls = 0;
  Tables t;
  t.setTextManager(&tm);
  t.setProgressLink({[&] { ++calls; }, nullptr});
  EXPECT_EQ(t.stageNum(), 0);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(log.contains("[Tables] <ERROR> loadStageData() @ "));

  // Scenario file never added.
  EXPECT_TRUE(t.getStageScenario(1).empty());
  EXPECT_TRUE(log.contains("[Tables] <ERROR> loadScenarioData() @ "));
  EXPECT_TRUE(log.contains("scenarioData.txt"));

  Tables noManager;
  EXPECT_EQ(noManager.getItemName("A", 1), "");
  EXPECT_TRUE(log.contains("[Tables] <ERROR> loadItemData() @ TextManager"));
}
