// Stage 33's magic circle: dots tapped at stage points, each tap drawing the edge from the current
// dot; all twenty edges in one stroke open the box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hako/HAKO_MAGIC.h"
#include "hako/order_fixture.h"
#include "support/log_capture.h"

namespace {

using Dots = std::vector<int>;
using Sounds = std::vector<std::string>;

// Twenty-one taps for twenty edges, as the first tap only picks the start. Dots 8 and 10 have
// three edges each and the others an even number, so a stroke that draws each edge once has to
// start at one of these two and end at the other.
const Dots kStroke = {8, 1, 2, 3, 6, 2, 4, 1, 5, 2, 7, 3, 10, 6, 9, 4, 8, 5, 9, 7, 10};

// Opens the zoom view before a test starts and taps dots by number. What the player sees is read
// through candidates(), the marks on the dots that can be tapped next, and what the box has stored
// through currentDot() and edgesDrawn().
class MagicBox : public hakotest::OrderBoxTest {
 protected:
  void SetUp() override {
    OrderBoxTest::SetUp();
    build("MAGIC");
    zoomIn();
  }
  std::shared_ptr<HAKO_MAGIC> magic() const { return as<HAKO_MAGIC>(); }
  static std::string dot(int n) { return "mc_kakudai1/mc_dotButton" + std::to_string(n); }
  static std::string select(int n) { return "mc_kakudai1/mc_dotSelect" + std::to_string(n); }
  void tapDot(int n) { tapButton(dot(n)); }
  void tapDots(const Dots& dots) {
    for (int n : dots) tapDot(n);
  }
  Dots candidates() const {
    Dots out;
    for (int n = 1; n <= 10; ++n)
      if (shown(select(n))) out.push_back(n);
    return out;
  }
};

TEST_F(MagicBox, TheFirstTapMarksItsDotAndShowsItsNeighboursDrawingNothing) {
  expectAllControlsTouchable({dot(1), dot(5), dot(10)});
  EXPECT_TRUE(candidates().empty());
  EXPECT_FALSE(shown("mc_kakudai1/mc_dotPush"));
  tapDot(2);
  EXPECT_EQ(sounds->take(), Sounds{"SE_PUSH_DOWN"});
  EXPECT_EQ(magic()->currentDot(), 2);
  EXPECT_TRUE(shown("mc_kakudai1/mc_dotPush"));
  // The box has one marker, which is moved to the current dot while that dot's own button is
  // hidden.
  EXPECT_EQ(find("mc_kakudai1/mc_dotPush")->x, find(dot(2))->x);
  EXPECT_FALSE(shown(dot(2))) << "the marker stands in its place";
  EXPECT_EQ(candidates(), (Dots{1, 3, 4, 5, 6, 7}));
  EXPECT_EQ(magic()->edgesDrawn(), 0);
  EXPECT_TRUE(magic()->drawing()->empty());
}

TEST_F(MagicBox, TheTwentyOneTapsDrawEveryEdgeAndOpenTheBoxWithItsSpell) {
  for (size_t i = 0; i < kStroke.size(); ++i) {
    SCOPED_TRACE(i + 1);
    tapDot(kStroke[i]);
    EXPECT_EQ(sounds->take(), Sounds{"SE_PUSH_DOWN"});
    // The count lags one behind the taps: none after the first, 20 after the twenty-first.
    EXPECT_EQ(magic()->edgesDrawn(), int(i));
    EXPECT_EQ(openStarts, i + 1 == kStroke.size() ? 1 : 0);
  }
  // The line ends meet the dots: the drawing spans the figure's dots.
  const rt::Rect drawn = magic()->drawing()->bounds();
  // Dot 4 sets the left edge of the figure and dot 2 its top. The drawing reaches 4 beyond their
  // positions, give or take 1.
  EXPECT_NEAR(drawn.x, find(dot(4))->x - 4, 1);
  EXPECT_NEAR(drawn.y, find(dot(2))->y - 4, 1);
  EXPECT_EQ(closedFrame(), 2);
  EXPECT_EQ(stepsToOpenEnd(), 2 * main->fps);
  EXPECT_EQ(sounds->take(), Sounds{"SE_MAHO"});
}

TEST_F(MagicBox, WrongTapsAreSilentAndChangeNothing) {
  // Leaves the stroke at dot 1 with the edge 8-1 drawn, the state in which the taps below are
  // wrong.
  tapDots({8, 1});
  sounds->take();
  tapDot(9);  // not a neighbour of 1
  tapDot(8);  // the edge 1-8 is drawn already
  tapDot(1);  // the current dot itself
  tapAt(rt::Point{bounds("mc_kakudai1").x + 30, bounds("mc_kakudai1").y + 30});  // no dot
  EXPECT_TRUE(sounds->take().empty());
  EXPECT_EQ(magic()->currentDot(), 1);
  EXPECT_EQ(magic()->edgesDrawn(), 1);
  EXPECT_EQ(candidates(), (Dots{2, 4, 5})) << "the neighbours of 1 with undrawn edges, not 8";
}

TEST_F(MagicBox, AStrokeFromAnotherDotGetsStuckUntilTheReset) {
  // From dot 2: every edge it can still take leads to a dead end before the twentieth.
  tapDots({2, 1, 8, 4, 2, 3, 10, 6, 2, 5, 9, 7, 3, 6, 9, 4, 1, 5, 8});
  EXPECT_EQ(magic()->currentDot(), 8);
  EXPECT_EQ(magic()->edgesDrawn(), 18);
  EXPECT_TRUE(candidates().empty()) << "8 has no undrawn edge left";
  sounds->take();
  // Goes through all ten dots, the current one included, to show that only the reset leads out of
  // a dead end.
  for (int n = 1; n <= 10; ++n) tapDot(n);
  EXPECT_TRUE(sounds->take().empty());
  EXPECT_EQ(openStarts, 0);
  tapButton("button_gimicReset");
  EXPECT_EQ(magic()->currentDot(), 0);
  EXPECT_EQ(magic()->edgesDrawn(), 0);
  EXPECT_TRUE(magic()->drawing()->empty());
  EXPECT_FALSE(shown("mc_kakudai1/mc_dotPush"));
  for (int n = 1; n <= 10; ++n) EXPECT_TRUE(shown(dot(n)));
  // A full stroke after the reset proves that no edge is still marked as drawn.
  tapDots(kStroke);
  EXPECT_EQ(openStarts, 1);
}

TEST_F(MagicBox, NothingOfTheBoxStaysAliveAfterRemove) {
  tapDots({8, 1, 2});
  // A dot is watched beside the box, since a part held from elsewhere could outlive it.
  std::weak_ptr<rt::DisplayObject> weakBox = box, weakDot = find(dot(3));
  box->remove();
  box.reset();
  frames(1);
  EXPECT_TRUE(weakBox.expired());
  EXPECT_TRUE(weakDot.expired());
}

TEST_F(MagicBox, TheLibraryHoldsEveryNameOfTheBox) {
  std::vector<std::string> parts{"mc_kakudai1/mc_dotPush", "mc_kakudai1/mc_drawArea"};
  for (int n = 1; n <= 10; ++n) {
    parts.push_back(dot(n));
    parts.push_back(select(n));
  }
  expectOrderArt(parts);
  auto area = find("mc_kakudai1/mc_drawArea");
  // With the area at the origin and unscaled, a line drawn from the dots' own positions meets
  // them. A moved or scaled area would shift the strokes off the figure.
  EXPECT_EQ(area->x, 0);
  EXPECT_EQ(area->y, 0);
  EXPECT_EQ(area->scaleX, 1);
  EXPECT_EQ(area->scaleY, 1);
  EXPECT_NE(main->soundMaster->sm->se("SE_MAHO"), nullptr);
}

TEST_F(MagicBox, WithoutAPartItIsNamedOnceAndInert) {
  // The box from SetUp goes before the capture starts, so the one line expected in the log can
  // only come from the incomplete build.
  box->remove();
  testsupport::LogCapture log;
  buildWithout("MAGIC", "mc_kakudai1/mc_drawArea");
  ASSERT_EQ(log.lines.size(), 1u) << log.all();
  EXPECT_NE(log.lines[0].find("[HAKO_MAGIC] <ERROR>"), std::string::npos);
  zoomIn();
  // In a complete box both taps would play SE_PUSH_DOWN; silence shows that the dots do not react.
  tapDots({8, 1});
  EXPECT_TRUE(sounds->take().empty());
}

}  // namespace
