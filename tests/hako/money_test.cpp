// Stage 42's safe: five windows 1 to 10 tapped by point in zoom view 1.
#include <gtest/gtest.h>

#include "hako/HAKO_MONEY.h"
#include "hako/cycle_fixture.h"

namespace {

using hakotest::Numbers;

// The windows start at 1 and step up by taps, so the answer 2, 10, 6, 8, 3 lies 1, 9, 5, 7 and 2
// taps from the start.
const hakotest::CycleRow kMoney{"MONEY", "mc_panel", 1, 10, {1, 1, 1, 1, 1}, {2, 10, 6, 8, 3}, "SE_DIAL", "SE_KEY_OPEN"};

class MoneyBox : public hakotest::CycleBoxTest {
 protected:
  void SetUp() override {
    CycleBoxTest::SetUp();
    build(kMoney);
  }
};

TEST_F(MoneyBox, TheMemosBackInNumbersOpensIt) { solvesByTaps(kMoney); }

TEST_F(MoneyBox, NineTapsReachTenAndTheTenthShowsOne) {
  zoomIn();
  // Window 2 goes from 1 to 10 in nine taps; the tenth must wrap to 1 and leave the other four
  // windows as they were.
  turn(2, 9);
  EXPECT_EQ(numbers(), (Numbers{1, 10, 1, 1, 1}));
  turn(2, 1);
  EXPECT_EQ(numbers(), (Numbers{1, 1, 1, 1, 1}));
}

TEST_F(MoneyBox, TheLibraryHoldsEveryNameOfTheBoxAndItsPictures) {
  expectCycleArt<MoneyPanelMC>(kMoney, 5, "GIMIC_MONEY_PANEL_");
}

TEST_F(MoneyBox, DISABLED_Shots) {
  shot("closed");
  zoomIn();
  shot("zoom_start");
  for (int n = 1; n <= 5; ++n) setTo(n, kMoney.answer[n - 1], 10);
  shot("zoom_solved");
  step(2 * main->fps);
  shot("open");
  picturesShot("MONEY");
}

}  // namespace
