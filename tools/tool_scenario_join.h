// Joins the per-stage scenario sources into the game's scenarioData.txt.
//
// A source (assets/textfile/scenario/NN_TAG.tsv, NN the stage number) holds one block of three
// tab-separated columns: the header row, the tag row, the scenario rows and the end row "+ + +".
// The joined file sets the 50 blocks side by side in save-number order and fills the rows below a
// shorter block's end row with "+", so that every row has every cell.
//
// Header-only and standard library only: the tool and the content tests share it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace scenario_tool {

using Row = std::vector<std::string>;
using Table = std::vector<Row>;

inline constexpr std::size_t kBlockWidth = 3;

// Splits text at line ends (LF, CR LF or CR) and each line at tabs. Unlike the game's reader it
// keeps empty cells and empty lines, so that a checker sees them; one final line end is allowed.
inline Table splitTsv(std::string_view text) {
  Table rows;
  std::string line;
  auto flush = [&] {
    Row row;
    std::size_t start = 0;
    while (true) {
      const std::size_t tab = line.find('\t', start);
      row.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    rows.push_back(std::move(row));
    line.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      flush();
    } else {
      line.push_back(c);
    }
  }
  if (!line.empty()) flush();
  return rows;
}

inline bool readTextFile(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  out = buffer.str();
  return !in.bad();
}

struct StageEntry {
  int stageNo = 0;  // row order of stageData.txt, from 1
  int saveNo = 0;   // column 0
  std::string tag;  // column 1
};

inline bool parseWholeNumber(const std::string& text, int& out) {
  if (text.empty() || text.size() > 6) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  out = value;
  return true;
}

// Reads the stage table's number and tag columns; the header row is skipped.
inline bool readStageTable(std::string_view text, std::vector<StageEntry>& out,
                           std::string& error) {
  out.clear();
  const Table rows = splitTsv(text);
  if (rows.empty()) {
    error = "stage table is empty";
    return false;
  }
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const Row& row = rows[i];
    StageEntry entry;
    entry.stageNo = static_cast<int>(i);
    if (row.size() < 2 || !parseWholeNumber(row[0], entry.saveNo) || row[1].empty()) {
      error = "stage table row " + std::to_string(i) + " has no save number and tag";
      return false;
    }
    entry.tag = row[1];
    out.push_back(std::move(entry));
  }
  return true;
}

// "NN_TAG.tsv" for stage number NN.
inline std::string sourceFileName(int stageNo, const std::string& tag) {
  std::string number = std::to_string(stageNo);
  if (number.size() < 2) number.insert(0, 2 - number.size(), '0');
  return number + "_" + tag + ".tsv";
}

struct Block {
  std::string tag;
  int saveNo = 0;
  Table rows;  // every row has kBlockWidth cells; the last row is the end row
};

inline bool isEndRow(const Row& row) {
  return row.size() == kBlockWidth && row[0] == "+" && row[1] == "+" && row[2] == "+";
}

// Checks the frame of one source block: three non-empty cells a row, the header and tag rows,
// exactly one end row and it last. What the rows say is the content tests' business.
inline bool checkBlockFrame(const Block& block, std::string& error) {
  const std::string where = "block " + block.tag;
  if (block.rows.size() < 3) {
    error = where + ": fewer than three rows";
    return false;
  }
  for (std::size_t i = 0; i < block.rows.size(); ++i) {
    const Row& row = block.rows[i];
    if (row.size() != kBlockWidth) {
      error = where + " row " + std::to_string(i) + ": " + std::to_string(row.size()) +
              " cells, not 3";
      return false;
    }
    for (const std::string& cell : row) {
      if (cell.empty()) {
        error = where + " row " + std::to_string(i) + ": empty cell (write \"+\")";
        return false;
      }
    }
    if (isEndRow(row) != (i + 1 == block.rows.size())) {
      error = where + " row " + std::to_string(i) +
              (isEndRow(row) ? ": end row before the last row" : ": last row is not \"+ + +\"");
      return false;
    }
  }
  if (block.rows[0] != Row{"タグ", "名前", "本文"}) {
    error = where + ": row 0 is not the header タグ/名前/本文";
    return false;
  }
  if (block.rows[1] != Row{block.tag, "+", "+"}) {
    error = where + ": row 1 is not the tag row";
    return false;
  }
  return true;
}

// Sets the blocks side by side in save-number order. Rows end in LF; the text ends with one LF.
inline bool joinBlocks(std::vector<Block> blocks, std::string& out, std::string& error) {
  out.clear();
  if (blocks.empty()) {
    error = "no blocks";
    return false;
  }
  for (const Block& block : blocks) {
    if (!checkBlockFrame(block, error)) return false;
  }
  std::stable_sort(blocks.begin(), blocks.end(),
                   [](const Block& a, const Block& b) { return a.saveNo < b.saveNo; });
  std::size_t height = 0;
  for (const Block& block : blocks) height = std::max(height, block.rows.size());
  for (std::size_t r = 0; r < height; ++r) {
    for (std::size_t b = 0; b < blocks.size(); ++b) {
      const Table& rows = blocks[b].rows;
      for (std::size_t c = 0; c < kBlockWidth; ++c) {
        if (b != 0 || c != 0) out.push_back('\t');
        out += r < rows.size() ? rows[r][c] : std::string("+");
      }
    }
    out.push_back('\n');
  }
  return true;
}

// Reads stageData.txt and one source per stage from sourceDir and joins them.
inline bool joinScenarioFiles(const std::filesystem::path& stageDataPath,
                              const std::filesystem::path& sourceDir, std::string& out,
                              std::string& error) {
  std::string stageText;
  if (!readTextFile(stageDataPath, stageText)) {
    error = "cannot read " + stageDataPath.string();
    return false;
  }
  std::vector<StageEntry> stages;
  if (!readStageTable(stageText, stages, error)) return false;
  std::vector<Block> blocks;
  for (const StageEntry& stage : stages) {
    const std::filesystem::path path = sourceDir / sourceFileName(stage.stageNo, stage.tag);
    std::string text;
    if (!readTextFile(path, text)) {
      error = "cannot read " + path.string();
      return false;
    }
    blocks.push_back(Block{stage.tag, stage.saveNo, splitTsv(text)});
  }
  return joinBlocks(std::move(blocks), out, error);
}

}  // namespace scenario_tool
