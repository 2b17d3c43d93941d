// The stage table and the item table as the game reads them.
#include <gtest/gtest.h>

#include <set>

#include "content_files.h"

namespace content {
namespace {

// The heading takes index 0, so the table is one row longer than the facts and stageNo indexes it
// directly: stage 1 is rows[1]. The save number is a column value of its own and need not match
// that index.
TEST(StageTable, HoldsEveryStageInPlayOrderWithItsSaveNumberAndWeather) {
  const Table rows = readGameTable(readFile(textfileDir() / "stageData.txt"));
  ASSERT_EQ(rows.size(), stageFacts().size() + 1);
  EXPECT_EQ(rows[0], (Row{"ステージ管理番号", "ステージタグ", "タイトル", "天気"}));
  std::set<std::string> titles;
  for (const StageFact& fact : stageFacts()) {
    const Row& row = rows[static_cast<std::size_t>(fact.stageNo)];
    SCOPED_TRACE(fact.tag);
    // A row ends at its first empty cell, so a blank title would leave two cells. The assertion
    // stops there, before row[2] and row[3] are read.
    ASSERT_EQ(row.size(), 4u);
    EXPECT_EQ(row[0], std::to_string(fact.saveNo));
    EXPECT_EQ(row[1], fact.tag);
    EXPECT_EQ(row[3], std::to_string(fact.weather));
    // Titles stand on the select cards, in the header and in share texts.
    EXPECT_NE(row[2], "+");
    EXPECT_EQ(row[2].find_first_of("<>&@"), std::string::npos);
    // Characters are counted, not bytes: twelve kana take 36 bytes in UTF-8 and still pass.
    EXPECT_LE(utf8Length(row[2]), 12u);
    EXPECT_TRUE(titles.insert(row[2]).second) << "title used twice: " << row[2];
  }
}

TEST(ItemTable, NamesTheTwentyTwoItemsTheBoxesAndPicturesUse) {
  const Table rows = readGameTable(readFile(textfileDir() / "itemData.txt"));
  const std::vector<Row> expected = {
      {"ステージタグ", "アイテムNo", "アイテム名"},
      {"TUTORIAL", "1", "小さな鍵"},     {"DREAM", "1", "ライブ関係者パス"},
      {"DRESS", "1", "ハンカチ"},        {"TICKET", "1", "四枚の切符"},
      {"GENIUS", "1", "試し描きの紙"},   {"FACE", "1", "クリニックの広告"},
      {"SPORTS", "1", "サプリケース"},   {"SCHOOL", "1", "リボン"},
      {"NEWS", "1", "メモ"},             {"EYE", "1", "ぬいぐるみ"},
      {"MANGA", "1", "ボツ原稿"},        {"ENERGY", "1", "招待状"},
      {"IDOL", "1", "チェキ"},           {"CRYSTAL", "1", "お守り"},
      {"DOG", "1", "柴犬柄のハンカチ"},  {"HATE", "1", "シリコンバンド"},
      {"FAILED", "1", "漢字プリント"},   {"MONEY", "1", "暗号のメモ"},
      {"HAND", "1", "識別リストバンド"}, {"MEMORY", "1", "テープの切れ端"},
      {"NAME", "1", "札"},               {"LAST", "1", "小さな鍵"}};
  // The comparison covers order as well as content, heading included, so a change to the data file
  // needs the same change in this list.
  EXPECT_EQ(rows, expected);
}

}  // namespace
}  // namespace content
