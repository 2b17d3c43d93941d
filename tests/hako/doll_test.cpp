// Stage 37's pairs-memory box: 24 covers turned by taps at stage points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hako/HAKO_DOLL.h"
#include "hako/touch_fixture.h"

namespace {

using Sounds = std::vector<std::string>;
// Rows and columns count from 1 up to and including these values, in the cover names as well as in
// eyeNos.
constexpr int kRows = HAKO_DOLL::Y_MAX, kCols = HAKO_DOLL::X_MAX;

// Opens the zoom view in SetUp, so each test starts with the covers ready to tap. Results are read
// from three sides: whether a cover is shown, its coverStat, and the sound that a turn made.
class DollBox : public hakotest::TouchBoxTest {
 protected:
  void SetUp() override {
    TouchBoxTest::SetUp();
    build("DOLL");
    step(2);
    zoomIn();
  }
  static std::string cover(int r, int c) { return "mc_kakudai1/mc_cover_" + std::to_string(r) + "_" + std::to_string(c); }
  HAKO_DOLL& doll() const { return *as<HAKO_DOLL>(); }
  // A tap on the cover's place, handled in one step (the cover need not show).
  void turn(int r, int c) {
    // The point comes from the cover's place and not from its being shown, which lets a test tap a
    // cover that is already turned.
    tapAt(centre(cover(r, c)));
    step();
  }
  // Counts hidden covers, so a lone first cover and a mismatch still in its wait count as well as
  // found pairs.
  int turned() const {
    int n = 0;
    for (int r = 1; r <= kRows; ++r)
      for (int c = 1; c <= kCols; ++c) n += !shown(cover(r, c));
    return n;
  }
};

TEST_F(DollBox, TheArtPlacesTwelveDistinctPicturesByTheTable) {
  expectOrderArt({cover(1, 1), cover(4, 6)});
  std::vector<std::string> covers;
  // Thirteen slots let the picture numbers 1 to 12 be used as indices directly; slot 0 is not
  // checked.
  std::vector<int> count(13, 0);
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kCols; ++c) {
      covers.push_back(cover(r, c));
      auto eye = std::dynamic_pointer_cast<rt::MovieClip>(find("mc_kakudai1/eye_" + std::to_string(r) + "_" + std::to_string(c)));
      ASSERT_TRUE(eye);
      EXPECT_EQ(eye->symbolName(), "DollEye" + std::to_string(HAKO_DOLL::eyeNos[r][c])) << r << "," << c;
      ++count[HAKO_DOLL::eyeNos[r][c]];
      // Both are upright rectangles, so two opposite corners inside the cover prove that the whole
      // picture is inside it.
      const rt::Rect under = eye->getBounds(nullptr), over = bounds(cover(r, c));
      EXPECT_TRUE(over.contains(under.x, under.y) && over.contains(under.x + under.width, under.y + under.height)) << "hidden by its cover";
    }
  for (int n = 1; n <= 12; ++n) EXPECT_EQ(count[n], 2) << n;
  expectAllControlsTouchable(covers);
  EXPECT_EQ(turned(), 0);
}

TEST_F(DollBox, APairStaysTurnedAndAMismatchWaitsTwelveFramesDroppingTaps) {
  struct Case {
    int fps, wait;
  };
  // The wait is half a second of frames: 24 / 2 = 12 and 30 / 2 = 15.
  for (const Case& fc : {Case{24, 12}, Case{30, 15}}) {
    SCOPED_TRACE(fc.fps);
    // The rate is set before the rebuild, so the new box runs at it from its first step.
    main->fps = fc.fps;
    rebuild();
    zoomIn();
    turn(1, 1);
    EXPECT_EQ(sounds->take(), Sounds{"SE_LIGHT_UP"});
    turn(1, 5);
    EXPECT_EQ(sounds->take(), Sounds{"SE_KEY_OPEN"});
    EXPECT_EQ(doll().coverStat(1, 1), HAKO_DOLL::COVER_STAT_PEAR);
    EXPECT_EQ(doll().coverStat(1, 5), HAKO_DOLL::COVER_STAT_PEAR);
    // Pictures 7 and 6: both show through the wait, taps in it change nothing.
    turn(2, 2);
    turn(2, 1);
    EXPECT_EQ(sounds->take(), (Sounds{"SE_LIGHT_UP", "SE_INCORRECT"}));
    EXPECT_TRUE(doll().waiting());
    // Covers the steps of the wait but the last: 11 at 24 fps. The tap at the third falls well
    // inside it, and the single step after the loop must end the wait.
    for (int i = 1; i < fc.wait; ++i) {
      if (i == 3) tapAt(centre(cover(3, 1)));
      step();
      EXPECT_FALSE(shown(cover(2, 2)) || shown(cover(2, 1))) << "frame " << i;
    }
    step();
    EXPECT_FALSE(doll().waiting());
    EXPECT_TRUE(shown(cover(2, 2)) && shown(cover(2, 1))) << "covered again after " << fc.wait << " frames";
    EXPECT_TRUE(shown(cover(3, 1))) << "the tap in the wait was dropped";
    EXPECT_EQ(turned(), 2) << "the pair stays turned";
    EXPECT_TRUE(sounds->take().empty());
  }
}

TEST_F(DollBox, TapsOnTurnedCoversAndOffEveryCoverDoNothing) {
  turn(1, 2);
  sounds->take();
  // A second tap on the first cover must not pair it with itself.
  turn(1, 2);
  EXPECT_TRUE(sounds->take().empty());
  EXPECT_EQ(doll().coverStat(1, 2), HAKO_DOLL::COVER_STAT_PUSH);
  const rt::Rect a = bounds(cover(1, 1)), b = bounds(cover(1, 2));
  // The middle of the gap between the right edge of cover 1,1 and the left edge of cover 1,2.
  tapAt(rt::Point{(a.x + a.width + b.x) / 2, a.y + a.height / 2});
  step();
  EXPECT_TRUE(sounds->take().empty());
  // The first cover is still the one under way: its pair completes.
  turn(4, 5);
  EXPECT_EQ(sounds->take(), Sounds{"SE_KEY_OPEN"});
}

TEST_F(DollBox, TheResetCoversAllButTheFoundPairsAndForgetsTheFirstCover) {
  // Leaves three covers turned: the pair 1,1 and 1,5, and the single first cover 1,2.
  turn(1, 1);
  turn(1, 5);
  turn(1, 2);
  sounds->take();
  box->dispReset();
  zoomIn();
  EXPECT_EQ(turned(), 3) << "reopening keeps the covers";
  tapButton("button_gimicReset");
  EXPECT_EQ(turned(), 2);
  EXPECT_EQ(doll().coverStat(1, 2), HAKO_DOLL::COVER_STAT_NO_PUSH);
  sounds->take();
  // Cover 4,5 hides the same picture as 1,2. Had the reset kept 1,2 as the first cover, this tap
  // would complete the pair and play SE_KEY_OPEN.
  turn(4, 5);
  EXPECT_EQ(sounds->take(), Sounds{"SE_LIGHT_UP"}) << "a first cover again";
}

TEST_F(DollBox, AllTwelvePairsOpenTheBoxOnTheLastOne) {
  for (int n = 1; n <= 12; ++n) {
    // Collects the two places of picture n from the table, so the test holds no positions of its
    // own.
    std::vector<std::pair<int, int>> at;
    for (int r = 1; r <= kRows; ++r)
      for (int c = 1; c <= kCols; ++c)
        if (HAKO_DOLL::eyeNos[r][c] == n) at.emplace_back(r, c);
    ASSERT_EQ(at.size(), 2u);
    // Checked before each pair, so the box may not open with eleven pairs or fewer.
    EXPECT_EQ(openStarts, 0);
    turn(at[0].first, at[0].second);
    turn(at[1].first, at[1].second);
  }
  EXPECT_EQ(openStarts, 1);
  sounds->take();
  EXPECT_EQ(stepsToOpenEnd(), 2 * main->fps);
  EXPECT_EQ(sounds->take(), Sounds{"SE_OPEN_WOOD_BOX"});
}

TEST_F(DollBox, AMissingCoverIsNamedOnceAndLeavesTheBoxInert) {
  rebuildWithout("mc_kakudai1/mc_cover_3_4");
  // Cover 1,1 is present, but one missing cover stops the whole box and not just its own place.
  turn(1, 1);
  EXPECT_TRUE(sounds->take().empty());
  EXPECT_EQ(doll().coverStat(1, 1), HAKO_DOLL::COVER_STAT_NO_PUSH);
}

// GoogleTest skips tests with the DISABLED_ prefix unless asked to run them; this one takes
// pictures and checks nothing.
TEST_F(DollBox, DISABLED_Shots) {
  tapButton("button_kakudaiClose");
  shot("closed");
  zoomIn();
  shot("zoom_start");
  turn(1, 1);
  turn(1, 5);
  turn(2, 2);
  turn(2, 1);
  shot("zoom_mismatch");
  // Lets the mismatch wait run out, as taps made during it would be dropped.
  step(12);
  // Picture 1 is left out because the pair at 1,1 and 1,5 is already turned.
  for (int n = 2; n <= 12; ++n) {
    std::vector<std::pair<int, int>> at;
    for (int r = 1; r <= kRows; ++r)
      for (int c = 1; c <= kCols; ++c)
        if (HAKO_DOLL::eyeNos[r][c] == n) at.emplace_back(r, c);
    turn(at[0].first, at[0].second);
    turn(at[1].first, at[1].second);
  }
  shot("zoom_solved");
  step(2 * main->fps);
  shot("open");
  shotPictures();
}

}  // namespace
