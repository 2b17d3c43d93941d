/*
 * Turns arrows in a grid and opens the box when they lead from cell (1, 1) to cell (4, 4) through
 * every cell. A tap turns the arrow under it, and ansCheck then traces the whole route afresh with
 * path(). The trace follows each arrow's heading and demands the colours in the order 1, 2, 3, 1.
 * The arrows themselves hold heading, colour and the visited mark.
 */
#include "hako/HAKO_EYE.h"

#include <cmath>
#include <string>

#include "frame/Utilities.h"
#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_EYE", HAKO_EYE);

namespace {
// A step in heading h: (rows, columns).
constexpr int kStep[8][2] = {{-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}};
constexpr int kStartRow = 1, kStartCol = 1, kGoalRow = 4, kGoalCol = 4;
constexpr int kCells = HAKO_EYE::VERTICAL_LINE_MAX * HAKO_EYE::SIDE_LINE_MAX;
}  // namespace

HAKO_EYE::HAKO_EYE() : HAKO_EYE("HAKO_EYE") {}

HAKO_EYE::HAKO_EYE(std::string_view symbol) : HakoTouchBox(symbol) {}

void HAKO_EYE::checkPrearrangedItems() {
  HakoTouchBox::checkPrearrangedItems();
  if (const Part& zoom = kakudaiMovieClips[KAKUDAI_INPUT]) {
    for (int r = 1; r <= VERTICAL_LINE_MAX; ++r)
      for (int c = 1; c <= SIDE_LINE_MAX; ++c) {
        auto& arrow = buttons[r][c] = need<EyePanel>(zoom, "mc_button" + std::to_string(r) + std::to_string(c));
        if (!arrow) continue;
        Tutility::toEnabled(arrow, false);
        // Colours are set once here; inputReset puts back only the headings.
        arrow->changePanel(buttonInitialColors[r][c]);
      }
    if (wired()) latchZoomTap(zoom);
  }
  gimicReset();
  inputReset();
}

bool HAKO_EYE::play_loop() {
  const Touch touch = takeTouch();
  if (!HakoTouchBox::play_loop()) return false;
  // The arrows' places are in zoom view 1's space: the stage point is taken into it.
  if (wired() && touch.flag == 1) touchButtonCheck(kakudaiMovieClips[KAKUDAI_INPUT]->globalToLocal(touch.point));
  return true;
}

void HAKO_EYE::touchButtonCheck(rt::Point local) {
  for (int r = 1; r <= VERTICAL_LINE_MAX; ++r)
    for (int c = 1; c <= SIDE_LINE_MAX; ++c) {
      EyePanel& arrow = *buttons[r][c];
      // Each arrow is hit within a circle around its own position, its edge excluded; the first
      // hit in row order takes the tap.
      if (std::hypot(local.x - arrow.x, local.y - arrow.y) >= arrow.currentRadiusWidth()) continue;
      arrow.nextRotationStat();
      playSE("SE_BUTTON");
      ansCheck();
      return;
    }
}

// stat must be a heading the arrow can reach by stepping, or the loop never ends. No answer check
// follows.
void HAKO_EYE::setHeading(int row, int col, int stat) {
  while (buttons[row][col]->rotationStat() != stat) buttons[row][col]->nextRotationStat();
}

std::vector<std::pair<int, int>> HAKO_EYE::path(bool* reached) {
  *reached = false;
  std::vector<std::pair<int, int>> cells{{kStartRow, kStartCol}};
  // Visited marks stay on the arrows after a trace, so they are cleared before the next.
  for (auto& row : buttons)
    for (auto& arrow : row)
      if (arrow) arrow->transitDisabled();
  // The start counts as colour 1 with a fixed heading, whatever its own arrow shows, so the next
  // cell must have colour 2.
  int r = kStartRow, c = kStartCol, heading = DIRECTION_RIGHT_DIAGONALLY_DOWN, colour = 1, count = 1;
  // Each cell is entered at most once: the grid bounds the trace.
  while (count <= kCells) {
    // Headings run clockwise from up: 2 moves one column right, 4 one row down.
    r += kStep[heading][0];
    c += kStep[heading][1];
    if (r == kStartRow && c == kStartCol) return cells;
    if (r < 1 || r > VERTICAL_LINE_MAX || c < 1 || c > SIDE_LINE_MAX) return cells;
    if (r == kGoalRow && c == kGoalCol) {
      cells.emplace_back(r, c);
      // The goal must be entered from colour 3 and be the last cell of the grid; a shorter route
      // ends here without success.
      if (colour == 3 && ++count == kCells) *reached = true;
      return cells;
    }
    EyePanel& arrow = *buttons[r][c];
    // A wrong colour or a cell already visited ends the trace, which also keeps loops from running
    // on.
    if (arrow.dispPanelNo() != (colour == 3 ? 1 : colour + 1) || arrow.transitCheck() == 1) return cells;
    arrow.transitEnabled();
    cells.emplace_back(r, c);
    colour = arrow.dispPanelNo();
    heading = arrow.rotationStat();
    ++count;
  }
  return cells;
}

void HAKO_EYE::ansCheck() {
  bool reached = false;
  path(&reached);
  if (reached) hakoOpen();
}

void HAKO_EYE::inputReset() {
  HakoTouchBox::inputReset();
  for (auto& row : buttons)
    for (auto& arrow : row)
      if (arrow) arrow->panelRotationReset();
}

void HAKO_EYE::remove() {
  for (auto& row : buttons)
    for (auto& arrow : row) {
      if (arrow) arrow->remove();
      arrow.reset();
    }
  HakoTouchBox::remove();
}
