// The select-and-exchange boxes, PARENT (14), WITCH (16) and RAIN (40): a tap selects a place, the
// next exchanges the two pictures; each box opens when its places are in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hako/HAKO_WITCH.h"
#include "hako/HakoSwapBox.h"
#include "hako/swap_fixture.h"
#include "support/log_capture.h"

namespace {

using hakotest::Numbers;

// One row describes one box. start and goal list the picture number at each place, place 1 first.
// pictures is the number of different pictures in the art, which can be smaller than the number of
// places: RAIN has seven places but five pictures, with picture 1 standing three times.
struct SwapRow {
  std::string tag, place, marker;
  Numbers start, goal;
  int pictures;
};
const SwapRow kRows[] = {
    {"PARENT", "mc_coin", "mc_selectBox", {3, 1, 5, 2, 4}, {1, 2, 3, 4, 5}, 5},
    {"WITCH", "mc_panel", "mc_selectBox", {5, 3, 1, 4, 2}, {1, 2, 3, 4, 5}, 5},
    {"RAIN", "mc_panel", "mc_select", {1, 1, 1, 2, 3, 4, 5}, {1, 2, 3, 4, 5, 1, 1}, 5},
};

class SwapBox : public hakotest::SwapBoxTest, public ::testing::WithParamInterface<SwapRow> {
 protected:
  // The base set-up comes first, then the row's box is built, and tapPrefix is set before any test
  // taps, so that taps by place number reach this box's own clips, mc_coin or mc_panel, inside
  // zoom view 1.
  void SetUp() override {
    SwapBoxTest::SetUp();
    build(GetParam().tag);
    tapPrefix = "mc_kakudai1/" + GetParam().place;
  }
  std::shared_ptr<HakoSwapBox> swap() const { return std::dynamic_pointer_cast<HakoSwapBox>(box); }
  std::string marker() const { return "mc_kakudai1/" + GetParam().marker; }
};

TEST_P(SwapBox, ATapSelectsTheNextExchangesAndTheOrderOpensTheBox) {
  const SwapRow& row = GetParam();
  const int count = int(row.start.size());
  EXPECT_EQ(numbers(), row.start);
  EXPECT_FALSE(shown(marker()));
  zoomIn();
  for (int n = 1; n <= count; ++n) {
    EXPECT_GE(bounds(place(n)).width, 80) << n;
    EXPECT_GE(bounds(place(n)).height, 80) << n;
  }
  // Select 2: the marker sits on it, nothing moves.
  tapPlace(2);
  EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_BUTTON"});
  EXPECT_EQ(swap()->selected(), 2);
  EXPECT_TRUE(shown(marker()));
  EXPECT_EQ(centre(marker()).x, centre(place(2)).x);
  EXPECT_EQ(numbers(), row.start);
  // The same place again: no change, the selection ends.
  tapPlace(2);
  EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_BUTTON"});
  EXPECT_EQ(swap()->selected(), 0);
  EXPECT_FALSE(shown(marker()));
  EXPECT_EQ(numbers(), row.start);
  // 2 then 4 trade their pictures, one sound a tap.
  tapPlace(2);
  EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_BUTTON"});
  tapPlace(4);
  EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_BUTTON"});
  Numbers swapped = row.start;
  // Places count from 1 and the vector from 0, so places 2 and 4 are indexes 1 and 3: PARENT's 3,
  // 1, 5, 2, 4 becomes 3, 2, 5, 1, 4.
  std::swap(swapped[1], swapped[3]);
  EXPECT_EQ(numbers(), swapped);
  // A selection stays over closing and reopening the dialog; the reset ends it.
  tapPlace(1);
  box->dispReset();
  step();
  EXPECT_FALSE(shown("mc_kakudai1"));
  zoomIn();
  EXPECT_EQ(swap()->selected(), 1);
  EXPECT_TRUE(shown(marker()));
  tapButton("button_gimicReset");
  EXPECT_EQ(numbers(), row.start);
  EXPECT_EQ(swap()->selected(), 0);
  EXPECT_FALSE(shown(marker()));
  sounds->take();
  // The set of pictures never changes; the exchange that completes the order opens the box.
  exchangeTo(row.goal);
  EXPECT_EQ(numbers(), row.goal);
  // Comparing sorted copies catches a picture that was lost or doubled by the exchanges, even
  // where numbers repeat as RAIN's three 1s do.
  Numbers a = numbers(), b = row.start;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_EQ(a, b);
  expectOpensWith("SE_OPEN_WOOD_BOX", place(1));
  EXPECT_EQ(numbers(), row.goal);
  tapButton("button_gimicReset");
  EXPECT_EQ(numbers(), row.goal) << "no reset once open";
}

TEST_P(SwapBox, TheLibraryHoldsEveryNameAndAMissingMarkerLeavesTheBoxInert) {
  const SwapRow& row = GetParam();
  std::vector<std::string> parts = names("mc_kakudai1/" + row.place, 1, int(row.start.size()));
  parts.push_back(marker());
  expectArt(row.tag, parts, names("GIMIC_" + row.tag + "_PANEL_", 1, row.pictures));
  box->remove();
  // The capture starts after the complete box is removed, so the single line expected below
  // belongs to the build without the marker.
  testsupport::LogCapture log;
  buildWithout(row.tag, "mc_kakudai1", row.marker);
  ASSERT_EQ(log.lines.size(), 1u) << log.all();
  EXPECT_NE(log.lines[0].find("[HAKO_" + row.tag + "] <ERROR>"), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[0].find(row.marker), std::string::npos) << log.lines[0];
  zoomIn();
  // Both places exist and would each sound SE_BUTTON in a working box. The silence shows that the
  // missing marker alone stops the input.
  tapPlace(1);
  tapPlace(2);
  EXPECT_TRUE(sounds->take().empty());
}

TEST_P(SwapBox, AfterRemoveNothingIsAliveAndThePicturesStay) {
  const SwapRow& row = GetParam();
  expectNothingAliveAfterRemove({place(1), marker()}, "GIMIC_" + row.tag + "_PANEL_1");
}

INSTANTIATE_TEST_SUITE_P(Boxes, SwapBox, ::testing::ValuesIn(kRows), [](const auto& row) { return row.param.tag; });

class SwapEdges : public hakotest::SwapBoxTest {};

TEST_F(SwapEdges, RainExchangesTwoEqualPicturesWithNothingVisibleChanged) {
  build("RAIN");
  tapPrefix = "mc_kakudai1/mc_panel";
  zoomIn();
  tapPlace(1);
  tapPlace(2);  // both show 1: nothing visible changes, the selection ends
  EXPECT_EQ(numbers(), (Numbers{1, 1, 1, 2, 3, 4, 5}));
  EXPECT_EQ(std::dynamic_pointer_cast<HakoSwapBox>(box)->selected(), 0);
  EXPECT_EQ(openStarts, 0);
  EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_BUTTON"});
}

TEST_F(SwapEdges, WitchOpensOnlyInOrderAndItsStartFailsOnLineOne) {
  int opening = 0;
  int p[6] = {0, 1, 2, 3, 4, 5};
  // next_permutation walks upward and returns false after the last order, so the array has to
  // start ascending for all 5! = 120 orders to be visited. p[0] is a filler that keeps place n at
  // index n, and it stays out of the permuted range.
  do {
    if (HAKO_WITCH::linesMatch(p)) {
      ++opening;
      EXPECT_EQ(std::vector<int>(p + 1, p + 6), (std::vector<int>{1, 2, 3, 4, 5}));
    }
  } while (std::next_permutation(p + 1, p + 6));
  EXPECT_EQ(opening, 1) << "one order of 120";
  // The start's line 1 reads blue 1 first (strip 5, then orange): the clue wants blue 2.
  EXPECT_EQ(HAKO_WITCH::panelColor(5, 1), 1);
  EXPECT_EQ(HAKO_WITCH::panelColor(3, 1), 2);
  // WITCH's start from the table above, 5, 3, 1, 4, 2, with the same filler at index 0.
  const int start[6] = {0, 5, 3, 1, 4, 2};
  EXPECT_FALSE(HAKO_WITCH::linesMatch(start));
  build("WITCH");
  tapPrefix = "mc_kakudai1/mc_panel";
  zoomIn();
  // Beside the strips: nothing selected, nothing sounds.
  const rt::Rect last = bounds(place(5));
  // Two near misses: 4 pixels to the right of the last strip, then 12 pixels above its top edge.
  tapAt(rt::Point{last.x + last.width + 4, last.y + 10});
  step();
  tapAt(rt::Point{last.x + 10, last.y - 12});
  step();
  EXPECT_TRUE(sounds->take().empty());
  EXPECT_EQ(std::dynamic_pointer_cast<HakoSwapBox>(box)->selected(), 0);
}

TEST_F(SwapEdges, ParentsKeyedTapOnAMissingCoinIsSkipped) {
  testsupport::LogCapture log;
  // Unlike the marker, a coin may be absent: the build logs nothing and the box goes on working.
  buildWithout("PARENT", "mc_kakudai1", "mc_coin3");
  EXPECT_TRUE(log.lines.empty()) << log.all();
  tapPrefix = "mc_kakudai1/mc_coin";
  zoomIn();
  // The empty place 3 reads 0 where picture 5 would stand, and the other places keep their
  // numbers, so exchanging 1 and 2 still gives 1, 3, 0, 2, 4.
  EXPECT_EQ(numbers(), (Numbers{3, 1, 0, 2, 4}));
  exchange(1, 2);
  EXPECT_EQ(numbers(), (Numbers{1, 3, 0, 2, 4}));
}

}  // namespace
