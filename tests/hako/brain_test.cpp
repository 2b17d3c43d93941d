// Stage 18's quiz box: five dials 1 to 10 tapped by point in zoom view 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hako/HAKO_BRAIN.h"
#include "hako/hako_fixture.h"

namespace {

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
  expectApart(dials(5));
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
  // The last dial set; dial 3 already shows its 1 after the reset.
  expectSolvedBy({2, 8, 1, 5, 7}, 1, 10, {"SE_OPEN_WOOD_BOX"});
}

TEST_F(BrainBox, TheLibraryHoldsEveryNameOfTheBoxAndItsPictures) { expectDialArt("BRAIN", 5, 1, 10); }

}  // namespace
