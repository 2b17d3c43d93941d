/*
 * Runs a sliding-block puzzle on a grid of piece numbers, with the clips following the grid. A tap
 * goes through touchCheck and moveCheck to freeRun, which measures the slide, and panelMove, which
 * updates the grid at once and starts the animation. play_loop takes no further tap until the
 * slide has ended and the answer has been checked.
 */
#include "hako/HAKO_STOMACH.h"

#include <algorithm>
#include <string>

#include "frame/Utilities.h"
#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_STOMACH", HAKO_STOMACH);

namespace {
constexpr int W = HAKO_STOMACH::PANEL_WALL;
constexpr double kEasing = 0.5;
}  // namespace

// Each cell holds the number of the piece on it, 0 for empty. The wall border stops every run
// before it can leave the grid.
const HAKO_STOMACH::Grid HAKO_STOMACH::initialPanelPlacements{{
    {W, W, W, W, W, W, W, W, W, W},
    {W, 2, 2, 0, 6, 6, 6, 8, 8, W},
    {W, 2, 0, 0, 5, 5, 6, 0, 0, W},
    {W, 3, 1, 1, 1, 5, 0, 0, 0, W},
    {W, 3, 3, 3, 0, 0, 4, 7, 7, W},
    {W, 0, 0, 0, 4, 4, 4, 7, 0, W},
    {W, W, W, W, W, W, W, W, W, W},
}};

const HAKO_STOMACH::Grid HAKO_STOMACH::ansPanelPlacements{{
    {W, W, W, W, W, W, W, W, W, W},
    {W, 0, 0, 0, 0, 0, 0, 0, 0, W},
    {W, 0, 0, 0, 0, 0, 0, 0, 0, W},
    {W, 0, 0, 0, 0, 0, 1, 1, 1, W},
    {W, 0, 0, 0, 0, 0, 0, 0, 0, W},
    {W, 0, 0, 0, 0, 0, 0, 0, 0, W},
    {W, W, W, W, W, W, W, W, W, W},
}};

HAKO_STOMACH::HAKO_STOMACH() : HAKO_STOMACH("HAKO_STOMACH") {}

HAKO_STOMACH::HAKO_STOMACH(std::string_view symbol) : HakoViewBox(symbol), animHelper(std::make_unique<AnimHelperManager>()) {}

void HAKO_STOMACH::checkPrearrangedItems() {
  HakoViewBox::checkPrearrangedItems();
  if (const Part& zoom = kakudaiMovieClips[KAKUDAI_INPUT]) {
    for (int n = 1; n <= PANEL_MAX; ++n) {
      panels[n] = require<rt::DisplayObjectContainer>(zoom, "mc_panel" + std::to_string(n));
      if (!panels[n]) continue;
      Tutility::toEnabled(panels[n], false);
      // The hit area is hidden but still used for hit tests; a piece without one is tested by its
      // own shape.
      hitAreas[n] = panels[n]->getChildByName("mc_hitArea");
      if (hitAreas[n]) hitAreas[n]->visible = false;
      else hitAreas[n] = panels[n];
    }
    if (ready()) listenView(LISTEN_DOWN_UP);
  }
  gimicReset();
  inputReset();
}

void HAKO_STOMACH::inputReset() {
  HakoViewBox::inputReset();
  // Any running slide is stopped before the pieces are placed, or it would carry one away from its
  // starting cell.
  animHelper->moveAllStop();
  panelPlacements = initialPanelPlacements;
  moveEndCheckFlg = 0;
  if (!ready()) return;
  // Each piece's anchor: its first cell scanning column by column from the left, top to bottom.
  std::array<bool, PANEL_MAX + 1> placed{};
  for (int k = 0; k < horizontalLength; ++k)
    for (int i = 0; i < verticalLength; ++i) {
      const int n = panelPlacements[i][k];
      if (n < 1 || n > PANEL_MAX || placed[n]) continue;
      placed[n] = true;
      // Piece 4 shows why columns come first: its anchor is row 5, column 4, giving x -35 and y
      // 140, whereas a scan by rows would find row 4, column 6.
      panels[n]->x = cellReferenceX + CELL_WIDTH * (k - 1);
      panels[n]->y = cellReferenceY + CELL_WIDTH * (i - 1);
    }
}

bool HAKO_STOMACH::play_loop() {
  const int touch = touchFlg;
  touchFlg = 0;
  if (!HAKO_BASE::play_loop()) return false;
  if (!ready()) return true;
  // Stepped before isMove is asked, so the frame that finishes a slide goes straight on to the
  // check below.
  animHelper->play_loop();
  if (animHelper->isMove()) return true;  // a tap during a slide is dropped
  if (moveEndCheckFlg == 1) {
    moveEndCheckFlg = 0;
    ansPanelPlacementCheck();
    return true;  // and so is one in the frame the slide ends
  }
  if (touch == TOUCH_UP) touchCheck(touchPoint);
  return true;
}

void HAKO_STOMACH::touchCheck(rt::Point p) {
  for (int n = 1; n <= PANEL_MAX; ++n) {
    if (!hitAreas[n]->hitTestPoint(p.x, p.y, true)) continue;
    // The second direction is tried only if the first has no free cell. The first piece hit takes
    // the tap even if it cannot move.
    if (vertical(n)) {
      if (!moveCheck(n, -1, 0)) moveCheck(n, 1, 0);
    } else if (!moveCheck(n, 0, 1)) {
      moveCheck(n, 0, -1);
    }
    return;
  }
}

int HAKO_STOMACH::freeRun(int n, int dr, int dc) const {
  // Larger than any real run. Piece n must be on the grid, or this value comes back unchanged.
  int run = verticalLength + horizontalLength;
  for (int i = 0; i < verticalLength; ++i)
    for (int k = 0; k < horizontalLength; ++k) {
      if (panelPlacements[i][k] != n) continue;
      int free = 0;
      for (int r = i + dr, c = k + dc; r >= 0 && r < verticalLength && c >= 0 && c < horizontalLength; r += dr, c += dc) {
        const int cell = panelPlacements[r][c];
        // The piece's own cells count as free, since they move along with it. The shortest run
        // decides: for piece 4 going left from the start, the cell in row 4 has 2 and those in row
        // 5 have 3, 4 and 5, so it slides 2.
        if (cell != PANEL_EMPTY && cell != n) break;
        ++free;
      }
      run = std::min(run, free);
    }
  return run;
}

bool HAKO_STOMACH::moveCheck(int n, int dr, int dc) {
  const int d = freeRun(n, dr, dc);
  if (d < 1) return false;
  panelMove(n, dr, dc, d);
  return true;
}

void HAKO_STOMACH::panelMove(int n, int dr, int dc, int d) {
  // Old cells are cleared in one pass and new ones written in a second, because the two sets can
  // overlap and a single pass could erase cells just written. d must come from freeRun to stay on
  // the grid.
  Grid moved = panelPlacements;
  for (int i = 0; i < verticalLength; ++i)
    for (int k = 0; k < horizontalLength; ++k)
      if (panelPlacements[i][k] == n) moved[i][k] = PANEL_EMPTY;
  for (int i = 0; i < verticalLength; ++i)
    for (int k = 0; k < horizontalLength; ++k)
      if (panelPlacements[i][k] == n) moved[i + dr * d][k + dc * d] = n;
  panelPlacements = moved;
  const Part& piece = panels[n];
  // The target is relative to the clip's position, which is at rest here because taps during a
  // slide are dropped. Two cells left is -140 in x.
  animHelper->setMoveEasing(piece, piece->x + dc * d * CELL_WIDTH, piece->y + dr * d * CELL_WIDTH, kEasing);
  moveEndCheckFlg = 1;
  playSE("SE_SLIDE_WOOD");
}

void HAKO_STOMACH::ansPanelPlacementCheck() {
  // Empty answer cells accept anything and the walls match by themselves, so only the three cells
  // of piece 1 decide.
  for (int i = 0; i < verticalLength; ++i)
    for (int k = 0; k < horizontalLength; ++k)
      if (ansPanelPlacements[i][k] != PANEL_EMPTY && panelPlacements[i][k] != ansPanelPlacements[i][k]) return;
  hakoOpen();
}

void HAKO_STOMACH::remove() {
  panels.fill(nullptr);
  hitAreas.fill(nullptr);
  for (auto& row : panelPlacements) row.fill(0);
  if (animHelper) animHelper->remove();
  animHelper.reset();
  HakoViewBox::remove();
}
