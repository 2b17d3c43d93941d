// Stage 23's mirror box: mirrors flipped by a press and release at stage points, both lines traced.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "hako/HAKO_HEART.h"
#include "hako/touch_fixture.h"

namespace {

using Sounds = std::vector<std::string>;
using Cells = HAKO_HEART::Cells;
using States = std::map<std::pair<int, int>, int>;

// The art's layout and the one setting that brings both lines home.
const States kSolved = {{{1, 2}, 1}, {{2, 2}, 0}, {{2, 3}, 1}, {{3, 1}, 0}, {{3, 2}, 0},
                        {{4, 1}, 1}, {{4, 2}, 0}, {{4, 3}, 1}, {{4, 4}, 0}};

// Checks the mirror box by tracing both lines for given mirror states and by flipping mirrors with
// presses. Mirrors start at state 1, which turns a line running right downwards and one running
// left upwards; state 0 turns a line running right upwards. A line bends only at mirrors of its
// own colour and is home when gold ends at (1, 1) and silver at (1, 4). SetUp already opens the
// zoom view, so tests can press at once. Some set states directly through set, others go through
// press, step and release.
class HeartBox : public hakotest::TouchBoxTest {
 protected:
  void SetUp() override {
    TouchBoxTest::SetUp();
    build("HEART");
    step(2);
    zoomIn();
  }
  HAKO_HEART& heart() const { return *as<HAKO_HEART>(); }
  // Tries the gold name, then the silver one, so the path also tells the mirror's colour: (3, 2)
  // gives mc_kakudai1/mc_mirrorG32. A cell without a mirror gives an empty string, which callers
  // test before using the path.
  std::string mirror(int r, int c) const {
    for (const char* k : {"G", "S"}) {
      const std::string path = std::string("mc_kakudai1/mc_mirror") + k + std::to_string(r) + std::to_string(c);
      if (find(path)) return path;
    }
    return "";
  }
  // Cells left out of the map keep their state, so a test can change two mirrors and leave the
  // others as they were.
  void set(const States& s) {
    for (const auto& [cell, stat] : s) heart().setMirrorStat(cell.first, cell.second, stat);
  }
  // A press and a release in steps of their own.
  void flip(int r, int c) { push(mirror(r, c)); }
};

TEST_F(HeartBox, TheArtHasAMarkerAtEveryReachablePositionAndMirrorsOnlyOnTheField) {
  expectOrderArt({"mc_kakudai1/mc_lineContainer", "mc_kakudai1/mc_heartGold", "mc_kakudai1/mc_heartSilver"});
  for (int r = 0; r <= 5; ++r)
    for (int c = 0; c <= 5; ++c) {
      // The lines can run off the 4 by 4 field onto the rim around it, as gold does at (5, 2), but
      // not into a corner. That makes 36 - 4 = 32 markers.
      const bool corner = (r == 0 || r == 5) && (c == 0 || c == 5);
      const std::string at = std::to_string(r) + std::to_string(c);
      if (!corner) {
        EXPECT_NE(find("mc_kakudai1/mc_pos" + at), nullptr) << at;
        EXPECT_FALSE(shown("mc_kakudai1/mc_pos" + at));
      }
      const bool field = r >= 1 && r <= 4 && c >= 1 && c <= 4;
      if (!field) {
        EXPECT_FALSE(heart().hasMirror(r, c)) << at;
      }
      if (!mirror(r, c).empty()) expectAllControlsTouchable({mirror(r, c)});
    }
  EXPECT_EQ(kSolved.size(), 9u);
  for (const auto& [cell, stat] : kSolved) EXPECT_TRUE(heart().hasMirror(cell.first, cell.second));
}

TEST_F(HeartBox, EveryMirrorSettingIsTriedAndOnlyTheAnswerBringsBothHome) {
  std::vector<std::pair<int, int>> cells;
  for (const auto& [cell, stat] : kSolved) cells.push_back(cell);
  int solutions = 0;
  bool goldCrossesSilver = false, silverCrossesGold = false;
  // Nine mirrors with two states give 512 settings. Bit i is the state of the i-th cell in map
  // order, by row and then column, so the answer is bits 0, 2, 5 and 7, or 165.
  for (int bits = 0; bits < (1 << cells.size()); ++bits) {
    States s;
    for (size_t i = 0; i < cells.size(); ++i) s[cells[i]] = (bits >> i) & 1;
    set(s);
    if (heart().heartCount() != 2) continue;
    ++solutions;
    EXPECT_EQ(s, kSolved);
    // A line's cells include ones without a mirror, where the path is empty. The flag is gathered
    // over the whole line, as a single crossing is enough.
    for (auto [r, c] : heart().goldLine()) goldCrossesSilver |= !mirror(r, c).empty() && mirror(r, c).find("mirrorS") != std::string::npos;
    for (auto [r, c] : heart().silverLine()) silverCrossesGold |= !mirror(r, c).empty() && mirror(r, c).find("mirrorG") != std::string::npos;
  }
  EXPECT_EQ(solutions, 1);
  EXPECT_TRUE(goldCrossesSilver && silverCrossesGold) << "each line passes a mirror of the other colour";
}

TEST_F(HeartBox, TheStartDrawsBothLinesAndEachPassesTheOtherColoursMirrorsStraight) {
  EXPECT_EQ(heart().heartCount(), 0);
  EXPECT_EQ(heart().goldLine(), (Cells{{3, 1}, {3, 2}, {4, 2}, {5, 2}})) << "straight through silver (3, 1), down at gold (3, 2)";
  // Silver ends on a heart, but the wrong one, so the count above stays 0.
  EXPECT_EQ(heart().silverLine(), (Cells{{3, 4}, {3, 3}, {3, 2}, {3, 1}, {2, 1}, {1, 1}})) << "it ends on the gold heart";
  EXPECT_FALSE(heart().lineSprite()->graphics.bounds().isEmpty());
  // Gold up at (3, 2) and right at (1, 2) meets the silver heart and ends there.
  set({{{3, 2}, 0}, {{1, 2}, 0}});
  EXPECT_EQ(heart().goldLine(), (Cells{{3, 1}, {3, 2}, {2, 2}, {1, 2}, {1, 3}, {1, 4}}));
  EXPECT_EQ(heart().heartCount(), 0);
}

TEST_F(HeartBox, APressAndReleaseOnOneMirrorFlipsItsCellAndNothingElseDoes) {
  struct Case {
    const char* what;
    std::string pressAt, releaseAt;  // mirror paths; empty for a point off every mirror
    bool sameStep;
    bool flips;
  };
  const std::string a = mirror(2, 2), b = mirror(2, 3);
  const std::vector<Case> cases = {
      {"press and release on it", a, a, false, true},
      {"released off it", a, "", false, false},
      {"released on another mirror", a, b, false, false},
      {"pressed off every mirror", "", a, false, false},
      {"press and release in one frame", a, a, true, false},
  };
  // The silver heart's centre serves as the point that lies on no mirror.
  const rt::Point off = centre("mc_kakudai1/mc_heartSilver");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with its mirrors back at 1, so a flip reads as 0 and nothing carries over
    // from the case before.
    tapButton("button_gimicReset");
    sounds->take();
    const rt::Point p = c.pressAt.empty() ? off : centre(c.pressAt), q = c.releaseAt.empty() ? off : centre(c.releaseAt);
    press(p.x, p.y);
    // The box must see the press in one step and the release in a later one. Without this step
    // both fall between the same two steps and nothing flips.
    if (!c.sameStep) step();
    release(q.x, q.y);
    step();
    EXPECT_EQ(heart().mirrorStat(2, 2), c.flips ? 0 : 1);
    EXPECT_EQ(heart().mirrorStat(2, 3), 1);
    EXPECT_EQ(sounds->take(), c.flips ? Sounds{"SE_LIGHT_UP"} : Sounds{});
    if (c.flips) {
      EXPECT_EQ(find(a)->rotation, 0);
    }
  }
}

TEST_F(HeartBox, TheResetSetsEveryMirrorToOneAndForgetsThePress) {
  flip(2, 2);
  flip(4, 4);
  sounds->take();
  box->dispReset();
  zoomIn();
  EXPECT_EQ(heart().mirrorStat(4, 4), 0) << "reopening keeps the mirrors";
  // The press is still held when the reset comes. If it were remembered, the release on the same
  // mirror would flip (3, 1) to 0.
  pressOn(mirror(3, 1));
  step();
  tapButton("button_gimicReset");
  releaseOn(mirror(3, 1));
  step();
  for (const auto& [cell, stat] : kSolved) EXPECT_EQ(heart().mirrorStat(cell.first, cell.second), 1);
  EXPECT_EQ(heart().silverLine().back(), (std::pair<int, int>{1, 1})) << "redrawn";
}

TEST_F(HeartBox, FlippingToTheAnswerOpensTheBoxWithBothLinesHome) {
  for (const auto& [cell, stat] : kSolved) {
    EXPECT_EQ(openStarts, 0);
    // Mirrors start at 1, so just the five cells whose answer is 0 are flipped. The last of them,
    // (4, 4), is also last in map order, so the check above holds on every pass.
    if (stat == 0) flip(cell.first, cell.second);
  }
  EXPECT_EQ(openStarts, 1);
  EXPECT_EQ(heart().goldLine().back(), (std::pair<int, int>{1, 1}));
  EXPECT_EQ(heart().silverLine().back(), (std::pair<int, int>{1, 4}));
  sounds->take();
  const int steps = stepsToOpenEnd();
  EXPECT_EQ(steps, 2 * main->fps);
  EXPECT_EQ(sounds->take(), Sounds{"SE_OPEN_WOOD_BOX"});
  EXPECT_FALSE(heart().lineSprite()->graphics.bounds().isEmpty()) << "the drawing stays through the opening";
}

TEST_F(HeartBox, AMissingMarkerOrLayerIsNamedOnceAndLeavesTheBoxInert) {
  // One marker on the rim is enough to disable the whole box, even for a flip at (2, 2) far from
  // it.
  for (const char* part : {"mc_kakudai1/mc_pos25", "mc_kakudai1/mc_lineContainer"}) {
    SCOPED_TRACE(part);
    rebuildWithout(part);
    flip(2, 2);
    EXPECT_TRUE(sounds->take().empty());
    EXPECT_EQ(heart().mirrorStat(2, 2), 1) << "no flip";
  }
}

// GoogleTest skips tests with the DISABLED_ prefix unless asked to run them. This one takes
// pictures to be looked at and checks nothing itself.
TEST_F(HeartBox, DISABLED_Shots) {
  tapButton("button_kakudaiClose");
  shot("closed");
  zoomIn();
  shot("zoom_start");
  flip(3, 2);
  flip(3, 1);
  shot("zoom_midway");
  // (3, 1) and (3, 2) already stand at 0 from the flips above, and a second flip would turn them
  // back to 1. That leaves (2, 2), (4, 2) and (4, 4).
  for (const auto& [cell, stat] : kSolved)
    if (stat == 0 && heart().mirrorStat(cell.first, cell.second) != 0) flip(cell.first, cell.second);
  shot("zoom_solved");
  // The opening lasts two seconds of steps, so the next picture shows it finished.
  step(2 * main->fps);
  shot("open");
  shotPictures();
}

}  // namespace
