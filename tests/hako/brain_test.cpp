// Stage 18's quiz box: five dials 1 to 10 tapped by point in zoom view 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hako/HAKO_BRAIN.h"
#include "hako/dial_fixture.h"

namespace {

using Numbers = std::vector<int>;

class BrainBox : public hakotest::DialBoxTest {
 protected:
  void SetUp() override {
    DialBoxTest::SetUp();
    build("BRAIN");
  }
};

TEST_F(BrainBox, DialsStartAtOneWrapFromTenAndTheAnswerOpensTheBox) {
  EXPECT_EQ(box->dialNumbers(), (Numbers{1, 1, 1, 1, 1}));
  zoomIn();
  for (int n = 1; n <= 5; ++n) {
    const rt::Rect r = bounds(dial(n));
    EXPECT_GE(r.width, 80) << n;
    EXPECT_GE(r.height, 80) << n;
    if (n > 1) {
      const rt::Rect left = bounds(dial(n - 1));
      EXPECT_GT(r.x, left.x + left.width) << "dials " << n - 1 << " and " << n << " apart";
    }
  }
  turn(5, 9);
  EXPECT_EQ(box->dialNumbers(), (Numbers{1, 1, 1, 1, 10}));
  turn(5, 1);
  EXPECT_EQ(box->dialNumbers(), (Numbers{1, 1, 1, 1, 1})) << "10 steps to 1";
  turn(3, 1);  // dial 3 starts at its answer 1: away from it first
  turn(1, 1);
  turn(2, 7);
  turn(4, 4);
  turn(5, 6);
  sounds->take();
  EXPECT_EQ(box->dialNumbers(), (Numbers{2, 8, 2, 5, 7}));
  EXPECT_EQ(openStarts, 0);
  tapButton("button_gimicReset");
  EXPECT_EQ(box->dialNumbers(), (Numbers{1, 1, 1, 1, 1}));
  turn(1, 1);
  turn(2, 7);
  turn(4, 4);
  EXPECT_EQ(openStarts, 0);
  turn(5, 6);  // the last dial set; dial 3 already shows its 1 after the reset
  EXPECT_EQ(box->dialNumbers(), (Numbers{2, 8, 1, 5, 7}));
  EXPECT_EQ(openStarts, 1);
  EXPECT_EQ(closedFrame(), 2);
  sounds->take();
  EXPECT_EQ(stepsToOpenEnd(dial(1)), 2 * main->fps) << "taps after the solve are dropped";
  EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_OPEN_WOOD_BOX"});
  EXPECT_EQ(box->dialNumbers(), (Numbers{2, 8, 1, 5, 7}));
}

TEST_F(BrainBox, TheLibraryHoldsEveryNameOfTheBoxAndItsPictures) { expectDialArt("BRAIN", 5, 1, 10); }

}  // namespace
