/*
 * Traces a gold and a silver line through a grid of mirrors that taps flip between two states. A
 * touch down remembers the cell in pressed_, and a touch up flips it only when it ends on a mirror
 * of that same cell. A flip goes through rotateMirrors to drawLine, which has runLine trace both
 * lines and opens the box when each reaches its own goal. The markers supply the point of each
 * cell on the way.
 */
#include "hako/HAKO_HEART.h"

#include <string>

#include "frame/Utilities.h"
#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_HEART", HAKO_HEART);

namespace {
// Cells are row, then column. A goal ends its own line with success and the other line with
// failure.
constexpr HAKO_HEART::Cell kGoldGoal{1, 1}, kSilverGoal{1, 4};
constexpr HAKO_HEART::Cell kGoldStart{3, 0}, kSilverStart{3, 5};
// A line never enters a cell twice in the same direction.
constexpr int kMaxSteps = 4 * 6 * 6;

// A line ends on the border, whatever side it reaches.
bool onBorder(int r, int c) { return r == 0 || c == 0 || r == HAKO_HEART::VERTICAL_LINE_MAX || c == HAKO_HEART::SIDE_LINE_MAX; }

// The heading after a mirror in the state: 1 runs from upper left to lower right, 0 from lower left
// to upper right.
int turn(int d, int stat) {
  using H = HAKO_HEART;
  // A line heading right is sent down by a mirror in state 1 and up by one in state 0. The default
  // branches stand for DIRECTION_RIGHT.
  if (stat == 1) {
    switch (d) {
      case H::DIRECTION_UP: return H::DIRECTION_LEFT;
      case H::DIRECTION_DOWN: return H::DIRECTION_RIGHT;
      case H::DIRECTION_LEFT: return H::DIRECTION_UP;
      default: return H::DIRECTION_DOWN;
    }
  }
  switch (d) {
    case H::DIRECTION_UP: return H::DIRECTION_RIGHT;
    case H::DIRECTION_DOWN: return H::DIRECTION_LEFT;
    case H::DIRECTION_LEFT: return H::DIRECTION_DOWN;
    default: return H::DIRECTION_UP;
  }
}
}  // namespace

HAKO_HEART::HAKO_HEART() : HAKO_HEART("HAKO_HEART") {}

HAKO_HEART::HAKO_HEART(std::string_view symbol) : HakoTouchBox(symbol) {}

void HAKO_HEART::checkPrearrangedItems() {
  HakoTouchBox::checkPrearrangedItems();
  if (const Part& zoom = kakudaiMovieClips[KAKUDAI_INPUT]) {
    for (int r = 0; r <= VERTICAL_LINE_MAX; ++r)
      for (int c = 0; c <= SIDE_LINE_MAX; ++c) {
        const std::string at = std::to_string(r) + std::to_string(c);
        // Every position a line can reach has its marker; the corners are out of reach.
        if (onBorder(r, c) && (r == 0 || r == VERTICAL_LINE_MAX) && (c == 0 || c == SIDE_LINE_MAX)) continue;
        if ((markers[r][c] = need<rt::DisplayObjectContainer>(zoom, "mc_pos" + at))) {
          markers[r][c]->visible = false;
          Tutility::toEnabled(markers[r][c], false);
        }
        if (r == 0 || c == 0) continue;
        // Fetched with child and tested for null, as a cell may lack a mirror of either set. A
        // line runs straight on where its own set has none, even if the other set has one there.
        mirrorsG[r][c] = zoom->child<rt::DisplayObjectContainer>("mc_mirrorG" + at);
        mirrorsS[r][c] = zoom->child<rt::DisplayObjectContainer>("mc_mirrorS" + at);
        for (const Part& m : {mirrorsG[r][c], mirrorsS[r][c]})
          if (m) Tutility::toEnabled(m, false);
      }
    for (const char* heart : {"mc_heartGold", "mc_heartSilver"})
      if (const Part h = need<rt::DisplayObjectContainer>(zoom, heart)) Tutility::toEnabled(h, false);
    lineContainer = need<rt::DisplayObjectContainer>(zoom, "mc_lineContainer");
    if (lineContainer) {
      Tutility::toEnabled(lineContainer, false);
      // Both lines are drawn into this one sprite. It exists only if the container was found, so
      // drawLine depends on the parts being complete.
      lineMC = std::make_shared<rt::Sprite>();
      lineContainer->addChild(lineMC);
    }
    if (wired()) latchZoomDownUp(zoom);
  }
  gimicReset();
  inputReset();
}

bool HAKO_HEART::play_loop() {
  const Touch touch = takeTouch();
  if (!HakoTouchBox::play_loop()) return false;
  if (!wired()) return true;
  if (touch.flag == TOUCH_DOWN) mirrorTouchCheckDown(touch.point);
  if (touch.flag == TOUCH_UP) mirrorTouchCheckUp(touch.point);
  return true;
}

void HAKO_HEART::mirrorTouchCheckDown(rt::Point p) {
  // Row 0 means that no mirror is held, since mirrors start at row 1. A press beside the mirrors
  // thus makes the next release do nothing.
  pressed_ = {0, 0};
  for (int r = 1; r <= VERTICAL_LINE_MAX; ++r)
    for (int c = 1; c <= SIDE_LINE_MAX; ++c)
      for (const Part& m : {mirrorsG[r][c], mirrorsS[r][c]})
        if (m && m->getBounds(nullptr).contains(p.x, p.y)) {
          pressed_ = {r, c};
          return;
        }
}

void HAKO_HEART::mirrorTouchCheckUp(rt::Point p) {
  // The cell is copied out first, so clearing pressed_ does not affect it. The release may land on
  // either mirror of the cell.
  const auto [r, c] = pressed_;
  pressed_ = {0, 0};
  if (r == 0) return;
  for (const Part& m : {mirrorsG[r][c], mirrorsS[r][c]})
    if (m && m->getBounds(nullptr).contains(p.x, p.y)) {
      changeMirrorStat(r, c);
      return;
    }
}

void HAKO_HEART::changeMirrorStat(int row, int col) {
  // Both mirrors of a cell share this one state, so a flip can bend the gold and the silver line
  // at once.
  mirrorStats[row][col] = mirrorStats[row][col] == 1 ? 0 : 1;
  playSE("SE_LIGHT_UP");
  rotateMirrors();
  drawLine();
}

// Makes no sound, unlike a tap, but drawLine still judges the result, so this call can open the
// box.
void HAKO_HEART::setMirrorStat(int row, int col, int stat) {
  mirrorStats[row][col] = stat;
  rotateMirrors();
  drawLine();
}

void HAKO_HEART::rotateMirrors() {
  for (int r = 1; r <= VERTICAL_LINE_MAX; ++r)
    for (int c = 1; c <= SIDE_LINE_MAX; ++c)
      for (const Part& m : {mirrorsG[r][c], mirrorsS[r][c]})
        if (m) m->rotation = mirrorStats[r][c] * ROTATION_STEP;
}

void HAKO_HEART::inputReset() {
  HakoTouchBox::inputReset();
  pressed_ = {0, 0};
  for (int r = 1; r <= VERTICAL_LINE_MAX; ++r)
    for (int c = 1; c <= SIDE_LINE_MAX; ++c)
      if (hasMirror(r, c)) mirrorStats[r][c] = 1;
  rotateMirrors();
  // drawLine uses lineMC and the markers without null tests, so it is left out when parts are
  // missing.
  if (wired()) drawLine();
}

rt::Point HAKO_HEART::markerPoint(int row, int col) const {
  const auto& m = markers[row][col];
  // The marker's position is in its parent's coordinates. Going through global ones brings it into
  // the space of the line container, whatever the offset or scale between the two.
  return lineContainer->globalToLocal(m->parent()->localToGlobal({m->x, m->y}));
}

void HAKO_HEART::drawLine() {
  rt::Graphics& g = lineMC->graphics;
  // Both lines are redrawn from nothing, since one flip can change the whole course behind it.
  g.clear();
  heartCount_ = 0;
  g.lineStyle(10, GOLD_LINE_COLOR, 0.8, true, rt::LineScaleMode::Normal, rt::CapsStyle::None, rt::JointStyle::Miter, 255);
  if (runLine(true, &goldPath_)) ++heartCount_;
  g.lineStyle(10, SILVER_LINE_COLOR, 0.6, true, rt::LineScaleMode::Normal, rt::CapsStyle::None, rt::JointStyle::Miter, 255);
  if (runLine(false, &silverPath_)) ++heartCount_;
  // opened_ keeps later redraws of a solved grid from calling hakoOpen again.
  if (heartCount_ == 2 && !opened_) {
    opened_ = true;
    hakoOpen();
  }
}

bool HAKO_HEART::runLine(bool gold, Cells* path) {
  path->clear();
  auto [r, c] = gold ? kGoldStart : kSilverStart;
  int d = gold ? DIRECTION_RIGHT : DIRECTION_LEFT;
  const Cell home = gold ? kGoldGoal : kSilverGoal, other = gold ? kSilverGoal : kGoldGoal;
  const Mirrors& mine = gold ? mirrorsG : mirrorsS;
  rt::Graphics& g = lineMC->graphics;
  const rt::Point start = markerPoint(r, c);
  g.moveTo(start.x, start.y);
  for (int steps = 0; steps < kMaxSteps; ++steps) {
    // The line steps before any test, because the gold start in column 0 is itself on the border
    // and would end the line at once. Its first step goes from (3, 0) to (3, 1).
    r += d == DIRECTION_UP ? -1 : d == DIRECTION_DOWN ? 1 : 0;
    c += d == DIRECTION_LEFT ? -1 : d == DIRECTION_RIGHT ? 1 : 0;
    const rt::Point at = markerPoint(r, c);
    g.lineTo(at.x, at.y);
    // Recorded before the tests, so the path also holds the cell where a line fails or arrives.
    // The start cell is not in it.
    path->emplace_back(r, c);
    // Stopping on the border also keeps the next step's indices inside the tables.
    if (onBorder(r, c) || Cell{r, c} == other) return false;
    if (Cell{r, c} == home) return true;
    // Only mirrors of the line's own set turn it. The goal test comes first, so a mirror on the
    // goal would have no effect.
    if (mine[r][c]) d = turn(d, mirrorStats[r][c]);
  }
  // Reached only when the step limit runs out; such a line counts as not arriving.
  return false;
}

void HAKO_HEART::remove() {
  // The sprite was added to lineContainer, so dropping the pointer alone need not take the drawing
  // away.
  if (lineMC) lineMC->graphics.clear();
  lineMC.reset();
  lineContainer.reset();
  for (auto* table : {&mirrorsG, &mirrorsS, &markers})
    for (auto& row : *table) row.fill(nullptr);
  HakoTouchBox::remove();
}
