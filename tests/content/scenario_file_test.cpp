// The conversation script: the committed file is the join of its per-stage sources, the game can
// read it, and every stage's block is one the conversation driver can play.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "content_files.h"
#include "tools/tool_scenario_join.h"

namespace content {
namespace {

// The texts are loaded once for the suite and only read by the tests, so no test depends on
// another having run. The checker tests further down use their own small block and need no file.
class ScenarioFile : public ::testing::Test {
 protected:
  // gtest calls this before the suite's first test, which spares every test from parsing the large
  // script again. The item table is kept too, because rulesFor needs it.
  static void SetUpTestSuite() {
    fileText_ = new std::string(readFile(textfileDir() / "scenarioData.txt"));
    table_ = new Table(readGameTable(*fileText_));
    items_ = new Table(readGameTable(readFile(textfileDir() / "itemData.txt")));
  }
  static void TearDownTestSuite() {
    delete fileText_;
    delete table_;
    delete items_;
  }

  // The stage's rows as the game's scenario lookup takes them: the last column of the tag row
  // that holds the tag, down to the first row whose three cells are "+".
  static Table blockOf(const std::string& tag) {
    const Table& t = *table_;
    std::size_t column = 0;
    // There is no break on a match, which is what makes the last matching column win. A tag that
    // is not in the row leaves column at 0, the first block;
    // BlocksStandInSaveNumberOrderOncePerTag is the test that notices such a tag.
    for (std::size_t c = 0; c < t[1].size(); ++c) {
      if (t[1][c] == tag) column = c;
    }
    Table rows;
    for (const Row& row : t) {
      // This needs at least column + 3 cells in the row. EveryLineKeepsAllCellsWhenTheGameReadsIt
      // checks the width that guarantees it.
      Row triple(row.begin() + static_cast<std::ptrdiff_t>(column),
                 row.begin() + static_cast<std::ptrdiff_t>(column + 3));
      rows.push_back(triple);
      // The end row is pushed before the loop stops, since checkBlock expects it as the last row.
      // Without one, the block runs on to the end of the table.
      if (triple == Row{"+", "+", "+"}) break;
    }
    return rows;
  }

  static std::string* fileText_;
  static Table* table_;
  static Table* items_;
};

std::string* ScenarioFile::fileText_ = nullptr;
Table* ScenarioFile::table_ = nullptr;
Table* ScenarioFile::items_ = nullptr;

TEST_F(ScenarioFile, IsTheJoinOfItsSources) {
  std::string joined;
  std::string error;
  ASSERT_TRUE(scenario_tool::joinScenarioFiles(textfileDir() / "stageData.txt",
                                               textfileDir() / "scenario", joined, error))
      << error;
  // Comparing inside EXPECT_TRUE keeps a mismatch down to the hint below; EXPECT_EQ would print
  // both texts.
  EXPECT_TRUE(joined == *fileText_)
      << "scenarioData.txt is stale: run build/debug/tools/tool_scenario_join from the repo root";
}

// Comparing whole sets catches both directions: a stage without a source, and a leftover file that
// belongs to no stage. Directory order is unspecified, and the sets make it irrelevant.
TEST_F(ScenarioFile, HasOneSourcePerStageAndNoOther) {
  std::set<std::string> expected;
  for (const StageFact& fact : stageFacts()) {
    expected.insert(scenario_tool::sourceFileName(fact.stageNo, fact.tag));
  }
  std::set<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(textfileDir() / "scenario")) {
    found.insert(entry.path().filename().string());
  }
  EXPECT_EQ(found, expected);
}

TEST_F(ScenarioFile, EveryLineKeepsAllCellsWhenTheGameReadsIt) {
  const Table& t = *table_;
  // An empty line would end the table early and an empty cell would cut its row short.
  EXPECT_EQ(t.size(), scenario_tool::splitTsv(*fileText_).size());
  // 150 cells are 50 blocks of three. A row whose eighth cell is empty would read as 7 cells. The
  // assertion is fatal because the loop below indexes up to column 149.
  for (std::size_t r = 0; r < t.size(); ++r) {
    ASSERT_EQ(t[r].size(), 150u) << "row " << r;
  }
  // c is the first column of a block: 0, 3, and so on to 147. In the tag row that column holds the
  // tag itself, so just the two cells after it must be "+".
  for (std::size_t c = 0; c < 150; c += 3) {
    EXPECT_EQ((Row{t[0][c], t[0][c + 1], t[0][c + 2]}), (Row{"タグ", "名前", "本文"}));
    EXPECT_EQ(t[1][c + 1], "+");
    EXPECT_EQ(t[1][c + 2], "+");
  }
}

TEST_F(ScenarioFile, BlocksStandInSaveNumberOrderOncePerTag) {
  // A copy is sorted, so the list that other tests walk in play order stays as it is.
  std::vector<StageFact> bySave = stageFacts();
  std::sort(bySave.begin(), bySave.end(),
            [](const StageFact& a, const StageFact& b) { return a.saveNo < b.saveNo; });
  const Row& tags = (*table_)[1];
  for (std::size_t b = 0; b < bySave.size(); ++b) {
    // Block b starts at column 3b, so the stage with the third lowest save number (b = 2) must
    // have its tag in column 6.
    EXPECT_EQ(tags[b * 3], bySave[b].tag) << "block " << b;
  }
}

TEST_F(ScenarioFile, EveryBlockIsPlayable) {
  for (const StageFact& fact : stageFacts()) {
    // The rules differ per stage, so they are built from the tag and the item table. Each problem
    // becomes a failure of its own that does not stop the loop, and one run reports the faults of
    // all blocks.
    const std::vector<std::string> problems = checkBlock(rulesFor(fact.tag, *items_), blockOf(fact.tag));
    for (const std::string& p : problems) ADD_FAILURE() << p;
  }
}

// The checker itself: a small block that passes, and one fault at a time that it must name.
Table goodBlock() {
  // The fault cases address these rows by index, so a row added or moved here shifts their
  // targets. Row 2 opens the first segment, 4 is the client talk, 5 the item, 6 the line after it,
  // 8 the interlude, 10 the closing conversation, 11 the exit, 13 the after-story and 15 the end
  // row.
  return {{"タグ", "名前", "本文"},
          {"TEST", "+", "+"},
          {"scenario_1", "ミルテ堂", "いらっしゃいませ。"},
          {"end", "+", "+"},
          {"talk_1_1,impWord_鍵", "客", "鍵をどうぞ。"},
          {"item_1", "ミルテ堂", "鍵を受け取った。"},
          {"+", "客", "使ってください。"},
          {"end", "+", "+"},
          {"cm_start", "ミルテ堂", "開きました。"},
          {"end", "+", "+"},
          {"scenario_2,fade_disp_1_3", "客", "ありがとう。"},
          {"client_exit", "ミルテ堂", "行ってしまいましたね。"},
          {"end", "+", "+"},
          {"scenario_3,SE_PAPER", "客", "その後の話。"},
          {"end", "+", "+"},
          {"+", "+", "+"}};
}

// The remaining rules keep their defaults: four poses for client 1, no client 2, and both
// interlude and after-story present. That is why goodBlock has "cm_start" and "scenario_3"
// segments.
StageRules goodRules() {
  StageRules rules;
  rules.tag = "TEST";
  rules.items = {1};
  return rules;
}

struct FaultCase {
  // The name becomes part of the gtest test name, so it must be unique and made of letters and
  // digits.
  const char* name;
  std::function<void(Table&)> spoil;
  const char* expected;  // part of the message the checker must give
};

// gtest finds this overload by argument-dependent lookup and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const FaultCase& fault, std::ostream* os) { *os << fault.name; }

class BlockChecker : public ::testing::TestWithParam<FaultCase> {};

// The suite has its own name because gtest does not let TEST and TEST_P share one. If this test
// fails, the fault cases prove little, since their messages may come from the base block.
TEST(BlockCheckerBase, AcceptsTheGoodBlock) {
  EXPECT_EQ(checkBlock(goodRules(), goodBlock()), std::vector<std::string>{});
}

TEST_P(BlockChecker, NamesTheFault) {
  Table rows = goodBlock();
  GetParam().spoil(rows);
  const std::vector<std::string> problems = checkBlock(goodRules(), rows);
  // One edit can break several rules at once, so the expected text needs to appear in just one of
  // the messages.
  const bool named = std::any_of(problems.begin(), problems.end(), [](const std::string& p) {
    return p.find(GetParam().expected) != std::string::npos;
  });
  EXPECT_TRUE(named) << "expected \"" << GetParam().expected << "\" among "
                     << ::testing::PrintToString(problems);
}

// Each case edits a fresh goodBlock, and the edit should leave the rest well formed.
// MissingInterlude, for example, erases rows 8 and 9 together so that no stray "end" remains, and
// TextTooLong uses 61 characters, one above kMaxTextChars.
std::vector<FaultCase> faultCases() {
  return {FaultCase{"UnclosedSegment", [](Table& t) { t.erase(t.begin() + 14); }, "has no \"end\" row"},
        FaultCase{"EndWithOtherTags", [](Table& t) { t[3][0] = "end,SE_BUTTON"; },
                  "does not end a segment"},
        FaultCase{"RowOutsideSegments",
                  [](Table& t) { t.insert(t.begin() + 4, Row{"+", "客", "ひとりごと。"}); },
                  "row outside any segment"},
        FaultCase{"UnknownTag", [](Table& t) { t[2][0] = "scenario_1,fade_show_1_2"; },
                  "unknown or ambiguous tag"},
        FaultCase{"PoseOutOfRange", [](Table& t) { t[10][0] = "scenario_2,fade_disp_1_5"; },
                  "no pose 5 of client 1"},
        FaultCase{"SecondClientNotInLayout", [](Table& t) { t[10][0] = "scenario_2,fade_disp_2_4"; },
                  "no pose 4 of client 2"},
        FaultCase{"ItemNotInItemTable", [](Table& t) { t[5][0] = "item_2"; },
                  "item 2 is not in the item table"},
        FaultCase{"UnregisteredSound", [](Table& t) { t[13][0] = "scenario_3,SE_BOOM"; },
                  "is not registered"},
        FaultCase{"HighlightWordMissing", [](Table& t) { t[6][0] = "impWord_箱"; },
                  "is not in the line"},
        FaultCase{"FontSizeTooSmall", [](Table& t) { t[6][0] = "font_size_10"; }, "out of range"},
        FaultCase{"TalkNumberGap", [](Table& t) { t[4][0] = "talk_1_2,impWord_鍵"; },
                  "skip a number"},
        FaultCase{"ClientTwoTalk", [](Table& t) { t[4][0] = "talk_2_1,impWord_鍵"; },
                  "no layout has client-2 balloons"},
        FaultCase{"MissingInterlude", [](Table& t) { t.erase(t.begin() + 8, t.begin() + 10); },
                  "cm_start is missing"},
        FaultCase{"ItemOnlyInOpening",
                  [](Table& t) {
                    t[2][0] = "scenario_1";
                    // The item goes into the opening, followed by a plain line, because a segment
                    // must not end on an item row.
                    t.insert(t.begin() + 3, Row{"item_1", "ミルテ堂", "鍵を受け取った。"});
                    t.insert(t.begin() + 4, Row{"+", "ミルテ堂", "どうぞ。"});
                    // The two insertions moved the talk's own item row from 5 to 7. Erasing it
                    // leaves item 1 handed out in the opening alone.
                    t.erase(t.begin() + 7);
                  },
                  "is not handed out in a client talk"},
        FaultCase{"ItemRowEndsSegment", [](Table& t) { t.erase(t.begin() + 6); },
                  "ends on an item row"},
        FaultCase{"ExitInTalk", [](Table& t) { t[6][0] = "client_exit"; },
                  "client_exit outside the closing conversation"},
        FaultCase{"TwoLineBreaksOfOneKind", [](Table& t) { t[6][2] = "あ@い@う"; },
                  "more than one line break"},
        FaultCase{"MarkupInText", [](Table& t) { t[6][2] = "<b>どうぞ</b>"; }, "markup character"},
        FaultCase{"TextTooLong", [](Table& t) { t[6][2] = std::string(61, 'a'); },
                  "too long"},
        FaultCase{"EmptyCell", [](Table& t) { t[6][1] = ""; }, "empty cell"},
        FaultCase{"PoseRequestAfterExit",
                  [](Table& t) { t.insert(t.begin() + 12, Row{"fade_disp_1_1", "客", "あ。"}); },
                  "pose request after the clients have left"}};
}

std::string faultName(const ::testing::TestParamInfo<FaultCase>& param) {
  return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Faults, BlockChecker, ::testing::ValuesIn(faultCases()), faultName);

}  // namespace
}  // namespace content
