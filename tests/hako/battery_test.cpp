// Stage 3's charger box: sixteen turning tiles tapped at stage points, two lines traced port by port.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "hako/HAKO_BATTERY.h"
#include "hako/touch_fixture.h"

namespace {

using Sounds = std::vector<std::string>;
using Tiles = std::vector<int>;
using States = std::array<int, HAKO_BATTERY::PANEL_MAX + 1>;
constexpr int kTiles = HAKO_BATTERY::PANEL_MAX;

// Tiles are numbered from 1, so `States` has one entry more than there are tiles; entry 0 is
// filled too but not read by the tests.
States allIn(int stat) {
  States s{};
  s.fill(stat);
  return s;
}

class BatteryBox : public hakotest::TouchBoxTest {
 protected:
  void SetUp() override {
    TouchBoxTest::SetUp();
    build("BATTERY");
    // Lets two steps pass after the build, so that every test begins on a box that has already
    // run.
    step(2);
  }
  static std::string tile(int n) { return "mc_kakudai1/mc_panel" + std::to_string(n); }
  HAKO_BATTERY& battery() const { return *as<HAKO_BATTERY>(); }
  bool blueLit() const { return shown("mc_kakudai1/mc_ansBlue"); }
  bool greenLit() const { return shown("mc_kakudai1/mc_ansGreen"); }
  // Taps each tile round to the state asked for.
  void tapTo(const States& want) {
    // The states go round 1, 2, 3, 4 and back to 1, so going from 2 to 1 takes three taps. The
    // inner loop ends only when the state is reached: the box must be zoomed in, and the tiles
    // must not solve it on the way, as an open box takes no tap and the loop would not end.
    for (int n = 1; n <= kTiles; ++n)
      while (battery().panelStat(n) != want[n]) tapButton(tile(n));
  }
};

TEST_F(BatteryBox, TheArtHasSixteenTilesAtTheirPicturesAndTwoLamps) {
  expectOrderArt({tile(1), tile(16), "mc_kakudai1/mc_ansBlue", "mc_kakudai1/mc_ansGreen"});
  for (int n = 1; n <= kTiles; ++n) EXPECT_TRUE(lib().has("GIMIC_BATTERY_PANEL_" + std::to_string(n), rt::SymbolKind::Bitmap)) << n;
  zoomIn();
  std::vector<std::string> tiles;
  for (int n = 1; n <= kTiles; ++n) {
    tiles.push_back(tile(n));
    // Each tile turns about its centre: its bounds stay put.
    const rt::Rect before = bounds(tile(n));
    // A quarter turn about the centre keeps the bounds of a square tile, to within one pixel. Taps
    // are aimed by these bounds, so a tile with its origin elsewhere would move away from its
    // place as it turns.
    find(tile(n))->rotation += 90;
    const rt::Rect after = bounds(tile(n));
    find(tile(n))->rotation -= 90;
    EXPECT_NEAR(before.x, after.x, 1) << n;
    EXPECT_NEAR(before.y, after.y, 1) << n;
    // Tiles 1, 5, 9 and 13 begin a row of four and have no neighbour to their left.
    if (n % 4 != 1) {
      EXPECT_LE(bounds(tile(n - 1)).x + bounds(tile(n - 1)).width, before.x + 1) << "row by row";
    }
  }
  expectAllControlsTouchable(tiles);
}

TEST_F(BatteryBox, StartsInTheTableStatesWithBothLampsOff) {
  zoomIn();
  for (int n = 1; n <= kTiles; ++n) {
    EXPECT_EQ(battery().panelStat(n), HAKO_BATTERY::panelInitialStats[n]) << n;
    // State 1 is rotation 0 and each further state adds 90, so state 4 is 270. The remainder by
    // 360 makes -90 count as the same angle.
    EXPECT_NEAR(std::remainder(find(tile(n))->rotation - (HAKO_BATTERY::panelInitialStats[n] - 1) * 90.0, 360), 0, 1e-9) << n;
  }
  EXPECT_FALSE(blueLit());
  EXPECT_FALSE(greenLit());
}

TEST_F(BatteryBox, TheTracesOfEachSetting) {
  struct Case {
    const char* what;
    States states;
    bool blue, green;
    Tiles bluePath, greenPath;  // checked when not empty
  };
  States oneGreenTileTurned = allIn(1), oneBlueTileTurned = allIn(1), threeInState3 = allIn(1), crossingTurned = allIn(1);
  // Tile 1 lies only on the green path and tile 14 only on the blue one, while tile 7 is on both,
  // so turning it breaks both lines. Tiles 3, 13 and 16 still carry their lines in state 3.
  oneGreenTileTurned[1] = 2;
  oneBlueTileTurned[14] = 2;
  threeInState3[3] = threeInState3[13] = threeInState3[16] = 3;
  crossingTurned[7] = 2;
  const std::vector<Case> cases = {
      {"every tile as drawn", allIn(1), true, true, {13, 14, 9, 5, 6, 7, 11, 8, 4}, {1, 6, 2, 3, 4, 7, 10, 11, 12, 15, 16}},
      {"3, 13 and 16 in state 3", threeInState3, true, true, {}, {}},
      {"a green-only tile turned", oneGreenTileTurned, true, false, {13, 14, 9, 5, 6, 7, 11, 8, 4}, {}},
      {"a blue-only tile turned", oneBlueTileTurned, false, true, {13}, {1, 6, 2, 3, 4, 7, 10, 11, 12, 15, 16}},
      {"a tile of both lines turned", crossingTurned, false, false, {}, {}},
      {"every tile upside down", allIn(3), false, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The states are set directly, not tapped: the first case solves the box, and an open box
    // would take no taps for the cases after it.
    for (int n = 1; n <= kTiles; ++n) battery().setPanelStat(n, c.states[n]);
    bool blue = false, green = false;
    // The path lists the tiles the line gets through, in order, up to the break. With tile 14 in
    // state 2 blue passes 13 and stops, so the path is {13} and the flag stays false.
    const Tiles bluePath = battery().trace(HAKO_BATTERY::LINE_BLUE, &blue);
    const Tiles greenPath = battery().trace(HAKO_BATTERY::LINE_GREEN, &green);
    EXPECT_EQ(blue, c.blue);
    EXPECT_EQ(green, c.green);
    if (!c.bluePath.empty()) {
      EXPECT_EQ(bluePath, c.bluePath);
    }
    if (!c.greenPath.empty()) {
      EXPECT_EQ(greenPath, c.greenPath);
    }
  }
}

TEST_F(BatteryBox, ATapTurnsOneTileAndSetsTheLampsAnew) {
  zoomIn();
  States oneBlueShort = allIn(1);
  // State 4 is one tap short of state 1, which leaves the last step of the solution to a single
  // tap on tile 14.
  oneBlueShort[14] = 4;
  tapTo(oneBlueShort);
  sounds->take();
  EXPECT_TRUE(greenLit());
  EXPECT_FALSE(blueLit()) << "blue runs through tile 14";
  EXPECT_EQ(openStarts, 0);
  // Tile 14 from state 4 to 1 (rotation 0) completes blue.
  tapButton(tile(14));
  EXPECT_EQ(battery().panelStat(14), 1);
  EXPECT_EQ(find(tile(14))->rotation, 0);
  EXPECT_TRUE(blueLit() && greenLit());
  EXPECT_EQ(openStarts, 1);
  EXPECT_EQ(sounds->take(), Sounds{"SE_LIGHT_UP"});
  // The box opens fully two seconds after the solving tap, and its own sound comes only then.
  EXPECT_EQ(stepsToOpenEnd(), 2 * main->fps);
  EXPECT_EQ(sounds->take(), Sounds{"SE_OPEN_WOOD_BOX"});
  tapButton(tile(14));
  EXPECT_EQ(battery().panelStat(14), 1) << "an open box takes no tap";
}

TEST_F(BatteryBox, ALineThatBreaksAgainLosesItsLamp) {
  zoomIn();
  States greenOnly = allIn(1);
  // Tile 14 is on the blue line only, so blue stays broken and the box shut while green is lit.
  // That leaves tile 12, which only green uses, free to be tapped out of place.
  greenOnly[14] = 2;
  tapTo(greenOnly);
  ASSERT_TRUE(greenLit());
  tapButton(tile(12));
  EXPECT_EQ(battery().panelStat(12), 2);
  EXPECT_FALSE(greenLit());
  EXPECT_FALSE(blueLit());
}

TEST_F(BatteryBox, ATapOnNoTileDoesNothing) {
  zoomIn();
  const rt::Rect a = bounds(tile(1));
  // The two points lie left of tile 1 and above it. It begins its row, so no other tile is there
  // to take the tap.
  tapAt(rt::Point{a.x - 20, a.y + a.height / 2});
  step();
  tapAt(rt::Point{a.x + a.width / 2, a.y - 30});
  step();
  EXPECT_TRUE(sounds->take().empty());
  for (int n = 1; n <= kTiles; ++n) EXPECT_EQ(battery().panelStat(n), HAKO_BATTERY::panelInitialStats[n]);
}

TEST_F(BatteryBox, TheResetPutsTheStartStatesBackAndRetraces) {
  zoomIn();
  States greenOnly = allIn(1);
  greenOnly[14] = 2;
  tapTo(greenOnly);
  ASSERT_TRUE(greenLit());
  sounds->take();
  // Closing the view and zooming in again must not count as a reset; only the button puts the
  // start states back, and it traces the lines anew so that the lamp goes out.
  box->dispReset();
  zoomIn();
  EXPECT_TRUE(greenLit()) << "reopening keeps the tiles";
  EXPECT_EQ(battery().panelStat(14), 2);
  tapButton("button_gimicReset");
  for (int n = 1; n <= kTiles; ++n) EXPECT_EQ(battery().panelStat(n), HAKO_BATTERY::panelInitialStats[n]);
  EXPECT_FALSE(greenLit());
  EXPECT_FALSE(blueLit());
}

TEST_F(BatteryBox, AMissingTileOrLampIsNamedOnceAndLeavesTheBoxInert) {
  for (const char* part : {"mc_kakudai1/mc_panel7", "mc_kakudai1/mc_ansGreen"}) {
    SCOPED_TRACE(part);
    rebuildWithout(part);
    // The tapped tile is there and would work by itself. One absent part, be it another tile or a
    // lamp, has to stop the whole box.
    tapButton(tile(1));
    EXPECT_TRUE(sounds->take().empty());
    EXPECT_EQ(battery().panelStat(1), HAKO_BATTERY::panelInitialStats[1]);
  }
}

// The DISABLED_ prefix makes GoogleTest skip this unless disabled tests are asked for. The solving
// state comes last, since the box opens from there and the closing shot needs its two seconds.
TEST_F(BatteryBox, DISABLED_Shots) {
  shot("closed");
  zoomIn();
  shot("zoom_start");
  States greenOnly = allIn(1);
  greenOnly[14] = 2;
  tapTo(greenOnly);
  shot("zoom_green");
  tapTo(allIn(1));
  shot("zoom_solved");
  step(2 * main->fps);
  shot("open");
  shotPictures();
}

}  // namespace
