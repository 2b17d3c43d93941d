/*
 * Runs a tile-turning puzzle in which two coloured lines must cross a 4 by 4 grid. A tap turns one
 * tile, which rebuilds that tile's port table, and both lines are then traced afresh through the
 * tables. The lamps follow the two traces, and the box opens when both are complete. Tiles, states
 * and ports count from 1, so index 0 of their arrays is unused.
 */
#include "hako/HAKO_BATTERY.h"

#include <string>

#include "frame/Main.h"
#include "frame/Utilities.h"
#include "platform/library/class_registry.h"
#include "stage/StageParts.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_BATTERY", HAKO_BATTERY);

namespace {
// Port p's step to the neighbour it faces, (columns, rows).
constexpr int kPortStep[9][2] = {{0, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
// Ports run clockwise from the upper left, so the facing port is four away: 4 gives 8, and 6 gives
// 2.
int opposite(int port) { return port + 4 > 8 ? port - 4 : port + 4; }
}  // namespace

// The line at each port of each tile in state 1.
const std::array<HAKO_BATTERY::Ports, HAKO_BATTERY::PANEL_MAX + 1> HAKO_BATTERY::panelInitialLines{{
    {},
    {0, 0, 0, 0, 0, 2, 0, 0, 2},
    {0, 0, 0, 0, 2, 0, 2, 0, 0},
    {0, 0, 0, 0, 2, 0, 0, 0, 2},
    {0, 0, 0, 0, 1, 0, 1, 2, 2},
    {0, 0, 0, 0, 1, 0, 1, 0, 0},
    {0, 2, 2, 0, 1, 0, 0, 0, 1},
    {0, 0, 0, 2, 0, 0, 1, 2, 1},
    {0, 0, 1, 0, 0, 0, 0, 1, 0},
    {0, 0, 1, 0, 0, 1, 0, 0, 0},
    {0, 0, 0, 2, 2, 0, 0, 0, 0},
    {0, 0, 1, 1, 2, 0, 0, 0, 2},
    {0, 0, 0, 0, 0, 0, 0, 2, 2},
    {0, 0, 0, 0, 1, 0, 0, 0, 1},
    {0, 1, 0, 0, 0, 0, 0, 0, 1},
    {0, 0, 0, 2, 2, 0, 0, 0, 0},
    {0, 0, 0, 0, 2, 0, 0, 0, 2},
}};

HAKO_BATTERY::HAKO_BATTERY() : HAKO_BATTERY("HAKO_BATTERY") {}

HAKO_BATTERY::HAKO_BATTERY(std::string_view symbol) : HakoTouchBox(symbol) {}

void HAKO_BATTERY::checkPrearrangedItems() {
  HakoTouchBox::checkPrearrangedItems();
  if (const Part& zoom = kakudaiMovieClips[KAKUDAI_INPUT]) {
    for (int n = 1; n <= PANEL_MAX; ++n) {
      panels[n] = need<rt::DisplayObjectContainer>(zoom, "mc_panel" + std::to_string(n));
      if (!panels[n]) continue;
      Tutility::toEnabled(panels[n], false);
      panelBmps[n] = holdPicture(panels[n], "GIMIC_BATTERY_PANEL_" + std::to_string(n));
    }
    ansBlue = need<rt::DisplayObjectContainer>(zoom, "mc_ansBlue");
    ansGreen = need<rt::DisplayObjectContainer>(zoom, "mc_ansGreen");
    for (auto& lamp : {ansBlue, ansGreen})
      if (lamp) Tutility::toEnabled(lamp, false);
    if (wired()) latchZoomTap(zoom);
  }
  // Runs even when parts are missing; inputReset then sets the tile states but skips the line
  // test, which needs the lamps.
  gimicReset();
  inputReset();
}

bool HAKO_BATTERY::play_loop() {
  // Taken before the base step, so a touch taken on a frame where that step returns false is not
  // acted on.
  const Touch touch = takeTouch();
  if (!HakoTouchBox::play_loop()) return false;
  if (wired() && touch.flag == 1) panelTouchCheck(touch.point);
  return true;
}

void HAKO_BATTERY::panelTouchCheck(rt::Point p) {
  // Tiles are used here without a null test, so wired() must hold first. The lowest-numbered tile
  // containing the point takes the tap.
  for (int n = 1; n <= PANEL_MAX; ++n) {
    if (!panels[n]->getBounds(nullptr).contains(p.x, p.y)) continue;
    setPanelStat(n, panelStats[n] + 1);
    playSE("SE_LIGHT_UP");
    inputAnserCheck();
    return;
  }
}

void HAKO_BATTERY::setPanelStat(int n, int stat) {
  // Keeps state, rotation and port table in step. State 4 plus one wraps to 1; stat must be at
  // least 1.
  panelStats[n] = stat > PANEL_ROTATION_MAX ? PANEL_ROTATION_MIN : stat;
  if (panels[n]) panels[n]->rotation = (panelStats[n] - 1) * MOVE_ROTATION;
  portConvert(n);
}

void HAKO_BATTERY::portConvert(int n) {
  for (int p = 1; p <= LINE_PORT_MAX; ++p) {
    // A quarter turn moves a line two ports clockwise: in state 2, port 8 gives 10, which wraps to
    // 2.
    int at = p + 2 * (panelStats[n] - 1);
    if (at > LINE_PORT_MAX) at -= LINE_PORT_MAX;
    panelPortConversions[n][at] = panelInitialLines[n][p];
  }
}

void HAKO_BATTERY::inputReset() {
  HakoTouchBox::inputReset();
  for (int n = 1; n <= PANEL_MAX; ++n) setPanelStat(n, panelInitialStats[n]);
  if (wired()) inputAnserCheck();
}

void HAKO_BATTERY::inputAnserCheck() {
  ansBlue->visible = ansGreen->visible = false;
  bool blue = false, green = false;
  trace(LINE_BLUE, &blue);
  trace(LINE_GREEN, &green);
  ansBlue->visible = blue;
  ansGreen->visible = green;
  if (blue && green) hakoOpen();
}

std::vector<int> HAKO_BATTERY::trace(int color, bool* complete) const {
  std::vector<int> passed;
  // Each enters its first tile through port 8, as if leaving a tile on its left through port 4.
  const int first = color == LINE_BLUE ? 13 : 1;
  *complete = portContinuationCheck(color, first, 4, &passed);
  return passed;
}

bool HAKO_BATTERY::portContinuationCheck(int color, int panel, int port, std::vector<int>* passed) const {
  // A line passes each tile at most once: sixteen steps bound it.
  for (int steps = 0; steps < PANEL_MAX; ++steps) {
    const Ports& lines = panelPortConversions[panel];
    // The line leaves one tile by a port and enters the next by the opposite one, which must carry
    // the same colour.
    const int entry = opposite(port);
    if (lines[entry] != color) return false;
    // Each tile carries a colour at two ports or at none, so the first other match is the only way
    // out.
    int exit = 0;
    for (int p = 1; p <= LINE_PORT_MAX && exit == 0; ++p)
      if (p != entry && lines[p] == color) exit = p;
    if (exit == 0) return false;
    passed->push_back(panel);
    // Tile 6 is row 2, column 2; leaving by port 3 leads to column 3, row 1, which is tile 3.
    const int row = (panel - 1) / PANEL_LINE_MAX + 1;
    const int column = panel - PANEL_LINE_MAX * (row - 1) + kPortStep[exit][0];
    const int next = row + kPortStep[exit][1];
    // Tested before the bounds check below, which would reject the finished line as off the grid.
    // Blue leaving tile 4 by port 4 gives column 5, row 1.
    if (column > PANEL_LINE_MAX && exit == 4) {
      if (color == LINE_BLUE && next == 1) return true;
      if (color == LINE_GREEN && next == PANEL_LINE_MAX) return true;
    }
    if (column < 1 || column > PANEL_LINE_MAX || next < 1 || next > PANEL_LINE_MAX) return false;
    panel = (next - 1) * PANEL_LINE_MAX + column;
    port = exit;
  }
  return false;
}

void HAKO_BATTERY::remove() {
  for (auto& bmp : panelBmps) {
    if (bmp) {
      bmp->bitmapData = nullptr;
      if (bmp->parent()) bmp->parent()->removeChild(bmp);
    }
    bmp.reset();
  }
  // The braces hold copies of the pointers, so the members still need their own resets below.
  for (auto& lamp : {ansBlue, ansGreen})
    if (lamp) stageparts::disposeTree(main, lamp);
  ansBlue.reset();
  ansGreen.reset();
  panels.fill(nullptr);
  HakoTouchBox::remove();
}
