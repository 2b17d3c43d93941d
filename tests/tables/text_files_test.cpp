// Loading the data files and parsing them into tables.
#include <gtest/gtest.h>

#include "save/Tables.h"
#include "save/TextManager.h"
#include "support.h"

using tables_test::LogCapture;
using tables_test::TempDir;

namespace {

struct ParseCase {
  // Also serves as the test name suffix, so it must be unique and hold only characters that
  // GoogleTest allows in names.
  const char* name;
  std::string text;
  TextTable expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the short name in place of the raw
// text and table.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

// The input must hold bare LF line ends: a CR LF already there would come out as CR CR LF when the
// ending is "\r\n".
std::string toEnding(std::string lf, std::string_view ending) {
  return Tables::replaceAll(lf, "\n", ending);
}

}  // namespace

class ParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, GivesTable) {
  const ParseCase& c = GetParam();
  // Through the loader, as the game reads a file, and straight from the text.
  TempDir dir;
  dir.write("f.txt", c.text);
  TextManager tm(dir.path());
  tm.addFile("f.txt");
  ASSERT_TRUE(tm.isLoaded("f.txt"));
  // The loader path and the direct path must agree, so a difference between reading a file and
  // normalising a string shows up here.
  EXPECT_EQ(Tables::textToTwoDimensionalArray(tm.getLoadText("f.txt")), c.expected);
  EXPECT_EQ(Tables::textToTwoDimensionalArray(TextLoader::normalise(c.text)), c.expected);
}

const TextTable kTwoByTwo = {{"a", "b"}, {"c", "d"}};

// The cases fix how blanks act at each level. An empty cell ends its row, so "a\t\tb\tc" keeps
// only a, and a leading tab leaves a row without cells. An empty line ends the whole table,
// whereas a line of spaces only gives an empty row and parsing goes on. Blank lines before the
// first and after the last row count for nothing.
INSTANTIATE_TEST_SUITE_P(
    LineEndsAndBlanks, ParseTest,
    testing::Values(
        ParseCase{"Lf", "a\tb\nc\td\n", kTwoByTwo},
        ParseCase{"CrLf", "a\tb\r\nc\td\r\n", kTwoByTwo},
        ParseCase{"Cr", "a\tb\rc\td\r", kTwoByTwo},
        ParseCase{"Mixed", "a\tb\r\nc\td\rx\ny", {{"a", "b"}, {"c", "d"}, {"x"}, {"y"}}},
        ParseCase{"NoFinalLineEnd", "a\tb\nc\td", kTwoByTwo},
        ParseCase{"BlankLinesAndSpacesAround", "\n\r\n  \n  a\tb\nc\td  \r\n\n \n", kTwoByTwo},
        ParseCase{"SpacesAtLineEnds", " a\tb \r\n  c\td\t\n", kTwoByTwo},
        ParseCase{"ByteOrderMark", "\xEF\xBB\xBF" "a\tb\nc\td\n", kTwoByTwo},
        ParseCase{"EmptyLineEndsTable", "a\tb\n\nc\td\n", {{"a", "b"}}},
        ParseCase{"EmptyLineEndsTableCrLf", "a\tb\r\n\r\nc\td\r\n", {{"a", "b"}}},
        ParseCase{"EmptyCellDropsRest", "a\t\tb\tc\nd\te\n", {{"a"}, {"d", "e"}}},
        ParseCase{"LeadingTabGivesNoCells", "x\n\ta\tb\n", {{"x"}, {}}},
        ParseCase{"SpacesOnlyLineGivesNoCells", "x\n   \ny\n", {{"x"}, {}, {"y"}}},
        ParseCase{"Empty", "", {}},
        ParseCase{"OnlyBlanks", " \r\n\n ", {}}),
    [](const testing::TestParamInfo<ParseCase>& i) { return i.param.name; });

TEST(ParseTest, ReportsLinesLostAfterEmptyLine) {
  // Starts at -1, which is no possible count, so the check proves that the parser wrote the value.
  int dropped = -1;
  // The empty line after a ends the table. The two lines behind it, b and c, are reported as
  // dropped.
  EXPECT_EQ(Tables::textToTwoDimensionalArray("a\r\rb\rc", '\t', &dropped), TextTable{{"a"}});
  EXPECT_EQ(dropped, 2);
  // The variable still holds 2 here, so this shows that the count is set back to 0 when nothing is
  // lost.
  Tables::textToTwoDimensionalArray("a\rb", '\t', &dropped);
  EXPECT_EQ(dropped, 0);
}

TEST(TextLoaderTest, NormalisesAndCountsStrippedLines) {
  TempDir dir;
  dir.write("f.txt", "\r\n\n \na\r\nb\n");
  TextManager tm(dir.path());
  tm.addFile("f.txt");
  const TextLoader* l = tm.loader("f.txt");
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->state(), TextLoader::State::Loaded);
  // Both kinds of line end become a single CR, and the final one is removed.
  EXPECT_EQ(l->getText(), "a\rb");
  EXPECT_EQ(l->firstLine(), 4);
}

TEST(TextLoaderTest, MissingFileIsReportedAndReadsEmpty) {
  TempDir dir;
  dir.write("stageData.txt", "h\n1\n");
  // The capture has to exist before addFile, since the file is read and the error logged during
  // that call.
  LogCapture log;
  TextManager tm(dir.path());
  tm.addFile("stageData.txt");
  tm.addFile("itemData.txt");
  EXPECT_TRUE(tm.isLoaded("stageData.txt"));
  EXPECT_FALSE(tm.isLoaded("itemData.txt"));
  EXPECT_EQ(tm.loader("itemData.txt")->state(), TextLoader::State::Failed);
  EXPECT_EQ(tm.getLoadText("itemData.txt"), "");
  EXPECT_FALSE(tm.allLoaded());
  EXPECT_EQ(tm.failedFiles(), std::vector<std::string>{"itemData.txt"});
  // Exactly one line: the file that loads must log nothing.
  ASSERT_EQ(log.lines.size(), 1u);
  // rfind with start position 0 can match only at the beginning, so this is a prefix test.
  EXPECT_EQ(log.lines[0].rfind("[TextLoader] <ERROR> load() @ ", 0), 0u) << log.lines[0];
  EXPECT_NE(log.lines[0].find("itemData.txt"), std::string::npos);
}

TEST(TextLoaderTest, DirectoryInPlaceOfFileFails) {
  TempDir dir;
  // The path exists but is no regular file, so a check for existence alone would not catch it.
  std::filesystem::create_directory(dir.path() / "scenarioData.txt");
  LogCapture log;
  TextManager tm(dir.path());
  tm.addFile("scenarioData.txt");
  EXPECT_FALSE(tm.isLoaded("scenarioData.txt"));
  EXPECT_TRUE(log.contains("scenarioData.txt"));
}

TEST(TextManagerTest, NamesNeverAddedAndClearing) {
  TempDir dir;
  dir.write("a.txt", "x\ty\n");
  TextManager tm(dir.path());
  // A manager without files does not count as loaded.
  EXPECT_FALSE(tm.allLoaded());
  EXPECT_EQ(tm.getLoadText("a.txt"), "");
  EXPECT_EQ(tm.loader("a.txt"), nullptr);
  tm.addFile("a.txt");
  EXPECT_TRUE(tm.allLoaded());
  EXPECT_EQ(tm.getLoadText("a.txt"), "x\ty");

  // A later addFile replaces the loader and reads the file again.
  dir.write("a.txt", "z\n");
  tm.addFile("a.txt");
  EXPECT_EQ(tm.getLoadText("a.txt"), "z");

  // Clearing empties the text but leaves the loader in its loaded state, so isLoaded does not tell
  // whether there is still text to read.
  tm.clearAllText();
  EXPECT_EQ(tm.getLoadText("a.txt"), "");
  EXPECT_TRUE(tm.isLoaded("a.txt"));
}

TEST(TextToIntTest, ConvertsCells) {
  struct Case {
    const char* text;
    int value;
  };
  // The whole cell has to be a number, apart from spaces around it: "12abc" and "1 2" give 0, not
  // 12 or 1. Fractions are cut towards zero, so -2.5 gives -2. A value beyond the int range gives
  // 0 and is not clamped, while 2147483647, the largest 32-bit int, still passes.
  const Case cases[] = {{"0", 0},     {"7", 7},        {"050", 50},     {"-3", -3},
                        {"+4", 4},    {" 12 ", 12},    {"3.9", 3},      {"-2.5", -2},
                        {"5.", 5},    {"", 0},         {"+", 0},        {"abc", 0},
                        {"12abc", 0}, {"1 2", 0},      {".", 0},        {"0x10", 0},
                        {"99999999999", 0}, {"2147483647", 2147483647}};
  for (const Case& c : cases) EXPECT_EQ(textToInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(ReplaceAllTest, ReplacesEveryOccurrence) {
  EXPECT_EQ(Tables::replaceAll("a@b@@c", "@", "\n"), "a\nb\n\nc");
  // Matches are taken from the left and do not overlap: the first two letters become b and the
  // third stays. Replaced text is not searched again.
  EXPECT_EQ(Tables::replaceAll("aaa", "aa", "b"), "ba");
  // An empty search text leaves the input as it is.
  EXPECT_EQ(Tables::replaceAll("abc", "", "x"), "abc");
  EXPECT_EQ(Tables::replaceAll("夢＠夢", "＠", "@"), "夢@夢");
}

// The same stage file with each kind of line end and with blanks around it gives the same answers.
TEST(TablesLineEnds, SameLookupsForEveryLineEnd) {
  const std::string lf = tables_test::readFile(tables_test::kFixtureDir / "stageData.txt");
  // readFile gives an empty string for a file it cannot open. Stopping here keeps that from
  // showing up as wrong lookups in four variants.
  ASSERT_FALSE(lf.empty());
  // The last variant also puts spaces before the first header cell and blank lines at both ends,
  // none of which may shift the stage numbers.
  const std::string variants[] = {lf, toEnding(lf, "\r\n"), toEnding(lf, "\r"),
                                  "\n\n  " + toEnding(lf, "\r\n") + "\r\n\r\n  \n"};
  for (const std::string& text : variants) {
    TempDir dir;
    dir.write("stageData.txt", text);
    TextManager tm(dir.path());
    tm.addFile("stageData.txt");
    Tables t;
    t.setTextManager(&tm);
    EXPECT_EQ(t.stageNum(), 4);
    EXPECT_EQ(t.getSaveKanriNo(3), 4);
    EXPECT_EQ(t.getStageTag(4), "DREAM");
    EXPECT_EQ(t.getStageWeather(2), 3);
  }
}
