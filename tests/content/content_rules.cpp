/*
 * Reads the game's tab-separated text into rows and checks one stage's block of them against its
 * rules, returning every problem it records as a line of text. checkBlock first settles the shape
 * of the table, which all later indexing relies on, then walks the rows with at most one segment
 * open and follows what each tag does to it. On the way it gathers the segments seen, who speaks
 * and where items are handed out, and judges these for the block as a whole at the end. Apart from
 * a broken shape, a problem does not stop the walk, so one run can report many.
 */
#include "content_rules.h"

#include <algorithm>
#include <map>
#include <optional>
#include <regex>

#include "sound/SoundIds.h"

namespace content {

namespace {

// Tabs stay, because they separate cells: trimming them would hide an empty cell at the edge of a
// row. Text of nothing but trimmed characters gives an empty string.
std::string trimSpaceCrLf(std::string_view s) {
  auto isTrim = [](char c) { return c == ' ' || c == '\r' || c == '\n'; };
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && isTrim(s[b])) ++b;
  while (e > b && isTrim(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

// Keeps empty pieces, so "a,,b" gives three and an empty string gives one empty piece. checkBlock
// needs that to report an empty tag between commas.
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t pos = s.find(sep, start);
    out.push_back(s.substr(start, pos == std::string::npos ? std::string::npos : pos - start));
    if (pos == std::string::npos) return out;
    start = pos + 1;
  }
}

// Counts without overlap by stepping past each match. The searched text must not be empty, as the
// position would then stand still.
std::size_t countOf(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t pos = text.find(what); pos != std::string::npos;
       pos = text.find(what, pos + what.size())) {
    ++n;
  }
  return n;
}

// The ideographic space is three bytes in UTF-8, so it is compared as a string and not as a char.
bool startsOrEndsWithSpace(const std::string& cell) {
  static const std::string kIdeographicSpace = "\xE3\x80\x80";
  auto ascii = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  if (cell.empty()) return false;
  if (ascii(cell.front()) || ascii(cell.back())) return true;
  return cell.starts_with(kIdeographicSpace) || cell.ends_with(kIdeographicSpace);
}

// talk_2 tags count as segments here although no stage may have them. That lets checkBlock name
// them clearly at the end instead of calling them unknown tags.
const std::regex kSegmentTag("^(scenario_[123]|cm_start|talk_[12]_[1-5])$");

bool isSegmentTag(const std::string& tag) { return std::regex_match(tag, kSegmentTag); }

// Prefixes the stage-play scene and the conversation window look for by "contains".
const std::vector<std::string> kLineTagPrefixes = {
    "item_",     "client_exit", "fade_disp_", "fade_hide_", "fade_delayDisp_",
    "font_size_", "write_speed_", "impWord_",  "SE_",        "delay_"};

// Expects digits alone, which the caller's regex ensures. The limit of four keeps stoi from
// overflowing and also refuses longer forms with leading zeros.
bool inRange(const std::string& digits, int lo, int hi) {
  if (digits.empty() || digits.size() > 4) return false;
  const int v = std::stoi(digits);
  return v >= lo && v <= hi;
}

struct Pose {
  int client = 0;
  int pose = 0;
  std::string kind;  // disp, hide, delayDisp
};

// "fade_hide_2_4" gives client 2, pose 4 and "hide". Whether the stage has such a pose is left to
// checkBlock.
std::optional<Pose> parsePose(const std::string& tag) {
  static const std::regex re("^fade_(disp|hide|delayDisp)_([0-9]+)_([0-9]+)$");
  std::smatch m;
  if (!std::regex_match(tag, m, re)) return std::nullopt;
  return Pose{std::stoi(m[2].str()), std::stoi(m[3].str()), m[1].str()};
}

}  // namespace

// Counts the bytes that are not continuation bytes (10xxxxxx), one for each character of valid
// UTF-8: the six bytes of "黒猫" give 2.
std::size_t utf8Length(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// The first empty line ends the table and the first empty cell ends its row: "a", two tabs and "c"
// give the single cell "a", which checkBlock then reports as a wrong width. A line of spaces alone
// is not empty and becomes a row without cells.
Table readGameTable(std::string_view text) {
  std::string normalised;
  normalised.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A CR LF pair has to become one line end. As two it would leave an empty line after the first
    // row, and the table would end there.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      normalised.push_back('\r');
      ++i;
    } else {
      normalised.push_back(text[i] == '\n' ? '\r' : text[i]);
    }
  }
  // Trimmed before the split, since a blank line at the front would otherwise end the table before
  // its first row.
  const std::string whole = trimSpaceCrLf(normalised);
  Table rows;
  if (whole.empty()) return rows;
  for (const std::string& rawLine : split(whole, '\r')) {
    if (rawLine.empty()) break;
    Row row;
    for (std::string& cell : split(trimSpaceCrLf(rawLine), '\t')) {
      if (cell.empty()) break;
      row.push_back(std::move(cell));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

const std::set<std::string>& soundEffectIds() {
  // Built on the first call and kept, with the ids copied into strings, so the reference stays
  // valid for later callers.
  static const std::set<std::string> ids = [] {
    std::set<std::string> out;
    for (const auto& e : SoundIds::effects()) out.emplace(e.id);
    return out;
  }();
  return ids;
}

std::vector<std::string> checkBlock(const StageRules& rules, const Table& rows) {
  std::vector<std::string> problems;
  auto fail = [&](std::size_t row, const std::string& message) {
    problems.push_back(rules.tag + " row " + std::to_string(row) + ": " + message);
  };

  if (rows.size() < 3) {
    fail(0, "block has fewer than three rows");
    return problems;
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Returns at once, because everything below reads cells 0 to 2 of a row without asking again.
    if (rows[i].size() != 3) {
      fail(i, "row has " + std::to_string(rows[i].size()) + " cells, not 3");
      return problems;
    }
    for (const std::string& cell : rows[i]) {
      if (cell.empty()) fail(i, "empty cell");
      if (cell.find_first_of("\t\r\n") != std::string::npos) fail(i, "tab or line end in a cell");
      if (startsOrEndsWithSpace(cell)) fail(i, "cell begins or ends with a space");
    }
  }
  if (rows[0] != Row{"タグ", "名前", "本文"}) fail(0, "not the header タグ/名前/本文");
  if (rows[1] != Row{rules.tag, "+", "+"}) fail(1, "not the tag row");
  const std::size_t endRow = rows.size() - 1;
  if (rows[endRow] != Row{"+", "+", "+"}) fail(endRow, "block does not end with \"+ + +\"");

  struct SegmentState {
    std::string tag;
    std::size_t firstRow = 0;
    std::size_t shownRows = 0;
    bool lastWasItem = false;
    bool exited = false;
    std::set<int> client2Shown;  // client-2 poses shown by a request and not hidden again
    int client1Pose = 2;         // talks start in the puzzle pose
  };
  // Empty between segments. A row that opens a segment fills it and closeSegment empties it, so
  // its state cannot leak into the next one.
  std::optional<SegmentState> open;
  std::set<std::string> segmentsSeen;
  std::map<int, std::set<std::string>> itemGrants;  // item -> segments that hand it out
  std::set<std::string> speakers;
  int exits = 0;

  // Call it only while a segment is open. It checks what can be known just at the end of a
  // segment; the puzzle pose is asked of talks alone.
  auto closeSegment = [&](std::size_t row) {
    SegmentState& s = *open;
    if (s.shownRows == 0) fail(s.firstRow, "segment " + s.tag + " shows no line");
    if (s.lastWasItem) fail(row, "segment " + s.tag + " ends on an item row");
    if (!s.client2Shown.empty()) fail(row, "client 2 is still shown when " + s.tag + " ends");
    if (s.tag.starts_with("talk_") && s.client1Pose != 2) {
      fail(row, "talk leaves client 1 in pose " + std::to_string(s.client1Pose) +
                    ", not the puzzle pose 2");
    }
    open.reset();
  };

  for (std::size_t i = 2; i < endRow; ++i) {
    const Row& r = rows[i];
    if (r == Row{"+", "+", "+"}) {
      fail(i, "end row \"+ + +\" inside the block");
      continue;
    }
    // Only a cell that is exactly "end" closes a segment. With other tags beside it the row counts
    // as a line and the segment stays open.
    if (r[0] == "end") {
      if (!open) {
        fail(i, "\"end\" outside a segment");
      } else {
        closeSegment(i);
      }
      if (r[1] != "+" || r[2] != "+") fail(i, "an \"end\" row shows nothing; name and text are \"+\"");
      continue;
    }
    // "+" stands for no tags. Split like the rest, it would be reported as an unknown tag.
    const std::vector<std::string> tags = r[0] == "+" ? std::vector<std::string>{} : split(r[0], ',');
    std::vector<std::string> openers;
    for (const std::string& t : tags) {
      if (isSegmentTag(t)) openers.push_back(t);
    }
    if (openers.size() > 1) fail(i, "two segment tags in one cell");
    // The opening row is also the segment's first line, so it goes on through the checks below. A
    // row outside any segment is skipped, as there is no state to book it on.
    if (!open) {
      if (openers.empty()) {
        fail(i, "row outside any segment");
        continue;
      }
      if (!segmentsSeen.insert(openers[0]).second) fail(i, "segment " + openers[0] + " opened twice");
      open = SegmentState{openers[0], i};
    } else if (!openers.empty()) {
      // The old segment stays open after this report, and the rows that follow are still booked on
      // it.
      fail(i, "segment " + openers[0] + " opens before " + open->tag + " has ended");
    }
    SegmentState& seg = *open;

    const std::string& name = r[1];
    const std::string& text = r[2];
    bool itemRow = false;
    for (const std::string& t : tags) {
      if (t.empty()) {
        fail(i, "empty tag between commas");
        continue;
      }
      if (t == "end") {
        fail(i, "\"end\" with other tags does not end a segment");
        continue;
      }
      if (isSegmentTag(t)) continue;
      std::size_t prefixes = 0;
      // Looks anywhere in the tag, as the game does, so "impWord_SE_" matches two prefixes and is
      // ambiguous. "xitem_3" matches one and gets through, but fits no pattern below and ends as
      // malformed.
      for (const std::string& p : kLineTagPrefixes) prefixes += t.find(p) != std::string::npos;
      if (prefixes != 1) {
        fail(i, "unknown or ambiguous tag \"" + t + "\"");
        continue;
      }
      std::smatch m;
      static const std::regex kItem("^item_([0-9]+)$");
      static const std::regex kNumber("^(font_size|write_speed|delay)_([0-9]+)$");
      static const std::regex kSe("^SE_[A-Z0-9_]+$");
      if (std::regex_match(t, m, kItem)) {
        // Set before the number is checked, so a row with an unknown item still counts as an item
        // row and not as a shown line.
        itemRow = true;
        const int n = std::stoi(m[1].str());
        if (!rules.items.contains(n)) {
          fail(i, "item " + m[1].str() + " is not in the item table for " + rules.tag);
        } else {
          itemGrants[n].insert(seg.tag);
        }
      } else if (t == "client_exit") {
        ++exits;
        if (seg.tag != "scenario_2") fail(i, "client_exit outside the closing conversation");
        if (!seg.client2Shown.empty()) fail(i, "client_exit while client 2 shows by a request");
        seg.exited = true;
      } else if (auto pose = parsePose(t)) {
        if (seg.exited) fail(i, "pose request after the clients have left");
        // Client 1 has the poses from 1 to the stage's own count. Client 2 can be asked for pose 4
        // alone, and just in stages that have one.
        const bool valid = (pose->client == 1 && pose->pose >= 1 && pose->pose <= rules.client1Poses) ||
                           (pose->client == 2 && rules.hasClient2 && pose->pose == 4);
        if (!valid) {
          fail(i, "no pose " + std::to_string(pose->pose) + " of client " +
                      std::to_string(pose->client) + " in this stage");
        } else if (pose->client == 1) {
          if (pose->kind == "hide") {
            // Hiding a pose that is not showing changes nothing: with pose 3 up, hiding 2 leaves
            // 3, while hiding 3 gives 0, no pose. A talk that does this has to show 2 again before
            // it ends.
            if (seg.client1Pose == pose->pose) seg.client1Pose = 0;
          } else {
            seg.client1Pose = pose->pose;
          }
        } else if (pose->kind == "hide") {
          seg.client2Shown.erase(pose->pose);
        } else {
          seg.client2Shown.insert(pose->pose);
        }
      } else if (std::regex_match(t, m, kNumber)) {
        const std::string kind = m[1].str();
        const bool ok = kind == "font_size"     ? inRange(m[2].str(), 20, 48)
                        : kind == "write_speed" ? inRange(m[2].str(), 1, 10)
                                                : inRange(m[2].str(), 1, 240);
        if (!ok) fail(i, "tag \"" + t + "\" is out of range");
      } else if (t.starts_with("impWord_")) {
        // 8 is the length of "impWord_". The word is sought in the raw text with its line breaks,
        // so "AB" is not found in "A@B".
        const std::string word = t.substr(8);
        if (word.empty() || text.find(word) == std::string::npos) {
          fail(i, "highlight word \"" + word + "\" is not in the line");
        }
      } else if (std::regex_match(t, kSe)) {
        if (!soundEffectIds().contains(t)) fail(i, "sound \"" + t + "\" is not registered");
      } else {
        fail(i, "malformed tag \"" + t + "\"");
      }
    }

    if (name == "+" || text == "+") fail(i, "a line needs a speaker and a text");
    if (text.find_first_of("<>&") != std::string::npos) fail(i, "markup character in the text");
    if (countOf(text, "@") > 1 || countOf(text, "＠") > 1) {
      fail(i, "more than one line break of a kind (the window breaks only at the first)");
    }
    std::string plain = text;
    // The ASCII sign is left out of the length, while the full-width one still counts as a
    // character. Removing single bytes cannot cut a character, since '@' does not occur inside a
    // UTF-8 sequence.
    plain.erase(std::remove(plain.begin(), plain.end(), '@'), plain.end());
    if (utf8Length(plain) > kMaxTextChars) {
      fail(i, "text of " + std::to_string(utf8Length(plain)) + " characters is too long");
    }
    if (!itemRow) {
      ++seg.shownRows;
      if (name != "+" && name != "ミルテ堂" && name != "黒猫") speakers.insert(name);
    }
    seg.lastWasItem = itemRow;
  }
  if (open) fail(endRow, "segment " + open->tag + " has no \"end\" row");

  if (speakers.size() > 4) {
    fail(0, std::to_string(speakers.size()) + " speakers besides the shopkeeper and the cat; "
            "the name plate has four");
  }
  // Works both ways: it reports a wanted segment that is missing and an unwanted one that is
  // there.
  auto need = [&](const std::string& tag, bool wanted) {
    if (segmentsSeen.contains(tag) != wanted) {
      fail(0, "segment " + tag + (wanted ? " is missing" : " does not belong in this stage"));
    }
  };
  need("scenario_1", true);
  need("scenario_2", true);
  need("cm_start", rules.hasInterlude);
  need("scenario_3", rules.hasAfterStory);
  int talks = 0;
  for (int n = 1; n <= 5; ++n) {
    if (segmentsSeen.contains("talk_2_" + std::to_string(n))) {
      fail(0, "talk_2_" + std::to_string(n) + ": no layout has client-2 balloons");
    }
    if (segmentsSeen.contains("talk_1_" + std::to_string(n))) {
      // talks holds the last number found, so one gap is reported once: with talks 1, 3 and 4, the
      // 3 is reported and the 4 follows on.
      if (talks != n - 1) fail(0, "client talks skip a number before talk_1_" + std::to_string(n));
      talks = n;
    }
  }
  if (talks == 0) fail(0, "the client has no talk");
  if (exits > 1) fail(0, "the clients leave more than once");
  for (int item : rules.items) {
    // The lookup adds an empty set for an item no row hands out. none_of is true for an empty set,
    // so such an item is reported below as well, unless the box holds it.
    const std::set<std::string>& where = itemGrants[item];
    if (rules.itemsInBox) {
      if (!where.empty()) fail(0, "item " + std::to_string(item) + " lies in the box; no row hands it out");
    } else if (std::none_of(where.begin(), where.end(),
                            [](const std::string& s) { return s.starts_with("talk_"); })) {
      fail(0, "item " + std::to_string(item) +
                  " is not handed out in a client talk (a replay from the puzzle skips the rest)");
    }
  }
  return problems;
}

}  // namespace content
