// Stage 31's farewell box: six timetable windows 1 to 6, all starting at 2, tapped by point.
#include <gtest/gtest.h>

#include "hako/HAKO_SCHOOL.h"
#include "hako/cycle_fixture.h"

namespace {

using hakotest::Numbers;

const hakotest::CycleRow kSchool{"SCHOOL", "mc_panel", 1, 6, {2, 2, 2, 2, 2, 2}, {6, 5, 3, 4, 4, 1}, "SE_BUTTON", "SE_OPEN_WOOD_BOX"};

class SchoolBox : public hakotest::CycleBoxTest {
 protected:
  void SetUp() override {
    CycleBoxTest::SetUp();
    build(kSchool);
  }
};

TEST_F(SchoolBox, TheRibbonsTimetableOpensIt) { solvesByTaps(kSchool); }

TEST_F(SchoolBox, TheResetPutsEveryWindowBackToTwoAndSixWrapsToOne) {
  zoomIn();
  turn(3, 4);
  EXPECT_EQ(numbers(), (Numbers{2, 2, 6, 2, 2, 2}));
  turn(3, 1);
  EXPECT_EQ(numbers(), (Numbers{2, 2, 1, 2, 2, 2}));
  // The reset and a tap latched in one step: the tap lands on the reset windows.
  tapAt("button_gimicReset");
  tapAt(dial(6));
  step();
  EXPECT_EQ(numbers(), (Numbers{2, 2, 2, 2, 2, 3}));
  auto picture = std::dynamic_pointer_cast<rt::Bitmap>(std::dynamic_pointer_cast<rt::DisplayObjectContainer>(find(dial(1)))->getChildAt(0));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->bitmapData, lib().bitmapData("GIMIC_SCHOOL_PANEL_2")) << "算数 shown from the start";
}

TEST_F(SchoolBox, TheLibraryHoldsEveryNameOfTheBoxAndItsPictures) {
  expectCycleArt<SchoolPanelMC>(kSchool, 6, "GIMIC_SCHOOL_PANEL_");
}

TEST_F(SchoolBox, DISABLED_Shots) {
  shot("closed");
  zoomIn();
  shot("zoom_start");
  for (int n = 1; n <= 6; ++n) setTo(n, kSchool.answer[n - 1], 6);
  shot("zoom_solved");
  step(2 * main->fps);
  shot("open");
  picturesShot("SCHOOL");
}

}  // namespace
