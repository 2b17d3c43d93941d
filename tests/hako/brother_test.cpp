// Stage 25's colour-sort box: pieces lifted and dropped between five tubes by taps at stage points.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "hako/HAKO_BROTHER.h"
#include "hako/touch_fixture.h"

namespace {

using Sounds = std::vector<std::string>;
using Tubes = std::vector<std::vector<int>>;  // tube 1 first, bottom slot first
// The literal tables below have five rows of three slots, so they hold only while this constant is
// 5.
constexpr int kTubes = HAKO_BROTHER::LINE_NUM_MAX;

// Drives the zoomed box with taps on its slots, then checks three views of the result: the colours
// held by the box, the tube it reports as held, and the marker's visibility and height.
class BrotherBox : public hakotest::TouchBoxTest {
 protected:
  void SetUp() override {
    TouchBoxTest::SetUp();
    build("BROTHER");
    step(2);
    zoomIn();
  }
  static std::string slot(int t, int s) { return "mc_kakudai1/mc_piece" + std::to_string(t) + std::to_string(s); }
  HAKO_BROTHER& brother() const { return *as<HAKO_BROTHER>(); }
  // Reads slots 1 to 3 of each tube, bottom first, with 0 for an empty slot. A row {1, 3, 0}
  // therefore has piece 3 on top and room for one more.
  Tubes tubes() const {
    Tubes all;
    for (int t = 1; t <= kTubes; ++t) all.push_back({brother().colour(t, 1), brother().colour(t, 2), brother().colour(t, 3)});
    return all;
  }
  // A press and its release on slot s of tube t, in two steps.
  void tapTube(int t, int s = 2) {
    push(slot(t, s));
    // take() empties the watch, so the sounds go into heard_ at once and a test can tap several
    // times before asking what was played.
    for (std::string& id : sounds->take()) heard_.push_back(id);
  }
  // What the taps since the last call sounded, one entry a play.
  Sounds heard() {
    for (std::string& id : sounds->take()) heard_.push_back(id);
    // Hands the list over and leaves heard_ empty, so the next call reports only later taps.
    return std::exchange(heard_, {});
  }
  Sounds heard_;
  // Works only with nothing held on entry. With a tube already held, the first tap would count as
  // the drop and the second as a new pick.
  void moveTube(int from, int to) {
    tapTube(from);
    tapTube(to);
  }
  bool marked() const { return shown("mc_kakudai1/mc_select"); }
};

// Each of the colours 1 to 4 appears three times, just enough to fill four tubes with one colour
// each and leave the fifth empty.
const Tubes kStart = {{1, 3, 2}, {2, 1, 4}, {3, 4, 2}, {4, 3, 1}, {0, 0, 0}};

TEST_F(BrotherBox, TheArtHasFifteenSlotsThatTakeATapAndTheMarker) {
  expectOrderArt({slot(1, 1), slot(5, 3), "mc_kakudai1/mc_select"});
  for (int n = 0; n <= 4; ++n) EXPECT_TRUE(lib().has("GIMIC_BROTHER_PANEL_" + std::to_string(n), rt::SymbolKind::Bitmap)) << n;
  EXPECT_EQ(tubes(), kStart);
  const rt::Rect empty = bounds(slot(5, 1)), full = bounds(slot(1, 1));
  EXPECT_EQ(empty.width, full.width) << "picture 0 covers the slot as a piece does";
  EXPECT_EQ(empty.height, full.height);
  std::vector<std::string> slots;
  for (int t = 1; t <= kTubes; ++t)
    for (int s = 1; s <= 3; ++s) {
      slots.push_back(slot(t, s));
      if (s > 1) {
        // Stage y grows downwards, so a higher slot has the smaller y.
        EXPECT_LT(bounds(slot(t, s)).y, bounds(slot(t, s - 1)).y) << "slot 1 is the bottom";
      }
      if (t > 1) {
        EXPECT_GT(bounds(slot(t, s)).x, bounds(slot(t - 1, s)).x) << "tubes left to right";
      }
    }
  expectAllControlsTouchable(slots);
  EXPECT_FALSE(marked());
}

TEST_F(BrotherBox, PicksDropsAndFullTubes) {
  struct Case {
    const char* what;
    std::vector<int> taps;  // tubes
    Tubes after;
    Sounds sounds;
    int held;
  };
  // Each row plays its taps from the start position. A pick and a landed drop sound once each,
  // while a refused drop or a put-back is silent: {4, 4, 3} gives two sounds, for the two picks.
  // In the last row tops 2, 4 and 2 go to tube 5 in turn, giving {2, 4, 2} and six sounds.
  const std::vector<Case> cases = {
      {"an empty tube holds nothing", {5}, kStart, {}, 0},
      {"then tube 1 holds its top piece", {5, 1}, kStart, {"SE_LIGHT_UP"}, 1},
      {"blue onto the empty tube", {1, 5}, {{1, 3, 0}, {2, 1, 4}, {3, 4, 2}, {4, 3, 1}, {2, 0, 0}}, {"SE_LIGHT_UP", "SE_LIGHT_UP"}, 0},
      {"onto a full tube moves nothing", {1, 2}, kStart, {"SE_LIGHT_UP"}, 0},
      {"each full tube onto another", {2, 3, 3, 4, 4, 1}, kStart, {"SE_LIGHT_UP", "SE_LIGHT_UP", "SE_LIGHT_UP"}, 0},
      {"the held tube again drops the hold", {4, 4}, kStart, {"SE_LIGHT_UP"}, 0},
      {"and the next tap picks again", {4, 4, 3}, kStart, {"SE_LIGHT_UP", "SE_LIGHT_UP"}, 3},
      {"any colour onto any tube with room", {1, 5, 2, 5, 3, 5}, {{1, 3, 0}, {2, 1, 0}, {3, 4, 0}, {4, 3, 1}, {2, 4, 2}},
       Sounds(6, "SE_LIGHT_UP"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The reset also clears a hold left by the case before, and the heard() after it throws away
    // sounds not made by this case.
    tapButton("button_gimicReset");
    heard();
    for (int t : c.taps) tapTube(t);
    EXPECT_EQ(tubes(), c.after);
    EXPECT_EQ(heard(), c.sounds);
    EXPECT_EQ(brother().heldTube(), c.held);
    EXPECT_EQ(marked(), c.held != 0);
    if (c.held) {
      // Slot 3 is the top piece here because the cases that end with a hold keep a full tube, 1 or
      // 3.
      EXPECT_EQ(find("mc_kakudai1/mc_select")->y, find(slot(c.held, 3))->y) << "the marker on the top piece";
    }
  }
}

TEST_F(BrotherBox, TheTopPieceIsTheHighestFilledSlotAndItLandsLowest) {
  moveTube(1, 5);
  moveTube(1, 5);
  // Piece 2 left tube 1 first and fell to slot 1, then piece 3 came to rest on it in slot 2.
  EXPECT_EQ(tubes()[4], (std::vector<int>{2, 3, 0}));
  // The tap is on the bottom slot, yet the marker must go to slot 2: the tapped slot only selects
  // the tube.
  tapTube(5, 1);
  EXPECT_EQ(find("mc_kakudai1/mc_select")->y, find(slot(5, 2))->y);
  // Tapped at slot 3, but tube 1 holds only {1, 0, 0}, so the piece lands in slot 2.
  tapTube(1, 3);
  EXPECT_EQ(tubes()[0], (std::vector<int>{1, 3, 0}));
  EXPECT_EQ(tubes()[4], (std::vector<int>{2, 0, 0}));
}

TEST_F(BrotherBox, TapsOnNoSlotAndSlidesOffLeaveTheHold) {
  tapTube(1);
  heard();
  const rt::Rect a = bounds(slot(1, 3)), b = bounds(slot(2, 3));
  // Halfway between tubes 1 and 2 and 60 above their top slots, so the tap meets no slot.
  tapAt(rt::Point{(a.x + a.width + b.x) / 2, a.y - 60});
  step();
  // Pressed on tube 2 and slid off the zoom view: a release at the exit point.
  pressOn(slot(2, 2));
  step();
  const rt::Rect zoom = bounds("mc_kakudai1");
  move(centre(slot(2, 2)).x, zoom.y - 30);
  step();
  EXPECT_EQ(brother().heldTube(), 1);
  EXPECT_EQ(tubes(), kStart);
  EXPECT_TRUE(heard().empty());
  EXPECT_TRUE(marked());
  // A press alone does nothing: the release acts.
  pressOn(slot(5, 2));
  step();
  EXPECT_EQ(tubes(), kStart);
  releaseOn(slot(5, 2));
  step();
  // The piece 2 held since the first tap lands now, which also shows that the slide off did not
  // lose the hold.
  EXPECT_EQ(tubes()[4], (std::vector<int>{2, 0, 0}));
}

TEST_F(BrotherBox, TheResetBringsTheStartBackAndDropsTheHold) {
  moveTube(1, 5);
  tapTube(2);
  heard();
  // The zoom view has to be opened again after this before the reset button is used.
  box->dispReset();
  zoomIn();
  EXPECT_EQ(tubes()[4], (std::vector<int>{2, 0, 0})) << "reopening keeps the pieces";
  tapButton("button_gimicReset");
  EXPECT_EQ(tubes(), kStart);
  EXPECT_EQ(brother().heldTube(), 0);
  EXPECT_FALSE(marked());
  sounds->take();
  tapTube(1);
  // Had the hold on tube 2 survived the reset, this tap would be a drop onto the full tube 1 and
  // would leave 0 held.
  EXPECT_EQ(brother().heldTube(), 1) << "the next tap is a pick";
}

TEST_F(BrotherBox, TheElevenMovesSortThePiecesAndTheLastOpensTheBox) {
  // The first two moves empty tube 1 down to its 1 and leave {2, 3, 0} in tube 5; the fourth makes
  // that {2, 3, 3}. Tube 5 then gives both 3s to tube 3 and its last 2 to tube 2.
  const std::vector<std::pair<int, int>> moves = {{1, 5}, {1, 5}, {4, 1}, {4, 5}, {2, 4}, {2, 1}, {3, 2}, {3, 4}, {5, 3}, {5, 3}, {5, 2}};
  for (size_t i = 0; i < moves.size(); ++i) {
    EXPECT_EQ(openStarts, 0) << "before move " << i + 1;
    moveTube(moves[i].first, moves[i].second);
  }
  EXPECT_EQ(tubes(), (Tubes{{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {0, 0, 0}}));
  EXPECT_EQ(openStarts, 1);
  // Eleven moves of two sounding taps make 22. This is read before the opening is stepped through,
  // so the box's own sound is left for the last check.
  EXPECT_EQ(heard(), Sounds(22, "SE_LIGHT_UP")) << "the last move still sounds";
  EXPECT_EQ(stepsToOpenEnd(), 2 * main->fps);
  EXPECT_EQ(sounds->take(), Sounds{"SE_OPEN_WOOD_BOX"});
}

TEST_F(BrotherBox, AMissingSlotOrMarkerIsNamedOnceAndLeavesTheBoxInert) {
  // The move from tube 1 to tube 5 uses neither tube 2 nor its slot 3, so silence shows that one
  // missing piece stops the whole box.
  for (const char* part : {"mc_kakudai1/mc_piece23", "mc_kakudai1/mc_select"}) {
    SCOPED_TRACE(part);
    rebuildWithout(part);
    moveTube(1, 5);
    EXPECT_TRUE(heard().empty());
  }
}

// GoogleTest skips names starting with DISABLED_ unless asked to run them, so the pictures are
// taken only on demand.
TEST_F(BrotherBox, DISABLED_Shots) {
  tapButton("button_kakudaiClose");
  shot("closed");
  zoomIn();
  shot("zoom_start");
  moveTube(1, 5);
  moveTube(1, 5);
  moveTube(4, 1);
  // Only the first half of the move from 4 to 5, so the marker is in the picture; the tap after
  // the shot completes it.
  tapTube(4);
  shot("zoom_held");
  tapTube(5);
  // The seven moves left of the eleven in the solving test.
  for (auto [a, b] : std::vector<std::pair<int, int>>{{2, 4}, {2, 1}, {3, 2}, {3, 4}, {5, 3}, {5, 3}, {5, 2}}) moveTube(a, b);
  shot("zoom_solved");
  step(2 * main->fps);
  shot("open");
  shotPictures();
}

}  // namespace
