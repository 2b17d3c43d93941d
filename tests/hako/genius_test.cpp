// Stage 11's paint box: five tools raised by taps on their columns, easing up 80 pixels a step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hako/HAKO_GENIUS.h"
#include "hako/touch_fixture.h"

namespace {

using Sounds = std::vector<std::string>;
constexpr int kTools = HAKO_GENIUS::TOOL_MAX;

class GeniusBox : public hakotest::TouchBoxTest {
 protected:
  void SetUp() override {
    TouchBoxTest::SetUp();
    build("GENIUS");
    step(2);
  }
  static std::string tool(int n) { return "mc_kakudai1/mc_tool" + std::to_string(n); }
  static std::string column(int n) { return "mc_kakudai1/mc_toolHitArea" + std::to_string(n); }
  HAKO_GENIUS& genius() const { return *as<HAKO_GENIUS>(); }
  double toolY(int n) const { return find(tool(n))->y; }
  // Stage y grows downwards, so a raised tool has a smaller y: at height 2 it stands 160 above
  // home.
  double target(int n) const { return genius().homeY() - genius().height(n) * HAKO_GENIUS::MOVE_LENGTH; }
  // A tap on tool n's column; the steps until it stands on its height (the tap's step not counted).
  int raise(int n) {
    tapButton(column(n));
    int steps = 0;
    while (toolY(n) != target(n) && steps < 40) {
      step();
      ++steps;
    }
    return steps;
  }
  // Heights go from 0 to 4 and back to 0, so a lower height is reached by going round. There is no
  // limit here: the box must still be taking taps.
  void raiseTo(int n, int h) {
    while (genius().height(n) != h) raise(n);
  }
};

TEST_F(GeniusBox, TheArtHasEveryToolOnOneHomeAndAColumnOverItsWholeTravel) {
  expectOrderArt({tool(1), tool(5), column(1), column(5)});
  zoomIn();
  for (int n = 1; n <= kTools; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(toolY(n), genius().homeY());
    EXPECT_FALSE(shown(column(n)));
    const rt::Rect area = bounds(column(n)), atHome = bounds(tool(n));
    // The tool's rectangle at height 4, which is 320 above home. The column must reach from that
    // top edge to 60 percent down the tool at home, so that a tap finds it at each height.
    const rt::Rect atTop = {atHome.x, atHome.y - 4 * HAKO_GENIUS::MOVE_LENGTH, atHome.width, atHome.height};
    EXPECT_LE(area.y, atTop.y);
    EXPECT_GE(area.y + area.height, atHome.y + 0.6 * atHome.height);
    EXPECT_LE(area.x, atHome.x + atHome.width / 2);
    EXPECT_GE(area.x + area.width, atHome.x + atHome.width / 2);
    if (n > 1) {
      EXPECT_LE(bounds(column(n - 1)).x + bounds(column(n - 1)).width, area.x) << "columns do not overlap";
    }
  }
  expectAllControlsTouchable({column(1), column(2), column(3), column(4), column(5)});
}

TEST_F(GeniusBox, FiveTapsTakeAToolRoundInSevenFramesAStepAndNineForTheFall) {
  zoomIn();
  struct Case {
    int height, steps;
  };
  // The cases follow one tool round, each starting where the last one ended, so they cannot be
  // reordered. The last is the fall from 4 to 0, 320 pixels in one move.
  const std::vector<Case> cases = {{1, 7}, {2, 7}, {3, 7}, {4, 7}, {0, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    EXPECT_EQ(raise(1), c.steps);
    EXPECT_EQ(genius().height(1), c.height);
    EXPECT_EQ(toolY(1), genius().homeY() - c.height * 80);
    EXPECT_EQ(sounds->take(), Sounds{"SE_BUTTON"});
  }
  for (int n = 2; n <= kTools; ++n) EXPECT_EQ(genius().height(n), 0);
  EXPECT_EQ(openStarts, 0);
}

TEST_F(GeniusBox, ATapOnAMovingToolStartsAgainFromWhereItStands) {
  zoomIn();
  tapButton(column(2));
  step(2);
  const double midway = toolY(2);
  EXPECT_LT(midway, genius().homeY());
  EXPECT_GT(midway, genius().homeY() - 80);
  EXPECT_EQ(sounds->take(), Sounds{"SE_BUTTON"});
  // The height goes to 2 at once while the tool is still below height 1. The new move starts from
  // that midway point and must end exactly 160 above home.
  tapButton(column(2));
  EXPECT_EQ(genius().height(2), 2);
  EXPECT_EQ(sounds->take(), Sounds{"SE_BUTTON"});
  step(12);
  EXPECT_EQ(toolY(2), genius().homeY() - 160);
}

TEST_F(GeniusBox, TapsOffEveryColumnDoNothing) {
  zoomIn();
  const rt::Rect a = bounds(column(1)), b = bounds(column(2));
  // The first point lies in the gap between two columns, the second 12 pixels above the top of
  // column 1.
  for (rt::Point p : {rt::Point{(a.x + a.width + b.x) / 2, b.y + b.height / 2}, rt::Point{a.x + a.width / 2, a.y - 12}}) {
    tapAt(p);
    step(9);
  }
  EXPECT_TRUE(sounds->take().empty());
  for (int n = 1; n <= kTools; ++n) EXPECT_EQ(genius().height(n), 0);
}

TEST_F(GeniusBox, TheBoxOpensInTheFrameTheLastToolArrivesAndTakesNoTapThen) {
  zoomIn();
  // Four tools stand on their answers, which leaves tool 5 one tap from opening the box.
  for (int n = 1; n <= 4; ++n) raiseTo(n, HAKO_GENIUS::toolAnsers[n]);
  EXPECT_EQ(openStarts, 0);
  tapButton(column(5));
  sounds->take();
  // Six steps pass with the tool on its way; the arrival is in the seventh, the same count as for
  // other one-height moves.
  for (int i = 1; i < 7; ++i) {
    step();
    EXPECT_EQ(openStarts, 0) << "on its way, frame " << i;
  }
  // A tap latched in the arrival's step.
  tapAt(column(1));
  step();
  EXPECT_EQ(openStarts, 1) << "the arrival opens the box: the tween counts as stopped in its end call";
  // Had the tap been taken, tool 1 would have gone from 4 to 0.
  EXPECT_EQ(genius().height(1), 4) << "the box, once open, takes no tap";
  EXPECT_TRUE(sounds->take().empty());
  EXPECT_EQ(closedFrame(), 2);
  const int rest = stepsToOpenEnd();
  EXPECT_EQ(rest, 2 * main->fps);
  EXPECT_EQ(sounds->take(), Sounds{"SE_OPEN_WOOD_BOX"});
}

TEST_F(GeniusBox, TheResetBringsEveryToolHomeAtOnceEvenInAMoveAndDropsItsTest) {
  zoomIn();
  // Solving once first shows that these heights do open the box, so the later zero counts come
  // from the reset and not from a wrong answer.
  for (int n = 1; n <= kTools; ++n) raiseTo(n, HAKO_GENIUS::toolAnsers[n]);
  ASSERT_EQ(openStarts, 1);
  rebuild();
  zoomIn();
  for (int n = 1; n <= 4; ++n) raiseTo(n, HAKO_GENIUS::toolAnsers[n]);
  tapButton(column(5));
  // Three of the seven steps are done, so the reset falls in the middle of the move.
  step(3);
  tapButton("button_gimicReset");
  for (int n = 1; n <= kTools; ++n) {
    EXPECT_EQ(genius().height(n), 0);
    EXPECT_EQ(toolY(n), genius().homeY());
  }
  step(12);
  EXPECT_EQ(toolY(5), genius().homeY()) << "the stopped tween does not go on";
  EXPECT_EQ(openStarts, 0);
  // Tool 5 is back on its answer, but the others are at home, so its arrival opens nothing.
  raiseTo(5, 1);
  EXPECT_EQ(openStarts, 0);
}

TEST_F(GeniusBox, ClosingAndReopeningTheDialogKeepsTheHeightsAndAMoveResumes) {
  zoomIn();
  raiseTo(3, 2);
  tapButton(column(4));
  step(2);
  const double paused = toolY(4);
  box->dispReset();
  EXPECT_EQ(toolY(4), paused);
  zoomIn();
  EXPECT_EQ(genius().height(3), 2);
  EXPECT_EQ(toolY(3), genius().homeY() - 160);
  step(6);
  EXPECT_EQ(toolY(4), genius().homeY() - 80);
}

TEST_F(GeniusBox, AMissingToolOrColumnIsNamedOnceAndLeavesTheBoxInert) {
  // The tap goes to column 1, which is still there in both cases; eight steps would be enough for
  // a full rise.
  for (const char* part : {"mc_kakudai1/mc_tool3", "mc_kakudai1/mc_toolHitArea5"}) {
    SCOPED_TRACE(part);
    rebuildWithout(part);
    tapButton(column(1));
    step(8);
    EXPECT_TRUE(sounds->take().empty());
    EXPECT_EQ(genius().height(1), 0);
  }
}

TEST_F(GeniusBox, DISABLED_Shots) {
  shot("closed");
  zoomIn();
  shot("zoom_start");
  raiseTo(1, 4);
  raiseTo(2, 2);
  tapButton(column(3));
  step(3);
  shot("zoom_moving");
  // The first of these taps comes while tool 3 is still moving to height 1.
  raiseTo(3, 4);
  raiseTo(4, 3);
  raiseTo(5, 1);
  shot("zoom_solved");
  step(2 * main->fps);
  shot("open");
  shotPictures();
}

}  // namespace
