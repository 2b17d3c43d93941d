// Stage 7's coach's box: four capsule windows 1 to 9 tapped by point in zoom view 1.
#include <gtest/gtest.h>

#include "hako/HAKO_SPORTS.h"
#include "hako/cycle_fixture.h"

namespace {

using hakotest::Numbers;

// Checks a box of four windows that each count from 1 to 9 and wrap: taps to the answer open it,
// and its art is in the library. This one row feeds build, the solving run and the art check, so
// start, answer and sounds are changed here.
const hakotest::CycleRow kSports{"SPORTS", "mc_panel", 1, 9, {1, 1, 1, 1}, {9, 3, 2, 8}, "SE_BUTTON", "SE_OPEN_WOOD_BOX"};

class SportsBox : public hakotest::CycleBoxTest {
 protected:
  void SetUp() override {
    CycleBoxTest::SetUp();
    build(kSports);
  }
};

TEST_F(SportsBox, TheCapsuleCountsOfTheCaseOpenIt) { solvesByTaps(kSports); }

TEST_F(SportsBox, NineWrapsToOneAndReopeningKeepsTheWindows) {
  zoomIn();
  turn(1, 8);
  EXPECT_EQ(numbers(), (Numbers{9, 1, 1, 1}));
  turn(1, 1);
  EXPECT_EQ(numbers(), (Numbers{1, 1, 1, 1}));
  turn(2, 2);
  // Window 2 stands at 3 (1 and two taps), so the numbers read after dispReset differ from the
  // start and prove they were kept.
  box->dispReset();
  step();
  EXPECT_FALSE(shown("mc_kakudai1"));
  EXPECT_EQ(numbers(), (Numbers{1, 3, 1, 1}));
}

TEST_F(SportsBox, TheLibraryHoldsEveryNameOfTheBoxAndItsPictures) {
  expectCycleArt<SportsPanelMC>(kSports, 4, "GIMIC_SPORTS_PANEL_");
}

TEST_F(SportsBox, DISABLED_Shots) {
  shot("closed");
  zoomIn();
  shot("zoom_start");
  for (int n = 1; n <= 4; ++n) setTo(n, kSports.answer[n - 1], 9);
  shot("zoom_solved");
  step(2 * main->fps);
  shot("open");
  picturesShot("SPORTS");
}

}  // namespace
