// Stage 32's lunch box: pieces tapped at the stage points of their cells' centres, each sliding as
// far as it goes along its axis; the omelette to the exit of row 3.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hako/HAKO_STOMACH.h"
#include "hako/order_fixture.h"
#include "support/log_capture.h"

namespace {

using Sounds = std::vector<std::string>;

// Plays the sliding-piece box by tapping real stage points and compares the pieces' positions, the
// grid and the sounds. SetUp leaves each test in zoom view 1. A tap looks up the piece's current
// cell in placements(), turns it into a stage point and is handled in the next step; from then on
// sliding() tells whether the piece is under way. Taps during a slide are lost, so a test has to
// let one end, as tapPiece does, before it moves the next piece.
class StomachBox : public hakotest::OrderBoxTest {
 protected:
  void SetUp() override {
    OrderBoxTest::SetUp();
    build("STOMACH");
    zoomIn();
  }
  std::shared_ptr<HAKO_STOMACH> stomach() const { return as<HAKO_STOMACH>(); }
  static std::string piece(int n) { return "mc_kakudai1/mc_panel" + std::to_string(n); }
  // The stage point of field cell (row, column).
  rt::Point cell(int r, int k) const {
    // The numbers are local to the zoom view, one cell being 70: row 5, column 5 is (35, 140)
    // there before localToGlobal.
    return find("mc_kakudai1")->localToGlobal({-245.0 + 70 * (k - 1), -140.0 + 70 * (r - 1)});
  }
  // A cell of piece n in the current grid.
  rt::Point cellOf(int n) const {
    // Read afresh at each call because pieces move; of a piece's several cells, the first in row
    // order is taken.
    const auto& g = stomach()->placements();
    for (int i = 1; i <= 5; ++i)
      for (int k = 1; k <= 8; ++k)
        if (g[i][k] == n) return cell(i, k);
    return {0, 0};
  }
  rt::Point at(int n) const {
    auto p = find(piece(n));
    return {p->x, p->y};
  }
  // Taps piece n and steps until its slide has ended and been tested; the slide's steps.
  int tapPiece(int n) {
    tapAt(cellOf(n));
    step();
    // The tap's own step is not counted, so a blocked piece gives 0; the limit of 30 ends the loop
    // if a slide never does.
    int steps = 0;
    while (stomach()->sliding() && steps < 30) {
      step();
      ++steps;
    }
    return steps;
  }
};

TEST_F(StomachBox, PiecesStandOnTheirAnchorCellsAndTheStartTapsSlideOrNot) {
  // Entry 0 only fills the place, so that the index is the piece's number.
  const rt::Point anchors[] = {{}, {-175, 0}, {-245, -140}, {-245, 0}, {-35, 140}, {-35, -70}, {-35, -140}, {175, 70}, {175, -140}};
  for (int n = 1; n <= 8; ++n) {
    EXPECT_EQ(at(n).x, anchors[n].x) << n;
    EXPECT_EQ(at(n).y, anchors[n].y) << n;
    EXPECT_FALSE(shown(piece(n) + "/mc_hitArea"));
  }
  for (int n : {1, 2, 5, 6, 8}) {
    SCOPED_TRACE(n);
    tapAt(cellOf(n));
    step(12);
    EXPECT_TRUE(sounds->take().empty()) << "blocked both ways";
    EXPECT_EQ(at(n).x, anchors[n].x);
    EXPECT_EQ(at(n).y, anchors[n].y);
  }
  struct Start { int piece; double dx, dy; };
  for (const Start& s : {Start{3, 0, 70}, Start{4, -140, 0}, Start{7, 0, -140}}) {
    SCOPED_TRACE(s.piece);
    // Each offset is measured from the start anchors, so the slide before it has to be undone
    // first.
    tapButton("button_gimicReset");
    sounds->take();
    tapPiece(s.piece);
    EXPECT_EQ(sounds->take(), Sounds{"SE_SLIDE_WOOD"});
    EXPECT_EQ(at(s.piece).x, anchors[s.piece].x + s.dx);
    EXPECT_EQ(at(s.piece).y, anchors[s.piece].y + s.dy);
  }
}

TEST_F(StomachBox, TheElevenTapsBringTheOmeletteToTheExitAndOpenTheBox) {
  struct Tap { int piece, steps; double dx, dy; };
  // Steps do not grow in proportion to distance: one cell takes 7, two or three cells take 8.
  // Piece 1 moves -70, +210 and +140, so from x -175 it ends at 105, which is column 6, and covers
  // columns 6 to 8 of the exit row.
  const Tap taps[] = {{3, 7, 0, 70},  {1, 7, -70, 0}, {7, 8, 0, -140}, {4, 8, 140, 0},  {5, 8, 0, 140}, {1, 8, 210, 0},
                      {2, 7, 0, 70},  {6, 8, -210, 0}, {8, 8, -210, 0}, {7, 7, 0, -70}, {1, 8, 140, 0}};
  int i = 0;
  for (const Tap& t : taps) {
    SCOPED_TRACE(++i);
    const rt::Point from = at(t.piece);
    EXPECT_EQ(tapPiece(t.piece), t.steps) << "the steps after the tap step";
    EXPECT_EQ(at(t.piece).x, from.x + t.dx);
    EXPECT_EQ(at(t.piece).y, from.y + t.dy);
    EXPECT_EQ(sounds->take(), Sounds{"SE_SLIDE_WOOD"});
    // i was raised before the tap, so 11 is the last one; an earlier opening fails here too.
    EXPECT_EQ(openStarts, i == 11 ? 1 : 0);
  }
  const auto& g = stomach()->placements();
  EXPECT_EQ(g[3][6], 1);
  EXPECT_EQ(g[3][7], 1);
  EXPECT_EQ(g[3][8], 1);
  EXPECT_EQ(closedFrame(), 2);
  EXPECT_EQ(stepsToOpenEnd(), 2 * main->fps);
  EXPECT_EQ(sounds->take(), Sounds{"SE_OPEN_WOOD_BOX"});
}

TEST_F(StomachBox, TapsDuringASlideAndInItsLastStepAreLost) {
  tapAt(cellOf(3));
  step();  // the tap: a slide of 70, 7 steps
  tapAt(cellOf(7));
  step();
  // With the step above these make five, so the next tap falls in step 6 and the one after it in
  // step 7, the last.
  step(4);
  tapAt(cellOf(7));
  step();
  EXPECT_TRUE(stomach()->sliding()) << "step 6 of 7";
  tapAt(cellOf(7));
  step();
  EXPECT_FALSE(stomach()->sliding()) << "the slide's end step, with its goal test";
  EXPECT_EQ(at(7).y, 70.0) << "the taps mid-slide and at its end were lost";
  EXPECT_EQ(sounds->take(), Sounds{"SE_SLIDE_WOOD"});
  tapAt(cellOf(7));
  step();
  EXPECT_TRUE(stomach()->sliding()) << "the next tap slides";
}

TEST_F(StomachBox, OnlyTheReleaseTapsAndARollOutTapsWhereTheFingerLeft) {
  const rt::Point p = cellOf(3);
  press(p.x, p.y);
  step(3);
  EXPECT_FALSE(stomach()->sliding()) << "a press alone does nothing";
  release(p.x, p.y);
  step();
  EXPECT_TRUE(stomach()->sliding());
  step(10);
  sounds->take();
  // Pressed on a blocked piece and slid off the view across piece 4's row: taps where it left.
  const rt::Point q = cell(5, 5);
  press(q.x, q.y);
  step();
  const rt::Rect view = bounds("mc_kakudai1");
  // The finger goes 30 past the lower edge without a release, so the point it leaves at lies in no
  // cell.
  move(q.x, view.y + view.height + 30);
  step();
  EXPECT_EQ(sounds->take(), Sounds{}) << "left below the field: no piece there";
}

TEST_F(StomachBox, ResetMidSlideStopsItAndRestoresTheStart) {
  // One slide is finished and another running when the reset comes, so both kinds have to be
  // undone.
  tapPiece(3);
  tapAt(cellOf(7));
  step(3);
  ASSERT_TRUE(stomach()->sliding());
  tapButton("button_gimicReset");
  EXPECT_FALSE(stomach()->sliding());
  EXPECT_EQ(at(7).y, 70.0);
  EXPECT_EQ(at(3).y, 0.0);
  EXPECT_EQ(stomach()->placements()[3][1], 3);
  // Piece 7 was sliding up from row 4 to row 2 of column 7, so its target cell must be empty
  // again.
  EXPECT_EQ(stomach()->placements()[2][7], 0);
  step(10);
  EXPECT_EQ(openStarts, 0);
  EXPECT_EQ(tapPiece(7), 8) << "up 2 again, as at the start";
}

TEST_F(StomachBox, NothingOfTheBoxStaysAliveAfterRemove) {
  tapAt(cellOf(3));
  // The box is removed with a slide of 7 steps still running, the case in which something could
  // hold on to the piece.
  step(2);
  std::weak_ptr<rt::DisplayObject> weakBox = box, weakPiece = find(piece(3));
  box->remove();
  // The fixture's own pointer has to go as well, or weakBox could not expire.
  box.reset();
  frames(1);
  EXPECT_TRUE(weakBox.expired());
  EXPECT_TRUE(weakPiece.expired());
}

TEST_F(StomachBox, TheLibraryHoldsEveryNameOfTheBox) {
  std::vector<std::string> parts;
  for (int n = 1; n <= 8; ++n) parts.push_back(piece(n) + "/mc_hitArea");
  expectOrderArt(parts);
  EXPECT_NE(main->soundMaster->sm->se("SE_SLIDE_WOOD"), nullptr);
  EXPECT_EQ(find("mc_kakudai1")->scaleX, 1);
}

TEST_F(StomachBox, WithoutAPieceItIsNamedOnceAndInert) {
  box->remove();
  testsupport::LogCapture log;
  buildWithout("STOMACH", "mc_kakudai1/mc_panel6");
  ASSERT_EQ(log.lines.size(), 1u) << log.all();
  EXPECT_NE(log.lines[0].find("[HAKO_STOMACH] <ERROR>"), std::string::npos);
  zoomIn();
  // Piece 3 is present and free to slide, so silence shows that the whole box is inert, not just
  // the lost piece.
  tapAt(cellOf(3));
  step(10);
  EXPECT_TRUE(sounds->take().empty());
}

}  // namespace
