/*
 * Turns tab-separated text files into tables, answers lookups on stages, scenarios and items from
 * them, and checks the files for faults. Each table is parsed at its first lookup and kept; the
 * stage table also sets up the progress data once it is filled. A stage number is a row index in
 * the stage table, and that row's tag leads to the stage's three-column block in the scenario
 * table. checkDataSet parses the files afresh into its own tables, and its rules mirror how the
 * lookups read cells, so a change to a lookup needs a matching change in the checks.
 */
#include "save/Tables.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <map>
#include <set>

#include "platform/core/log.h"
#include "save/TextManager.h"

namespace {

// A tab does not count as an edge space, because it separates cells: stripping a leading one would
// shift the whole row by a column.
bool isEdgeSpace(char c) { return c == ' ' || c == '\r' || c == '\n'; }

std::string_view strip(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && isEdgeSpace(s[b])) ++b;
  size_t e = s.size();
  while (e > b && isEdgeSpace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Rows differ in length, so both indexes are checked against the actual row. The pointer refers
// into the table and is good only while that table is unchanged.
const std::string* cellOf(const TextTable& table, int row, int column) {
  if (row < 0 || column < 0 || row >= static_cast<int>(table.size())) return nullptr;
  const auto& r = table[static_cast<size_t>(row)];
  if (column >= static_cast<int>(r.size())) return nullptr;
  return &r[static_cast<size_t>(column)];
}

// Makes a missing cell look like an empty one, for callers that need no distinction.
std::string cellText(const TextTable& table, int row, int column) {
  const std::string* c = cellOf(table, row, column);
  return c ? *c : std::string();
}

bool isDecimal(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool isTagWord(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

}  // namespace

// Reads a whole number and cuts off a decimal part: "12.9" gives 12, "-3.7" gives -3 and "5."
// gives 5. Text of another form, such as "1e3", gives 0, and so does a value outside the int
// range, so a caller cannot tell a bad cell from a real 0.
int textToInt(std::string_view text) {
  std::string_view s = text;
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  const size_t dot = s.find('.');
  const std::string_view whole = s.substr(0, dot);
  const std::string_view frac = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
  // A number below 1 without its leading 0 (".5") reads as 0 either way.
  if (!isDecimal(whole) || (!frac.empty() && !isDecimal(frac))) return 0;
  // The wider type lets the sign be applied before the range check, so "-2147483648" is accepted
  // although 2147483648 does not fit an int.
  long long value = 0;
  auto [ptr, ec] = std::from_chars(whole.data(), whole.data() + whole.size(), value);
  if (ec != std::errc() || ptr != whole.data() + whole.size()) return 0;
  if (negative) value = -value;
  if (value < INT_MIN || value > INT_MAX) return 0;
  return static_cast<int>(value);
}

std::string DataProblem::describe() const {
  if (line > 0) return file + " " + std::to_string(line) + "行目: " + text;
  return file + ": " + text;
}

// Only '\r' ends a line; a '\n' left over from a "\r\n" pair is stripped from the start of the
// next one. The table stops at the first empty line, and non-empty lines after it are just counted
// in droppedLines. Empty lines at the very start or end do not matter, because the whole text is
// stripped first.
TextTable Tables::textToTwoDimensionalArray(std::string_view text, char separator,
                                            int* droppedLines) {
  TextTable rows;
  if (droppedLines) *droppedLines = 0;
  const std::string_view body = strip(text);
  if (body.empty()) return rows;

  size_t pos = 0;
  bool ended = false;
  while (pos <= body.size()) {
    const size_t cr = body.find('\r', pos);
    const std::string_view line =
        body.substr(pos, cr == std::string_view::npos ? std::string_view::npos : cr - pos);
    // After the last line pos moves one past the size, which ends the loop. The size itself would
    // still pass the loop test and add a false empty line.
    pos = cr == std::string_view::npos ? body.size() + 1 : cr + 1;

    if (ended) {
      if (droppedLines && !line.empty()) ++*droppedLines;
      continue;
    }
    if (line.empty()) {
      ended = true;
      continue;
    }
    std::vector<std::string> row;
    const std::string_view trimmed = strip(line);
    size_t cpos = 0;
    while (cpos <= trimmed.size()) {
      const size_t sep = trimmed.find(separator, cpos);
      const std::string_view piece = trimmed.substr(
          cpos, sep == std::string_view::npos ? std::string_view::npos : sep - cpos);
      // An empty cell ends its row, so "a\t\tb" gives the single cell "a". This is why the checks
      // below can judge a row by its number of cells.
      if (piece.empty()) break;
      row.emplace_back(piece);
      if (sep == std::string_view::npos) break;
      cpos = sep + 1;
    }
    rows.push_back(std::move(row));
  }
  rows.shrink_to_fit();
  return rows;
}

std::string Tables::replaceAll(std::string_view text, std::string_view from, std::string_view to) {
  // An empty `from` would be found at every position without moving pos on, and the loop below
  // would not end.
  if (from.empty()) return std::string(text);
  std::string out;
  size_t pos = 0;
  while (true) {
    const size_t hit = text.find(from, pos);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(pos, hit - pos));
    out.append(to);
    // The search goes on after the match in the source text, so inserted text is not searched
    // again: replacing "aa" with "a" in "aaa" gives "aa".
    pos = hit + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

// A missing text manager or a file that is not loaded is logged under the name in `operation` and
// gives an empty table, which the lookups treat as having no rows.
TextTable Tables::parseFile(std::string_view fileName, const char* operation) const {
  const std::string name(fileName);
  if (!textManager_) {
    rt::logLine(std::string("[Tables] <ERROR> ") + operation + " @ TextManager が未設定: " + name);
    return {};
  }
  if (!textManager_->isLoaded(name)) {
    rt::logLine(std::string("[Tables] <ERROR> ") + operation + " @ データファイル未読み込み: " +
                name);
    return {};
  }
  return textToTwoDimensionalArray(textManager_->getLoadText(name));
}

void Tables::loadStageData() {
  if (stageParsed_) return;
  // Marked first: addToPlayData below calls back into the stage lookups.
  stageParsed_ = true;
  stageData_ = parseFile(STAGE_FILE, "loadStageData()");
  // Row 0 is the header, so fewer than two rows means there is no stage at all.
  if (stageData_.size() < 2) {
    // Setting up progress over an empty table would store a tutorial release under save number 0.
    rt::logLine("[Tables] <ERROR> loadStageData() @ ステージデータがないため進行データを準備しません");
    return;
  }
  // The callback must come after stageData_ is filled, since the stage lookups it makes return at
  // once from loadStageData and read the table as it stands.
  if (progress_.addToPlayData) progress_.addToPlayData();
}

void Tables::loadScenarioData() {
  if (scenarioParsed_) return;
  // Set even if parseFile then gives an empty table, so a failed load is not tried again on the
  // next lookup.
  scenarioParsed_ = true;
  scenarioData_ = parseFile(SCENARIO_FILE, "loadScenarioData()");
}

void Tables::loadItemData() {
  if (itemParsed_) return;
  itemParsed_ = true;
  itemData_ = parseFile(ITEM_FILE, "loadItemData()");
}

// The stage number serves directly as the row index because row 0 is the header. Numbers below 1
// are turned away so that a header cell is not returned as stage data.
const std::string* Tables::stageCell(int stageNo, int column) {
  loadStageData();
  if (stageNo < 1) return nullptr;
  return cellOf(stageData_, stageNo, column);
}

int Tables::stageNum() {
  loadStageData();
  return stageData_.empty() ? 0 : static_cast<int>(stageData_.size()) - 1;
}

int Tables::getSaveKanriNo(int stageNo) {
  const std::string* c = stageCell(stageNo, STAGE_SAVE_NO);
  return c ? textToInt(*c) : 0;
}

std::string Tables::getStageTag(int stageNo) {
  const std::string* c = stageCell(stageNo, STAGE_TAG);
  return c ? *c : std::string();
}

std::string Tables::getStageTitle(int stageNo) {
  const std::string* c = stageCell(stageNo, STAGE_TITLE);
  return c ? *c : std::string();
}

int Tables::getStageWeather(int stageNo) {
  const std::string* c = stageCell(stageNo, STAGE_WEATHER);
  return c ? textToInt(*c) : 0;
}

// Returns the first stage with the tag, or 0 when there is none; 0 is free for this because stages
// count from 1.
int Tables::getStageTagToNo(std::string_view tag) {
  const int n = stageNum();
  for (int i = 1; i <= n; ++i) {
    const std::string* c = cellOf(stageData_, i, STAGE_TAG);
    if (c && *c == tag) return i;
  }
  return 0;
}

// Finds the column where the stage's block starts by looking for its tag in row 1, across the
// width of the header row. If the tag occurs twice the last column wins, unlike getStageTagToNo.
// An unknown stage or tag gives column 0, the first block, so the result does not tell whether a
// block was found.
int Tables::findBlock(int stageNo) {
  loadScenarioData();
  const std::string* tag = stageCell(stageNo, STAGE_TAG);
  if (!tag || scenarioData_.size() < 2) return 0;
  const int width = static_cast<int>(scenarioData_[0].size());
  int found = 0;
  for (int col = 0; col < width; ++col) {
    const std::string* c = cellOf(scenarioData_, 1, col);
    if (c && *c == *tag) found = col;
  }
  return found;
}

// Collects the block's rows from row 0, so the header and tag rows are included, and so is the
// closing row of three "+" cells. Without such a row it runs to the end of the table. findBlock
// has to come first, since it loads the scenario table.
std::vector<ScenarioRow> Tables::getStageScenario(int stageNo) {
  const int col = findBlock(stageNo);
  std::vector<ScenarioRow> out;
  for (int row = 0; row < static_cast<int>(scenarioData_.size()); ++row) {
    ScenarioRow r{cellText(scenarioData_, row, col), cellText(scenarioData_, row, col + 1),
                  cellText(scenarioData_, row, col + 2)};
    const bool endRow = r.tagCell == "+" && r.name == "+" && r.text == "+";
    out.push_back(std::move(r));
    if (endRow) break;
  }
  return out;
}

// Searches the block's first column for a part of a cell, not a whole one. It does not stop at the
// closing "+" row but goes down to the table's last row, which is why checkScenario asks for this
// cell below the block's end too.
bool Tables::blockTagContains(int stageNo, std::string_view needle) {
  const int col = findBlock(stageNo);
  for (int row = 0; row < static_cast<int>(scenarioData_.size()); ++row) {
    const std::string* c = cellOf(scenarioData_, row, col);
    if (c && c->find(needle) != std::string::npos) return true;
  }
  return false;
}

bool Tables::isCmCheck(int stageNo) { return blockTagContains(stageNo, SCENARIO_TAG_CM); }

bool Tables::isScenario3Check(int stageNo) {
  return blockTagContains(stageNo, SCENARIO_TAG_AFTER);
}

int Tables::isTalkNumCheck(int stageNo, int clientNo) {
  // Counting down makes the first hit the highest talk number present for the client; gaps below
  // it are not noticed.
  for (int n = SCENARIO_TALK_MAX; n >= 1; --n) {
    const std::string needle = "talk_" + std::to_string(clientNo) + "_" + std::to_string(n);
    if (blockTagContains(stageNo, needle)) return n;
  }
  return 0;
}

std::string Tables::getItemName(std::string_view tag, int itemNo) {
  if (itemNo < 1 || itemNo > ITEM_TYPE_MAX) return {};
  loadItemData();
  // The number is compared as text, so a cell "01" does not match item 1. checkItems applies the
  // same rule.
  const std::string number = std::to_string(itemNo);
  for (int row = 0; row < static_cast<int>(itemData_.size()); ++row) {
    const std::string* t = cellOf(itemData_, row, ITEM_TAG);
    const std::string* n = cellOf(itemData_, row, ITEM_NO);
    if (t && n && *t == tag && *n == number) return cellText(itemData_, row, ITEM_NAME);
  }
  return {};
}

std::string Tables::getCharColor(int slot) const {
  // An unknown slot takes the first colour instead of failing.
  if (slot < 0 || slot >= static_cast<int>(CHAR_COLORS.size())) slot = 0;
  return std::string(CHAR_COLORS[static_cast<size_t>(slot)]);
}

int Tables::getWriteSpeed() const {
  // Without a progress hook, or with a value outside the table, the first speed is used.
  int stat = progress_.writeSpeedStat ? progress_.writeSpeedStat() : 0;
  if (stat < 0 || stat >= static_cast<int>(WRITE_SPEEDS.size())) stat = 0;
  return WRITE_SPEEDS[static_cast<size_t>(stat)];
}

// Logs each problem and sums them up in dataOk_: one problem that holds makes the data unfit,
// while warnings alone leave it fit. A missing text manager counts as a problem that holds.
bool Tables::checkData() {
  problems_ = textManager_ ? checkDataSet(*textManager_)
                           : std::vector<DataProblem>{{"", -1, 0, "TextManager が未設定", true}};
  dataOk_ = true;
  for (const DataProblem& p : problems_) {
    rt::logLine(std::string("[Tables] ") + (p.holds ? "<ERROR>" : "<WARNING>") + " checkData() @ " + p.describe());
    if (p.holds) dataOk_ = false;
  }
  return dataOk_;
}

namespace {

// One loaded file for the checks: its table and the file line of each row.
struct CheckedFile {
  std::string name;
  const TextLoader* loader = nullptr;
  TextTable rows;
  int droppedLines = 0;

  int lineOf(int row) const { return loader ? loader->firstLine() + row : row + 1; }
  int cells(int row) const { return static_cast<int>(rows[static_cast<size_t>(row)].size()); }
  int size() const { return static_cast<int>(rows.size()); }
};

// Opens the files and gathers their problems in a list owned by the caller, which must outlive the
// checker. hold() records a problem that makes the data unfit, warn() one that is just reported;
// neither stops the check.
class Checker {
 public:
  explicit Checker(std::vector<DataProblem>& out) : out_(out) {}

  void hold(const CheckedFile& f, int row, std::string text) { add(f, row, std::move(text), true); }
  void warn(const CheckedFile& f, int row, std::string text) { add(f, row, std::move(text), false); }

  // False when the file is unusable; the problem is recorded.
  bool open(const TextManager& tm, CheckedFile& f) {
    f.loader = tm.loader(f.name);
    if (!f.loader) {
      hold(f, -1, "読み込まれていません");
      return false;
    }
    if (!f.loader->isLoaded()) {
      hold(f, -1, "読み込みに失敗しました");
      return false;
    }
    f.rows = Tables::textToTwoDimensionalArray(f.loader->getText(), '\t', &f.droppedLines);
    if (f.rows.empty()) {
      hold(f, -1, "空のファイルです");
      return false;
    }
    return true;
  }

  void droppedAfterEmptyLine(const CheckedFile& f) {
    if (f.droppedLines > 0) {
      warn(f, f.size(), "空行で表が終わり、その後の " + std::to_string(f.droppedLines) + " 行は読まれません");
    }
  }

 private:
  void add(const CheckedFile& f, int row, std::string text, bool holds) {
    out_.push_back({f.name, row, row >= 0 ? f.lineOf(row) : 0, std::move(text), holds});
  }

  std::vector<DataProblem>& out_;
};

constexpr int kStageCells = 4;
constexpr int kStageReadCells = 3;  // save number, tag, title: what the lookups read
constexpr int kItemCells = 3;
constexpr int kBlockWidth = 3;

// The stage table: the tags by stage number ([0] unused), every tag for the item check.
struct StageTags {
  std::vector<std::string> byStage;
  std::set<std::string> all;
};

// Checks the stage rows and collects their tags for the two other checks. The tags are collected
// even from rows with problems, so that one bad row does not cause further messages about its tag
// elsewhere.
StageTags checkStage(Checker& check, const CheckedFile& stage) {
  StageTags tags;
  // The unused entry 0 keeps the index equal to the stage number, as in the table itself.
  tags.byStage.assign(1, "");
  const int count = stage.size() - 1;
  if (count < 1) {
    check.hold(stage, -1, "ステージの行がありません");
    return tags;
  }
  if (count < Tables::CLEAR_STAGE_MAX) {
    check.warn(stage, -1, "ステージ数 " + std::to_string(count) + " が CLEAR_STAGE_MAX (" +
                              std::to_string(Tables::CLEAR_STAGE_MAX) + ") 未満です");
  }
  if (count > Tables::SAVE_NO_MAX) {
    check.warn(stage, -1, "ステージ数 " + std::to_string(count) + " が上限 " +
                              std::to_string(Tables::SAVE_NO_MAX) + " を超えています");
  }
  if (stage.cells(0) < kStageCells) {
    check.warn(stage, 0, "ヘッダーのセルが " + std::to_string(kStageCells) + " 個未満です");
  }
  std::map<int, int> saveNoRow;
  std::map<std::string, int> tagRow;
  for (int row = 1; row <= count; ++row) {
    const auto& r = stage.rows[static_cast<size_t>(row)];
    const std::string tag = r.size() > 1 ? r[1] : "";
    // Pushed before the cell count is checked, as an empty text if need be, because skipping a
    // short row would shift the tags of all later stages.
    tags.byStage.push_back(tag);
    if (!tag.empty()) tags.all.insert(tag);
    if (stage.cells(row) < kStageReadCells) {
      check.hold(stage, row, "セルが " + std::to_string(r.size()) + " 個しかありません (セーブ番号・タグ・タイトルの " +
                                 std::to_string(kStageReadCells) + " 個が必要)");
      continue;
    }
    if (stage.cells(row) < kStageCells) check.warn(stage, row, "天気のセルがありません");
    const std::string& saveText = r[0];
    // Stricter than the lookup: textToInt would read "1.0" as 1, but here a cell that is not all
    // digits becomes 0 and is reported as out of range.
    const int saveNo = isDecimal(saveText) ? textToInt(saveText) : 0;
    if (saveNo < 1 || saveNo > Tables::SAVE_NO_MAX) {
      check.hold(stage, row, "セーブ番号 \"" + saveText + "\" が 1〜" + std::to_string(Tables::SAVE_NO_MAX) +
                                 " の整数ではありません");
    } else if (saveNo > count) {
      check.warn(stage, row, "セーブ番号 " + saveText + " がステージ数 " + std::to_string(count) + " を超えています");
    } else if (auto [it, fresh] = saveNoRow.emplace(saveNo, row); !fresh) {
      // emplace keeps the earlier entry, so a second and a third duplicate both name the line
      // where the number first appeared.
      check.warn(stage, row, "セーブ番号 " + saveText + " が " + std::to_string(stage.lineOf(it->second)) +
                                 "行目と重複しています");
    }
    if (!isTagWord(tag)) {
      check.warn(stage, row, "ステージタグ \"" + tag + "\" が英大文字の語ではありません");
    } else if (auto [it, fresh] = tagRow.emplace(tag, row); !fresh) {
      check.warn(stage, row, "ステージタグ " + tag + " が " + std::to_string(stage.lineOf(it->second)) +
                                 "行目と重複しています");
    }
  }
  check.droppedAfterEmptyLine(stage);
  return tags;
}

// Works out how many cells each row needs for the lookups and compares that with what it has. Too
// few cells for a lookup is a problem that holds; a count that merely differs from the header's is
// a warning.
void checkScenario(Checker& check, const CheckedFile& scenario, const StageTags& tags) {
  if (scenario.size() < 2) {
    check.hold(scenario, -1, "タグ行がありません");
    return;
  }
  const int width = scenario.cells(0);
  if (width % kBlockWidth != 0) {
    check.warn(scenario, 0, "ヘッダーのセル数 " + std::to_string(width) + " が 3 の倍数ではありません");
  }
  // Cells each row must have for the lookups of the stages' blocks: the block lookup scans the tag
  // row across the header's width; a block's three cells are read down to its end row, its tag
  // cell down to the last row.
  std::vector<int> need(static_cast<size_t>(scenario.size()), 0);
  std::vector<std::string> needFor(need.size());
  // Keeps the largest need per row and the reason that first asked for it, so a row used by
  // several blocks gives one message.
  auto require = [&](int row, int cells, const std::string& what) {
    if (cells > need[static_cast<size_t>(row)]) {
      need[static_cast<size_t>(row)] = cells;
      needFor[static_cast<size_t>(row)] = what;
    }
  };
  // A tag row shorter than the header would hide the tags after its end from findBlock, and those
  // stages would get the first block.
  require(1, width, "タグ行の検索");
  const auto& tagRow = scenario.rows[1];
  std::set<std::string> seen;
  for (size_t s = 1; s < tags.byStage.size(); ++s) {
    const std::string& tag = tags.byStage[s];
    // A row without its tag holds already.
    if (tag.empty() || !seen.insert(tag).second) continue;
    int col = -1;
    for (int c = 0; c < width && c < static_cast<int>(tagRow.size()); ++c) {
      // No break at a match: the last one wins, as in findBlock, so the block checked is the one
      // the lookup will use.
      if (tagRow[static_cast<size_t>(c)] == tag) col = c;
    }
    if (col < 0) {
      check.warn(scenario, 1, "ステージ " + tag + " のブロックがありません (先頭のブロックを使います)");
      col = 0;
    } else if (col % kBlockWidth != 0) {
      check.warn(scenario, 1, "ステージ " + tag + " のタグが " + std::to_string(col + 1) +
                                  " 列目にあり、ブロックの先頭列ではありません");
    }
    int endRow = -1;
    for (int row = 0; row < scenario.size(); ++row) {
      const auto& r = scenario.rows[static_cast<size_t>(row)];
      // The width test comes first because it guards the three reads after it.
      if (scenario.cells(row) >= col + kBlockWidth && r[static_cast<size_t>(col)] == "+" &&
          r[static_cast<size_t>(col) + 1] == "+" && r[static_cast<size_t>(col) + 2] == "+") {
        endRow = row;
        break;
      }
    }
    if (endRow < 0) check.warn(scenario, -1, "ステージ " + tag + " のブロックに終端行 (+ + +) がありません");
    const std::string what = "ステージ " + tag + " のブロック";
    for (int row = 0; row < scenario.size(); ++row) {
      // For a block at column 3 that ends at row 10, rows 0 to 10 need 6 cells and later rows need
      // 4, for the tag search alone. Without an end row, every row needs 6.
      require(row, endRow < 0 || row <= endRow ? col + kBlockWidth : col + 1, what);
    }
  }
  for (int row = 0; row < scenario.size(); ++row) {
    const int cells = scenario.cells(row);
    if (cells < need[static_cast<size_t>(row)]) {
      check.hold(scenario, row, "セルが " + std::to_string(cells) + " 個しかなく、" + needFor[static_cast<size_t>(row)] +
                                    "に " + std::to_string(need[static_cast<size_t>(row)]) + " 個必要です");
    } else if (cells != width) {
      check.warn(scenario, row, "セルが " + std::to_string(cells) + " 個あります (ヘッダーは " +
                                    std::to_string(width) + " 個)");
    }
  }
  check.droppedAfterEmptyLine(scenario);
}

// Reports item rows that the name lookup could not use. When the stage table could not be opened,
// stageOk is false and tags are not judged, as otherwise each item would be reported as having an
// unknown tag.
void checkItems(Checker& check, const CheckedFile& item, const StageTags& tags, bool stageOk) {
  // The name lookup compares every row's tag and number cells, from the header on, and reads the
  // name of the row that matches.
  for (int row = 0; row < item.size(); ++row) {
    const auto& r = item.rows[static_cast<size_t>(row)];
    if (item.cells(row) < 2) {
      check.hold(item, row, "セルが " + std::to_string(r.size()) + " 個しかありません (タグと番号が必要)");
      continue;
    }
    const int number = isDecimal(r[1]) ? textToInt(r[1]) : 0;
    // Converting the number back to text refuses forms such as "01", which getItemName would not
    // find.
    const bool numberOk = number >= 1 && number <= Tables::ITEM_TYPE_MAX && std::to_string(number) == r[1];
    const bool tagOk = !stageOk || tags.all.count(r[0]) > 0;
    if (item.cells(row) < kItemCells) {
      const std::string text = "アイテム名のセルがありません";
      // The missing name holds only if a lookup could reach this row, that is, with a usable
      // number and a known stage tag. Otherwise it is a warning.
      if (numberOk && tags.all.count(r[0])) {
        check.hold(item, row, text);
      } else {
        check.warn(item, row, text);
      }
    }
    // The header goes through the cell checks above, since the lookup scans it as well, but its
    // captions are not expected to be a valid number and tag.
    if (row == 0) continue;
    if (!numberOk) {
      check.warn(item, row, "アイテム番号 \"" + r[1] + "\" が 1〜" + std::to_string(Tables::ITEM_TYPE_MAX) +
                                " ではありません");
    }
    if (!tagOk) check.warn(item, row, "ステージタグ " + r[0] + " はステージ表にありません");
  }
  check.droppedAfterEmptyLine(item);
}

}  // namespace

std::vector<DataProblem> Tables::checkDataSet(const TextManager& tm) {
  std::vector<DataProblem> out;
  Checker check(out);

  CheckedFile stage{std::string(STAGE_FILE)};
  CheckedFile scenario{std::string(SCENARIO_FILE)};
  CheckedFile item{std::string(ITEM_FILE)};
  // All three files are opened before any is checked, so one run reports each file that cannot be
  // used.
  const bool stageOk = check.open(tm, stage);
  const bool scenarioOk = check.open(tm, scenario);
  const bool itemOk = check.open(tm, item);

  // The stage check has to run first because the other two need its tags. Without a usable stage
  // table the set is empty: the scenario check then looks at no blocks, only at the row widths.
  const StageTags tags = stageOk ? checkStage(check, stage) : StageTags{};
  if (scenarioOk) checkScenario(check, scenario, tags);
  if (itemOk) checkItems(check, item, tags, stageOk);
  return out;
}
