// Stage 10's reward box: five dials 0 to 9 tapped by point in zoom view 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hako/HAKO_FAILED.h"
#include "hako/dial_fixture.h"

namespace {

using Numbers = std::vector<int>;

class FailedBox : public hakotest::DialBoxTest {
 protected:
  void SetUp() override {
    DialBoxTest::SetUp();
    build("FAILED");
  }
};

TEST_F(FailedBox, DialsStartAtZeroWrapFromNineAndTheAnswerOpensTheBox) {
  EXPECT_EQ(box->dialNumbers(), (Numbers{0, 0, 0, 0, 0}));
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
  EXPECT_EQ(box->dialNumbers(), (Numbers{0, 0, 0, 0, 9}));
  turn(5, 1);
  EXPECT_EQ(box->dialNumbers(), (Numbers{0, 0, 0, 0, 0})) << "9 steps to 0";
  turn(1, 4);
  turn(2, 6);
  turn(3, 8);
  turn(4, 9);
  sounds->take();
  turn(5, 2);
  EXPECT_EQ(openStarts, 0);
  tapButton("button_gimicReset");
  EXPECT_EQ(box->dialNumbers(), (Numbers{0, 0, 0, 0, 0}));
  turn(1, 4);
  turn(2, 6);
  turn(3, 8);
  turn(4, 9);
  turn(5, 3);
  EXPECT_EQ(box->dialNumbers(), (Numbers{4, 6, 8, 9, 3}));
  EXPECT_EQ(openStarts, 1);
  EXPECT_EQ(closedFrame(), 2);
  sounds->take();
  EXPECT_EQ(stepsToOpenEnd(dial(1)), 2 * main->fps) << "taps after the solve are dropped";
  EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_OPEN_WOOD_BOX"});
  EXPECT_EQ(box->dialNumbers(), (Numbers{4, 6, 8, 9, 3}));
}

TEST_F(FailedBox, TheLibraryHoldsEveryNameOfTheBoxAndItsPictures) { expectDialArt("FAILED", 5, 0, 9); }

}  // namespace
