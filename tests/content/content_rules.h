// What the shipped data files must hold for the game to read and play them: the game's reading
// rules for its tab-separated tables, and a checker for one stage's block of scenario rows.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace content {

using Row = std::vector<std::string>;
using Table = std::vector<Row>;

// Reads a data file as the game does: CR LF, LF and CR alike; spaces, CR and LF trimmed around the
// text and around each line; the table ends at its first empty line, a row at its first empty cell.
Table readGameTable(std::string_view text);

// The sound-effect ids the sound registry knows ("SE_" tags must name one of them).
const std::set<std::string>& soundEffectIds();

// What one stage's block may use.
struct StageRules {
  std::string tag;
  std::set<int> items;       // item numbers the item table lists for the stage
  bool itemsInBox = false;   // the stage's items lie in the box, so no row hands them out
  int client1Poses = 4;      // client 1 has poses 1 to this number
  bool hasClient2 = false;   // the layout has client 2, in pose 4 only
  bool hasInterlude = true;  // "cm_start"
  bool hasAfterStory = true; // "scenario_3"
};

// Longest line text, in characters, that the conversation window shows comfortably.
inline constexpr std::size_t kMaxTextChars = 60;

// Checks one block: rows from the header triple to the end row "+ + +", three cells each.
// Returns one message per problem, each naming the block and the row; empty when well formed.
std::vector<std::string> checkBlock(const StageRules& rules, const Table& rows);

// Number of UTF-8 characters in text.
std::size_t utf8Length(std::string_view text);

}  // namespace content
