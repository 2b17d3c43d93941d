/*
 * Checks a strip puzzle by its line clues, much as in a nonogram. answerTest collects the picture
 * number on each panel, and linesMatch splits every line into runs of one colour and compares them
 * with that line's clue. The order, colour and length of the runs count, not the strip on which a
 * run starts.
 */
#include "hako/HAKO_WITCH.h"

#include <array>
#include <vector>

#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_WITCH", HAKO_WITCH);

namespace {
constexpr int PANEL_MAX = 5;
constexpr int PANEL_LINE_MAX = 4;
constexpr int COLOR_CLEAR = 0, COLOR_BLUE = 1, COLOR_ORANGE = 2;
constexpr int B = COLOR_BLUE, O = COLOR_ORANGE, C = COLOR_CLEAR;

// panelLines[picture][line]: the colour each strip picture shows on each line.
constexpr std::array<std::array<int, PANEL_LINE_MAX + 1>, PANEL_MAX + 1> panelLines{{
    {},
    {0, B, C, O, B},
    {0, B, B, C, C},
    {0, O, B, B, B},
    {0, C, B, O, C},
    {0, B, C, B, B},
}};

// Neighbouring cells of one colour. Clear cells separate runs and are not listed, so two runs of
// the same colour in a row mean a gap between them.
struct Run {
  int color, length;
};
// Each line's runs from strip 1 to strip 5 (panelAnserColors with panelAnserContinuations).
const std::array<std::vector<Run>, PANEL_LINE_MAX + 1> panelAnsers{{
    {},
    {{B, 2}, {O, 1}, {B, 1}},
    {{B, 3}},
    {{O, 1}, {B, 1}, {O, 1}, {B, 1}},
    {{B, 1}, {B, 1}, {B, 1}},
}};
}  // namespace

HAKO_WITCH::HAKO_WITCH() : HAKO_WITCH("HAKO_WITCH") {}

HAKO_WITCH::HAKO_WITCH(std::string_view symbol)
    : HakoSwapBox(symbol, {PANEL_MAX, "mc_panel", {1, 2, 3, 4, 5}, "", {"SE_OPEN_WOOD_BOX"}},
                  {{5, 3, 1, 4, 2}, "mc_selectBox", false, true}) {}

int HAKO_WITCH::panelColor(int picture, int line) {
  // A missing panel reaches this as picture 0 and therefore reads as clear on every line.
  if (picture < 1 || picture > PANEL_MAX || line < 1 || line > PANEL_LINE_MAX) return COLOR_CLEAR;
  return panelLines[picture][line];
}

bool HAKO_WITCH::answerTest() const {
  int pictures[PANEL_MAX + 1]{};
  for (int n = 1; n <= PANEL_MAX; ++n) pictures[n] = panels[n] ? panels[n]->dispPanelNo() : 0;
  return linesMatch(pictures);
}

bool HAKO_WITCH::linesMatch(const int (&pictures)[PANEL_MAX + 1]) {
  for (int line = 1; line <= PANEL_LINE_MAX; ++line) {
    const std::vector<Run>& clue = panelAnsers[line];
    size_t runs = 0;
    int color = COLOR_CLEAR, length = 0;
    // An ended run must be the clue's next one; a run past the clue's last fails.
    auto endRun = [&] {
      if (color == COLOR_CLEAR) return true;
      const bool ok = runs < clue.size() && clue[runs].color == color && clue[runs].length == length;
      ++runs;
      color = COLOR_CLEAR;
      length = 0;
      return ok;
    };
    for (int n = 1; n <= PANEL_MAX; ++n) {
      const int cell = panelColor(pictures[n], line);
      if (cell == color && cell != COLOR_CLEAR) {
        ++length;
        continue;
      }
      if (!endRun()) return false;
      if (cell != COLOR_CLEAR) {
        color = cell;
        length = 1;
      }
    }
    // A run that reaches strip 5 has no later cell to end it, so it is closed here. The count then
    // catches a line with too few runs, such as one that is all clear.
    if (!endRun() || runs != clue.size()) return false;
  }
  return true;
}
