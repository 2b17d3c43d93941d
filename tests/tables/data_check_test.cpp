// The load-time checks of the three data files, on generated sets and on the shipped files.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <tuple>
#include <utility>

#include "save/Tables.h"
#include "save/TextManager.h"
#include "support.h"

using tables_test::LogCapture;
using tables_test::TempDir;

namespace {

using Grid = std::vector<std::vector<std::string>>;

// Pads to two digits: 7 gives STAGE07 and 12 gives STAGE12, while a number above 99 simply takes
// three, so 101 gives STAGE101.
std::string tagOf(int stageNo) {
  return "STAGE" + std::string(stageNo < 10 ? "0" : "") + std::to_string(stageNo);
}

// A consistent set of the three files with n stages: save numbers 1 to n with 2 and 3 swapped, one
// scenario block per stage, two item rows.
struct DataSet {
  // Row 0 of this grid is the header, so an index here is also a stage number: stage[5] is stage
  // 5, and a fault put there is expected at row 5.
  Grid stage;
  Grid scenario;
  Grid item;
  // When false, the text manager is still told of the item file but check() never writes it.
  // `addItem` false is the reverse: the file is written and the manager is not told of it. The
  // cases expect the same holding problem at row -1 for both.
  bool writeItem = true;
  bool addItem = true;
  std::string stagePrefix;  // written before the stage file's first row

  // Needs n of at least 3: with n = 2 the swap would give stage 2 the save number 3 and leave 2
  // unused, so the set would no longer be consistent.
  explicit DataSet(int n = Tables::CLEAR_STAGE_MAX) {
    stage.push_back({"ステージ管理番号", "ステージタグ", "タイトル", "天気"});
    for (int i = 1; i <= n; ++i) {
      // The swap keeps save numbers apart from row numbers: stage 2 saves as 3 and stage 3 as 2,
      // while the numbers together still run from 1 to n without a gap or a repeat.
      const int saveNo = i == 2 ? 3 : i == 3 ? 2 : i;
      stage.push_back({std::to_string(saveNo), tagOf(i), "題" + std::to_string(i), "1"});
    }
    // Blocks stand side by side, not one below the other, so the grid stays five rows tall and
    // only grows wider with each stage.
    scenario.assign(5, {});
    for (int i = 1; i <= n; ++i) {
      // Top to bottom: column headings, the stage's tag, one line of speech, the end row, and a
      // closing row of plus signs. Filler cells hold "+" rather than nothing, as an empty cell is
      // itself a fault in the cases below.
      const std::vector<std::vector<std::string>> block = {{"タグ", "名前", "本文"},
                                                           {tagOf(i), "+", "+"},
                                                           {"scenario_1", "ミルテ堂", "台詞"},
                                                           {"end", "+", "+"},
                                                           {"+", "+", "+"}};
      for (size_t r = 0; r < block.size(); ++r) {
        // Each stage adds three cells to every row, so stage i starts at column 3 * (i - 1): stage
        // 8 at column 21, written 7 * 3 in the cases. With 50 stages a row has 150 cells, and the
        // cases that resize a row to 148 or 147 count on that width.
        scenario[r].insert(scenario[r].end(), block[r].begin(), block[r].end());
      }
    }
    // Both rows point at stages 1 and 2, so a case that cuts the stage table further down leaves
    // the items valid. Only when no stage is left, as in StageHeaderOnly, do both rows draw a
    // warning.
    item = {{"ステージタグ", "アイテムNo", "アイテム名"},
            {tagOf(1), "1", "鍵"},
            {tagOf(2), "1", "傘"}};
  }

  // Tabs go between cells only, so a row holding one empty string becomes a bare line end, which
  // is how the cases make an empty line. A grid without rows gives an empty file.
  static std::string join(const Grid& g) {
    std::string out;
    for (const auto& row : g) {
      for (size_t c = 0; c < row.size(); ++c) {
        if (c) out += '\t';
        out += row[c];
      }
      out += "\r\n";
    }
    return out;
  }

  // Writes the grids as they stand, faults included, and runs the static check on them with a text
  // manager of its own. The files stay in `dir` after the call, so a test can go on to load them
  // itself.
  std::vector<DataProblem> check(const TempDir& dir) const {
    dir.write("stageData.txt", stagePrefix + join(stage));
    dir.write("scenarioData.txt", join(scenario));
    if (writeItem) dir.write("itemData.txt", join(item));
    TextManager tm(dir.path());
    tm.addFile("stageData.txt");
    tm.addFile("scenarioData.txt");
    if (addItem) tm.addFile("itemData.txt");
    return Tables::checkDataSet(tm);
  }
};

constexpr bool H = true;   // holds the game
constexpr bool W = false;  // a warning
using Where = std::tuple<std::string, int, bool>;  // file, row, holds

// Being a set, this folds problems with the same file, row and severity into one, and it leaves
// out line and text. A case therefore proves where problems lie and whether they hold the game,
// not how many there are at one place.
std::set<Where> places(const std::vector<DataProblem>& problems) {
  std::set<Where> out;
  for (const auto& p : problems) out.insert({p.file, p.row, p.holds});
  return out;
}

// Used as the failure message, so a mismatch shows the full text of the problems and not just
// their places.
std::string listed(const std::vector<DataProblem>& problems) {
  std::string out;
  for (const auto& p : problems)
    out += std::string(p.holds ? "  hold" : "  warn") + " row " + std::to_string(p.row) + " " + p.describe() + "\n";
  return out;
}

const std::string kStage = "stageData.txt";
const std::string kScenario = "scenarioData.txt";
const std::string kItem = "itemData.txt";

// Holds a recipe, not a finished set: `make` runs inside the test. `name` becomes part of the
// test's name, so it must be unique and made of letters, digits or underscores. In `expected`, row
// 0 is the header and -1 stands for the file as a whole.
struct CheckCase {
  const char* name;
  std::function<DataSet()> make;
  std::set<Where> expected;
};

// GoogleTest finds this through the argument's namespace, so it must stay beside CheckCase;
// without it a failing case would be printed as raw bytes.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

// Starts from a consistent set and applies one change, so whatever the check then reports comes
// from that change alone.
DataSet with(std::function<void(DataSet&)> change, int n = Tables::CLEAR_STAGE_MAX) {
  DataSet d(n);
  change(d);
  return d;
}

}  // namespace

// The base for the cases below: if the untouched set raised a problem, that problem would turn up
// in their results too.
TEST(DataCheck, ConsistentSetHasNoProblems) {
  TempDir dir;
  const auto problems = DataSet().check(dir);
  EXPECT_TRUE(problems.empty()) << listed(problems);
}

class DataCheckCase : public testing::TestWithParam<CheckCase> {};

// Compares the whole set of places, so an extra problem fails a case just as a missing one does.
TEST_P(DataCheckCase, FindsFileAndRow) {
  TempDir dir;
  const auto problems = GetParam().make().check(dir);
  EXPECT_EQ(places(problems), GetParam().expected) << listed(problems);
  for (const auto& p : problems) EXPECT_FALSE(p.text.empty());
}

// What holds: a file that cannot load or is empty, and what would make a lookup read past a row's
// cells or the progress lists. The rest the game reads around, with a warning.
INSTANTIATE_TEST_SUITE_P(
    Faults, DataCheckCase,
    testing::Values(
        CheckCase{"StageRowWithoutWeather", [] { return with([](DataSet& d) { d.stage[5].pop_back(); }); },
                  {{kStage, 5, W}}},
        CheckCase{"StageEmptyTitleDropsRest",
                  [] { return with([](DataSet& d) { d.stage[6][2] = ""; }); }, {{kStage, 6, H}}},
        CheckCase{"StageRowOnlySaveNumber",
                  [] { return with([](DataSet& d) { d.stage[6].resize(1); }); }, {{kStage, 6, H}}},
        CheckCase{"SaveNoZero", [] { return with([](DataSet& d) { d.stage[7][0] = "0"; }); },
                  {{kStage, 7, H}}},
        CheckCase{"SaveNoAboveStageCount",
                  [] { return with([](DataSet& d) { d.stage[8][0] = "51"; }); }, {{kStage, 8, W}}},
        CheckCase{"SaveNoBeyondTheProgressLists",
                  [] { return with([](DataSet& d) { d.stage[8][0] = "101"; }); }, {{kStage, 8, H}}},
        CheckCase{"SaveNoTwice",
                  [] { return with([](DataSet& d) { d.stage[9][0] = d.stage[4][0]; }); },
                  {{kStage, 9, W}}},
        CheckCase{"SaveNoNotDecimal",
                  [] { return with([](DataSet& d) { d.stage[10][0] = "1O"; }); }, {{kStage, 10, H}}},
        CheckCase{"FewerStagesThanLastStage",
                  [] { return with([](DataSet& d) { d.stage.pop_back(); }); }, {{kStage, -1, W}}},
        CheckCase{"MoreStagesThanSaveSlots", [] { return DataSet(Tables::SAVE_NO_MAX + 1); },
                  {{kStage, -1, W}, {kStage, Tables::SAVE_NO_MAX + 1, H}}},
        CheckCase{"StageHeaderOnly", [] { return with([](DataSet& d) { d.stage.resize(1); }); },
                  {{kStage, -1, H}, {kItem, 1, W}, {kItem, 2, W}}},
        CheckCase{"LowerCaseTag", [] { return with([](DataSet& d) { d.stage[11][1] = "stage11"; }); },
                  {{kStage, 11, W}, {kScenario, 1, W}}},
        CheckCase{"TagTwice",
                  [] { return with([](DataSet& d) { d.stage[12][1] = d.stage[3][1]; }); },
                  {{kStage, 12, W}}},
        CheckCase{"EmptyLineCutsStageTable",
                  [] {
                    // The empty line takes index 21 and pushes stage 21 and those after it one row
                    // down. Two warnings are expected, one at the line itself and one for the
                    // file, now short of stages; the scenario blocks of the stages cut off add
                    // none.
                    return with([](DataSet& d) { d.stage.insert(d.stage.begin() + 21, {std::string()}); });
                  },
                  {{kStage, -1, W}, {kStage, 21, W}}},
        CheckCase{"EmptyLineCutsItemTable",
                  [] { return with([](DataSet& d) { d.item.insert(d.item.begin() + 2, {std::string()}); }); },
                  {{kItem, 2, W}}},
        CheckCase{"ScenarioRowShortInsideABlock",
                  [] { return with([](DataSet& d) { d.scenario[3][7] = ""; }); }, {{kScenario, 3, H}}},
        CheckCase{"ScenarioRowLong",
                  [] { return with([](DataSet& d) { d.scenario[2].push_back("x"); }); },
                  {{kScenario, 2, W}}},
        CheckCase{"TagRowShorterThanHeader",
                  [] { return with([](DataSet& d) { d.scenario[1].resize(148); }); }, {{kScenario, 1, H}}},
        CheckCase{"RowBelowTheEndRowsKeepsEveryTagCell",
                  [] { return with([](DataSet& d) { d.scenario.push_back(std::vector<std::string>(148, "+")); }); },
                  {{kScenario, 5, W}}},
        CheckCase{"RowBelowTheEndRowsLosesATagCell",
                  [] { return with([](DataSet& d) { d.scenario.push_back(std::vector<std::string>(147, "+")); }); },
                  {{kScenario, 5, H}}},
        CheckCase{"NoBlockForTag",
                  [] { return with([](DataSet& d) { d.scenario[1][6 * 3] = "STAGE7X"; }); },
                  {{kScenario, 1, W}}},
        CheckCase{"TagOutsideBlockStart",
                  [] {
                    return with([](DataSet& d) {
                      // Column 21 is the first cell of stage 8's block. The tag moves one cell to
                      // the right, so it is still in the tag row but no longer where a block
                      // starts.
                      d.scenario[1][7 * 3] = "+";
                      d.scenario[1][7 * 3 + 1] = tagOf(8);
                    });
                  },
                  {{kScenario, 1, W}}},
        CheckCase{"BlockWithoutEndRow",
                  [] { return with([](DataSet& d) { d.scenario[4][9 * 3 + 2] = "x"; }); },
                  {{kScenario, -1, W}}},
        CheckCase{"HeaderNotInBlocksOfThree",
                  [] {
                    return with([](DataSet& d) {
                      // Every row grows by the same cell, so none is longer or shorter than the
                      // header. What remains is a width that three does not divide, such as 151
                      // for 50 stages, reported once at the header.
                      for (auto& row : d.scenario) row.push_back("+");
                    });
                  },
                  {{kScenario, 0, W}}},
        CheckCase{"ItemRowWithoutItsName", [] { return with([](DataSet& d) { d.item[1].pop_back(); }); },
                  {{kItem, 1, H}}},
        CheckCase{"ItemRowWithoutANameNoLookupReaches",
                  [] { return with([](DataSet& d) { d.item.push_back({"NOPE", "1"}); }); }, {{kItem, 3, W}}},
        CheckCase{"ItemHeaderOfOneCell", [] { return with([](DataSet& d) { d.item[0] = {"x"}; }); },
                  {{kItem, 0, H}}},
        CheckCase{"ItemNumberAboveMax",
                  [] { return with([](DataSet& d) { d.item[2][1] = "6"; }); }, {{kItem, 2, W}}},
        CheckCase{"ItemNumberZero", [] { return with([](DataSet& d) { d.item[2][1] = "0"; }); },
                  {{kItem, 2, W}}},
        CheckCase{"ItemTagNotAStage",
                  [] { return with([](DataSet& d) { d.item[1][0] = "NOPE"; }); }, {{kItem, 1, W}}},
        CheckCase{"ItemFileMissing", [] { return with([](DataSet& d) { d.writeItem = false; }); },
                  {{kItem, -1, H}}},
        CheckCase{"ItemFileNeverAdded", [] { return with([](DataSet& d) { d.addItem = false; }); },
                  {{kItem, -1, H}}},
        CheckCase{"ScenarioFileEmpty", [] { return with([](DataSet& d) { d.scenario.clear(); }); },
                  {{kScenario, -1, H}}},
        CheckCase{"ScenarioWithoutTagRow",
                  [] { return with([](DataSet& d) { d.scenario.resize(1); }); },
                  {{kScenario, -1, H}}}),
    [](const testing::TestParamInfo<CheckCase>& i) { return i.param.name; });

TEST(DataCheck, ProblemsNameTheFileLine) {
  TempDir dir;
  DataSet d;
  // Two blank lines ahead of the header move the line numbers but not the row numbers.
  d.stagePrefix = "\r\n\r\n";
  d.stage[5][0] = "0";
  const auto problems = d.check(dir);
  ASSERT_EQ(problems.size(), 1u) << listed(problems);
  EXPECT_EQ(problems[0].row, 5);
  // Row 5 is the sixth line of the table, as rows count from 0 and lines from 1; the two blank
  // lines before it make that 8.
  EXPECT_EQ(problems[0].line, 8);
  // A find at position 0 that returns 0 means the text starts with this prefix.
  EXPECT_EQ(problems[0].describe().rfind("stageData.txt 8行目: ", 0), 0u) << problems[0].describe();
}

// One fault that holds the game and one that only warns, so both log levels and the overall
// verdict show in a single run.
TEST(DataCheck, CheckDataLogsEachProblemAndTouchesNoTable) {
  TempDir dir;
  DataSet d;
  d.stage[3][0] = "0";
  d.item[2][1] = "9";
  // Called only to write the files; its result is dropped, since the same problems are expected
  // again from checkData() below.
  d.check(dir);
  TextManager tm(dir.path());
  tm.addFile("stageData.txt");
  tm.addFile("scenarioData.txt");
  tm.addFile("itemData.txt");

  int progressCalls = 0;
  Tables t;
  t.setTextManager(&tm);
  // The counter shows whether the check reaches into the progress data; it must still be 0 at the
  // end.
  t.setProgressLink({[&] { ++progressCalls; }, nullptr});
  LogCapture log;
  EXPECT_FALSE(t.checkData());
  EXPECT_FALSE(t.dataOk());
  EXPECT_EQ(t.dataProblems().size(), 2u);
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[0].rfind("[Tables] <ERROR> checkData() @ stageData.txt 4行目: ", 0), 0u)
      << log.lines[0];
  EXPECT_EQ(log.lines[1].rfind("[Tables] <WARNING> checkData() @ itemData.txt 3行目: ", 0), 0u)
      << log.lines[1];
  // The check works without filling the tables, so a set that is refused leaves nothing half
  // loaded behind.
  EXPECT_FALSE(t.stageParsed());
  EXPECT_FALSE(t.scenarioParsed());
  EXPECT_FALSE(t.itemParsed());
  EXPECT_EQ(progressCalls, 0);

  // Warnings alone let the game start.
  DataSet warned;
  warned.item[2][1] = "9";
  // Overwrites the earlier files in the same folder, so the stage fault is gone and only the item
  // warning is left.
  warned.check(dir);
  TextManager good(dir.path());
  good.addFile("stageData.txt");
  good.addFile("scenarioData.txt");
  good.addFile("itemData.txt");
  t.setTextManager(&good);
  EXPECT_TRUE(t.checkData());
  // One and not three: a new run replaces the list of the run before.
  EXPECT_EQ(t.dataProblems().size(), 1u);
}

// The shipped files, once they are in assets/textfile/.
class ShippedData : public testing::Test {
 protected:
  // A skip here also keeps the test body from running. Only the stage file is looked for, so once
  // it is present the other two must be there as well or the tests fail.
  void SetUp() override {
    if (!std::filesystem::exists(tables_test::kShippedDir / "stageData.txt")) {
      GTEST_SKIP() << "no shipped data files yet";
    }
    tm_.addFile("stageData.txt");
    tm_.addFile("scenarioData.txt");
    tm_.addFile("itemData.txt");
    tables_.setTextManager(&tm_);
  }

  // Declared before `tables_`, which is given its address, so that it is destroyed after it.
  TextManager tm_{tables_test::kShippedDir};
  Tables tables_;
};

// The strict content rules: the shipped files raise not even a warning.
TEST_F(ShippedData, PassesEveryCheck) {
  // Asks for the full list instead of checkData(), which would also accept a set with warnings.
  const auto problems = Tables::checkDataSet(tm_);
  EXPECT_TRUE(problems.empty()) << listed(problems);
}

TEST_F(ShippedData, StageTableInPlayOrder) {
  // Tag and save number by place in play order, and the two orders differ: DREAM is played fourth
  // but saves as 3. Each number from 1 to 50 appears once, so no two stages share a save slot.
  const std::pair<const char*, int> stages[] = {
      {"TUTORIAL", 1}, {"UMBRELLA", 2}, {"BATTERY", 5},  {"DREAM", 3},     {"YOUNG", 6},
      {"FACE", 13},    {"SPORTS", 15},  {"GHOST", 14},   {"FASHION", 18},  {"FAILED", 40},
      {"GENIUS", 12},  {"YOME", 8},     {"DRESS", 4},    {"PARENT", 23},   {"TICKET", 11},
      {"WITCH", 7},    {"DESTROY", 9},  {"BRAIN", 10},   {"NEWS", 17},     {"RANGERS", 19},
      {"EYE", 22},     {"MANGA", 24},   {"HEART", 20},   {"HAND", 45},     {"BROTHER", 28},
      {"VOICE", 26},   {"ENERGY", 25},  {"IDOL", 27},    {"UFO", 34},      {"LOST", 43},
      {"SCHOOL", 16},  {"STOMACH", 33}, {"MAGIC", 37},   {"DOG", 36},      {"TIME", 38},
      {"CHOCO", 41},   {"DOLL", 42},    {"WING", 30},    {"WEAPON", 47},   {"RAIN", 31},
      {"STAFF", 32},   {"MONEY", 44},   {"BOOK", 21},    {"CRYSTAL", 35},  {"ROBOT", 29},
      {"ALTEREGO", 49}, {"MEMORY", 46}, {"HATE", 39},    {"NAME", 48},     {"LAST", 50}};
  // Nothing was parsed beforehand; this first call makes the tables load the stage file.
  ASSERT_EQ(tables_.stageNum(), 50);
  for (int i = 1; i <= 50; ++i) {
    SCOPED_TRACE(i);
    // Stages count from 1 and the array from 0, hence i - 1.
    EXPECT_EQ(tables_.getStageTag(i), stages[i - 1].first);
    EXPECT_EQ(tables_.getSaveKanriNo(i), stages[i - 1].second);
    EXPECT_FALSE(tables_.getStageTitle(i).empty());
    const int weather = tables_.getStageWeather(i);
    const std::string tag = stages[i - 1].first;
    const int expectedWeather = (tag == "UMBRELLA" || tag == "GHOST" || tag == "LOST") ? 3
                                : tag == "HEART"                                      ? 2
                                                                                      : 1;
    EXPECT_EQ(weather, expectedWeather);
  }
}

TEST_F(ShippedData, ScenarioBlocksAndItems) {
  const TextTable scenario = Tables::textToTwoDimensionalArray(tm_.getLoadText("scenarioData.txt"));
  ASSERT_FALSE(scenario.empty());
  // 150 cells are 50 stages of three columns each.
  EXPECT_EQ(scenario[0].size(), 150u);
  for (int i = 1; i <= tables_.stageNum(); ++i) {
    SCOPED_TRACE(i);
    // Only the stage's own three columns come back, from its heading down to the closing row. At
    // least three rows are needed so that heading, tag and closing row are separate ones.
    const auto rows = tables_.getStageScenario(i);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0], (ScenarioRow{"タグ", "名前", "本文"}));
    EXPECT_EQ(rows[1], (ScenarioRow{tables_.getStageTag(i), "+", "+"}));
    EXPECT_EQ(rows.back(), (ScenarioRow{"+", "+", "+"}));
  }

  const TextTable items = Tables::textToTwoDimensionalArray(tm_.getLoadText("itemData.txt"));
  // A header and 22 items. The expected set below has 22 tags too, so a match also proves that no
  // stage has two items.
  ASSERT_EQ(items.size(), 23u);
  std::set<std::string> tags;
  for (size_t r = 1; r < items.size(); ++r) {
    ASSERT_EQ(items[r].size(), 3u);
    EXPECT_EQ(items[r][1], "1");
    tags.insert(items[r][0]);
  }
  const std::set<std::string> expected = {
      "TUTORIAL", "DREAM", "DRESS", "TICKET", "GENIUS", "FACE",  "SPORTS", "SCHOOL",
      "NEWS",     "EYE",   "MANGA", "ENERGY", "IDOL",   "CRYSTAL", "DOG",  "HATE",
      "FAILED",   "MONEY", "HAND",  "MEMORY", "NAME",   "LAST"};
  EXPECT_EQ(tags, expected);
  for (const auto& tag : expected) EXPECT_FALSE(tables_.getItemName(tag, 1).empty()) << tag;
}
