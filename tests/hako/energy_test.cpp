// Stage 27's energy box: four battery dials, 1 to 10 bars, tapped by point in zoom view 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hako/HAKO_ENERGY.h"
#include "hako/hako_fixture.h"

namespace {

class EnergyBox : public hakotest::DialBoxTest {
 protected:
  void SetUp() override {
    DialBoxTest::SetUp();
    build("ENERGY");
  }
};

TEST_F(EnergyBox, EachTapAddsABarTenWrapsToOneAndTheInvitationsBarsOpenTheBox) {
  EXPECT_EQ(box->dialNumbers(), (Numbers{1, 1, 1, 1}));
  zoomIn();
  expectApart(dials(4));
  turn(2, 1);
  EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_DIAL"});
  turn(2, 9);
  EXPECT_EQ(box->dialNumbers(), (Numbers{1, 1, 1, 1})) << "10 bars, then 1 again";
  // Every dial one off its answer, and the front's order: none opens it.
  for (const Numbers& wrong : {Numbers{4, 6, 9, 3}, Numbers{3, 6, 10, 3}, Numbers{3, 10, 6, 4}}) {
    tapButton("button_gimicReset");
    for (int n = 1; n <= 4; ++n) turn(n, wrong[n - 1] - 1);
    EXPECT_EQ(box->dialNumbers(), wrong);
    EXPECT_EQ(openStarts, 0);
  }
  tapButton("button_gimicReset");
  expectSolvedBy({4, 6, 10, 3}, 1, 10, {"SE_OPEN_WOOD_BOX"});
}

TEST_F(EnergyBox, TheLibraryHoldsEveryNameOfTheBoxAndItsPictures) {
  expectDialArt("ENERGY", 4, 1, 10);
  EXPECT_NE(main->soundMaster->sm->se("SE_DIAL"), nullptr);
}

}  // namespace
