// Stage 39's sword box: six digits 0 to 9 read as three numbers that must meet three equations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hako/HAKO_WEAPON.h"
#include "hako/cycle_fixture.h"
#include "support/log_capture.h"

namespace {

using hakotest::Numbers;

const hakotest::CycleRow kWeapon{"WEAPON", "mc_panel", 0, 9, {0, 0, 0, 0, 0, 0}, {1, 6, 1, 2, 1, 6}, "SE_BUTTON", "SE_OPEN_WOOD_BOX"};

class WeaponBox : public hakotest::CycleBoxTest {
 protected:
  void SetUp() override {
    CycleBoxTest::SetUp();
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
  for (int v = 0; v < 1000000; ++v) {
    for (int k = 5, rest = v; k >= 0; --k, rest /= 10) d[k] = rest % 10;
    passing += HAKO_WEAPON::equationsHold(d);
  }
  EXPECT_EQ(passing, 1);
}

TEST_F(WeaponBox, TheSettingOpensItAtTheChangeThatCompletesItWhicheverPanel) { solvesByTaps(kWeapon); }

TEST_F(WeaponBox, TheLastChangeOnAnEarlyPanelAlsoOpensIt) {
  zoomIn();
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
  ASSERT_TRUE(lib().loadText(R"({ "symbols": {
    "WEAPON_NO_DIGIT5": { "kind": "clip", "frames": 1, "class": "src.stage.hako.HAKO_WEAPON", "children": [
      { "name": "mc_close", "symbol": "WeaponClose", "x": 300, "y": 400 },
      { "name": "mc_kakudai1HitArea", "x": 300, "y": 454, "clip": { "kind": "clip", "frames": 1, "children": [ { "shape": [ { "rect": [-200, -50, 400, 100], "fill": "paper" } ] } ] } },
      { "name": "mc_kakudai1", "clip": { "kind": "clip", "frames": 1, "children": [
        { "shape": [ { "rect": [20, 20, 560, 600], "fill": "wine" } ] },
        { "name": "mc_panel1", "symbol": "WeaponPanelDigit", "x": 70, "y": 370 },
        { "name": "mc_panel2", "symbol": "WeaponPanelDigit", "x": 160, "y": 370 },
        { "name": "mc_panel3", "symbol": "WeaponPanelDigit", "x": 255, "y": 370 },
        { "name": "mc_panel4", "symbol": "WeaponPanelDigit", "x": 345, "y": 370 },
        { "name": "mc_panel6", "symbol": "WeaponPanelDigit", "x": 530, "y": 370 }
      ] } }
    ] } } })",
                             "short.json"))
      << lib().errors().back();
  box->remove();
  testsupport::LogCapture log;
  box = std::make_shared<HAKO_WEAPON>("WEAPON_NO_DIGIT5");
  place();
  ASSERT_EQ(log.lines.size(), 1u) << log.all();
  EXPECT_EQ(log.lines[0].find("[WEAPON_NO_DIGIT5] <ERROR>"), 0u) << log.lines[0];
  EXPECT_NE(log.lines[0].find("mc_panel5"), std::string::npos) << log.lines[0];
  zoomIn();
  turn(1, 1);
  EXPECT_TRUE(sounds->take().empty());
  EXPECT_EQ(numbers(), (Numbers{0, 0, 0, 0, 0, 0}));
}

TEST_F(WeaponBox, TheLibraryHoldsEveryNameOfTheBoxAndItsPictures) {
  expectCycleArt<WeaponPanelMC>(kWeapon, 6, "GIMIC_WEAPON_PANEL_");
  for (const char* part : {"mc_kakudai2", "mc_kakudai2HitArea"}) EXPECT_NE(find(part), nullptr) << part;
}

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
  step(2 * main->fps);
  shot("open");
  picturesShot("WEAPON");
}

}  // namespace
