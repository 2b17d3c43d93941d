// Stage 39's sword box: six digits 0 to 9 read as three numbers that must meet three equations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hako/HAKO_WEAPON.h"
#include "hako/cycle_fixture.h"

namespace {

using hakotest::Numbers;

// The panels are read in pairs, so the answer stands for 16, 12 and 16. The tests take their start
// and target digits from this row.
const hakotest::CycleRow kWeapon{"WEAPON", "mc_panel", 0, 9, {0, 0, 0, 0, 0, 0}, {1, 6, 1, 2, 1, 6}, "SE_BUTTON", "SE_OPEN_WOOD_BOX"};

class WeaponBox : public hakotest::CycleBoxTest {
 protected:
  void SetUp() override {
    CycleBoxTest::SetUp();
    // No zoom view is opened here, since some tests begin with the second one.
    build(kWeapon);
  }
};

TEST_F(WeaponBox, OnlyOneSixOneTwoOneSixMeetsTheEquations) {
  struct Case {
    Numbers digits;
    bool holds;
  };
  const std::vector<Case> cases = {
      {{1, 6, 1, 2, 1, 6}, true},
      {{0, 0, 0, 0, 0, 0}, false},  // the start fails the first
      {{0, 6, 1, 2, 1, 6}, false},  // 0 and 6 read 6: circle 3, not 30
      {{1, 6, 1, 2, 1, 7}, false},
      {{2, 0, 1, 5, 1, 5}, false},  // circle 10, square 15, triangle 15: the first two hold, the third not
      {{1, 6, 1, 2, 0, 0}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(HAKO_WEAPON::equationsHold(c.digits), c.holds) << ::testing::PrintToString(c.digits);
  int passing = 0;
  Numbers d(6, 0);
  // Tries every setting of the six digits. Together with the first case above, a count of one
  // proves that the answer is the only one.
  for (int v = 0; v < 1000000; ++v) {
    // Fills the digits from the right and keeps leading zeros: 161216 gives {1, 6, 1, 2, 1, 6},
    // and 42 gives {0, 0, 0, 0, 4, 2}.
    for (int k = 5, rest = v; k >= 0; --k, rest /= 10) d[k] = rest % 10;
    passing += HAKO_WEAPON::equationsHold(d);
  }
  EXPECT_EQ(passing, 1);
}

TEST_F(WeaponBox, TheSettingOpensItAtTheChangeThatCompletesItWhicheverPanel) { solvesByTaps(kWeapon); }

TEST_F(WeaponBox, TheLastChangeOnAnEarlyPanelAlsoOpensIt) {
  zoomIn();
  // Panel 1 stays at 0, so the box reads 0 6 1 2 1 6, one of the failing cases above, until the
  // single turn below completes it.
  for (int n = 2; n <= 6; ++n) setTo(n, kWeapon.answer[n - 1], 9);
  EXPECT_EQ(openStarts, 0);
  turn(1, 1);
  EXPECT_EQ(numbers(), kWeapon.answer);
  EXPECT_EQ(openStarts, 1);
}

TEST_F(WeaponBox, TheResetWorksInEitherZoomView) {
  zoomIn();
  tapAt("mc_kakudai2HitArea");  // under zoom view 1 now
  step();
  EXPECT_FALSE(shown("mc_kakudai2"));
  // Moves a digit off its start in the first view, so that the reset pressed in the second has
  // something to undo.
  turn(4, 3);
  tapButton("button_kakudaiClose");
  tapAt("mc_kakudai2HitArea");
  step();
  ASSERT_TRUE(shown("mc_kakudai2"));
  EXPECT_TRUE(shown("button_gimicReset"));
  tapButton("button_gimicReset");
  EXPECT_EQ(numbers(), kWeapon.start);
}

TEST_F(WeaponBox, AMissingDigitIsNamedOnceAndLeavesTheBoxInert) {
  using hakotest::part;
  // Panels 1 to 4 and 6 are placed; the fifth is the one left out.
  const std::vector<std::string> log =
      placeShort({"WEAPON_NO_DIGIT5", "WEAPON", "WeaponClose",
                  {part("mc_panel1", "WeaponPanelDigit", 70, 370), part("mc_panel2", "WeaponPanelDigit", 160, 370),
                   part("mc_panel3", "WeaponPanelDigit", 255, 370), part("mc_panel4", "WeaponPanelDigit", 345, 370),
                   part("mc_panel6", "WeaponPanelDigit", 530, 370)}});
  ASSERT_EQ(log.size(), 1u) << testing::PrintToString(log);
  // Position 0: the line must begin with the box's name.
  EXPECT_EQ(log[0].find("[WEAPON_NO_DIGIT5] <ERROR>"), 0u) << log[0];
  EXPECT_NE(log[0].find("mc_panel5"), std::string::npos) << log[0];
  zoomIn();
  // Panel 1 is present, so its silence shows that the whole box is inert and not just the place of
  // the missing digit.
  turn(1, 1);
  EXPECT_TRUE(sounds->take().empty());
  EXPECT_EQ(numbers(), (Numbers{0, 0, 0, 0, 0, 0}));
}

TEST_F(WeaponBox, TheLibraryHoldsEveryNameOfTheBoxAndItsPictures) {
  expectCycleArt<WeaponPanelMC>(kWeapon, 6, "GIMIC_WEAPON_PANEL_");
  for (const char* part : {"mc_kakudai2", "mc_kakudai2HitArea"}) EXPECT_NE(find(part), nullptr) << part;
}

// GoogleTest skips tests with this prefix unless disabled ones are asked for. It checks nothing
// and only takes pictures.
TEST_F(WeaponBox, DISABLED_Shots) {
  shot("closed");
  tapAt("mc_kakudai2HitArea");
  step();
  shot("zoom2");
  tapButton("button_kakudaiClose");
  zoomIn();
  shot("zoom_start");
  for (int n = 1; n <= 6; ++n) setTo(n, kWeapon.answer[n - 1], 9);
  shot("zoom_solved");
  // Gives the opening time to finish before the last picture of the box.
  step(2 * main->fps);
  shot("open");
  picturesShot("WEAPON");
}

}  // namespace
