// Stage 10's reward box: five dials 0 to 9 tapped by point in zoom view 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hako/HAKO_FAILED.h"
#include "hako/hako_fixture.h"

namespace {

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
  expectApart(dials(5));
  turn(5, 9);
  EXPECT_EQ(box->dialNumbers(), (Numbers{0, 0, 0, 0, 9}));
  turn(5, 1);
  EXPECT_EQ(box->dialNumbers(), (Numbers{0, 0, 0, 0, 0})) << "9 steps to 0";
  // These turns set 4, 6, 8, 9, 2, one short on the last dial, so the box stays closed.
  turn(1, 4);
  turn(2, 6);
  turn(3, 8);
  turn(4, 9);
  sounds->take();
  turn(5, 2);
  EXPECT_EQ(openStarts, 0);
  tapButton("button_gimicReset");
  EXPECT_EQ(box->dialNumbers(), (Numbers{0, 0, 0, 0, 0}));
  // The taps are counted from the numbers shown, modulo the ten positions: dial 1 gets (4 - 0 +
  // 10) % 10 = 4. The fifth dial's third tap is the one that opens the box.
  expectSolvedBy({4, 6, 8, 9, 3}, 0, 9, {"SE_OPEN_WOOD_BOX"});
}

TEST_F(FailedBox, TheLibraryHoldsEveryNameOfTheBoxAndItsPictures) { expectDialArt("FAILED", 5, 0, 9); }

}  // namespace
