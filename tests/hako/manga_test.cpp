// Stage 22's manuscript box: five comic frames, a balloon (1 to 10, the upper button) over a
// background (1 to 5, the lower button) in each, stepped at the button's release.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hako/HAKO_MANGA.h"
#include "hako/cycle_fixture.h"

namespace {

using hakotest::Numbers;
using Labels = std::vector<std::string>;

// Balloons 1 to 5, then backgrounds 1 to 5.
const Numbers kStart(10, 1);
// Frame 1 wants balloon 8 over background 3, frame 2 balloon 6 over background 4, and so on.
// Balloon 4 and background 5 are right from the start, as their answer is 1.
const Numbers kAnswer{8, 6, 2, 1, 4, 3, 4, 2, 5, 1};

// Builds the box with the zoom view closed and numbers the buttons by frame. The state comes as
// one list of ten, balloons first, so frame n has its balloon at index n - 1 and its background at
// n + 4.
class MangaBox : public hakotest::CycleBoxTest {
 protected:
  void SetUp() override {
    CycleBoxTest::SetUp();
    // The qualified name picks DialBoxTest's build, whatever CycleBoxTest may declare under that
    // name.
    DialBoxTest::build("MANGA");
  }
  static std::string balloon(int n) { return "mc_kakudai1/button_balloon" + std::to_string(n); }
  static std::string back(int n) { return "mc_kakudai1/button_haikei" + std::to_string(n); }
  // Every frame's balloon and background pushed to the answer, but those left out.
  void pushTo(const Numbers& want) {
    for (int n = 1; n <= 5; ++n) {
      // The buttons only step forward, so a smaller target is reached by wrapping round. From 9 to
      // 2 gives (2 - 9 + 10) % 10 = 3 pushes, over 10 and 1. Adding 10 keeps the left side of %
      // from going negative.
      pushTimes(balloon(n), (want[n - 1] - numbers()[n - 1] + 10) % 10);
      pushTimes(back(n), (want[n + 4] - numbers()[n + 4] + 5) % 5);
    }
  }
};

TEST_F(MangaBox, EachButtonStepsItsOwnPanelAtTheRelease) {
  EXPECT_EQ(numbers(), kStart);
  zoomIn();
  for (int n = 1; n <= 5; ++n)
    for (const std::string& path : {balloon(n), back(n)}) {
      const rt::Rect r = bounds(path);
      EXPECT_GE(r.width, 80) << path;
      EXPECT_GE(r.height, 76) << path;
    }
  pressOn(back(3));
  // Row 1 holds the background buttons and row 0 the balloon buttons. The press changes only the
  // label and plays the sound; the number waits for the release.
  EXPECT_EQ(keyed()->buttonLabels(1), (Labels{"COMMON", "COMMON", "PUSH", "COMMON", "COMMON"}));
  EXPECT_EQ(keyed()->buttonLabels(0), Labels(5, "COMMON"));
  EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_BUTTON"});
  releaseOn(back(3));
  EXPECT_EQ(keyed()->buttonLabels(1), Labels(5, "COMMON"));
  EXPECT_TRUE(sounds->take().empty());
  pushTimes(balloon(2), 1);
  // Index 1 is balloon 2, just pushed; index 7 is background 3, stepped by the release above.
  EXPECT_EQ(numbers(), (Numbers{1, 2, 1, 1, 1, 1, 1, 2, 1, 1}));
  slideOff(balloon(1));
  EXPECT_EQ(keyed()->buttonLabels(0), Labels(5, "COMMON"));
  EXPECT_EQ(numbers(), (Numbers{1, 2, 1, 1, 1, 1, 1, 2, 1, 1})) << "slid off: nothing changes";
  sounds->take();
  tapAt(balloon(5));  // press and release before one step: the press only
  step();
  EXPECT_EQ(keyed()->buttonLabels(0), (Labels{"COMMON", "COMMON", "COMMON", "COMMON", "PUSH"}));
  EXPECT_EQ(numbers(), (Numbers{1, 2, 1, 1, 1, 1, 1, 2, 1, 1}));
  // The reset also frees the button that the lost release left down, not just the numbers.
  tapButton("button_gimicReset");
  EXPECT_EQ(numbers(), kStart);
  EXPECT_EQ(keyed()->buttonLabels(0), Labels(5, "COMMON"));
}

TEST_F(MangaBox, ThePresetFramesWrapBackAndOneWrongBackgroundKeepsItShut) {
  zoomIn();
  // Frame 4's balloon and frame 5's background already show their answer, so a full round on each
  // must bring it back.
  pushTimes(balloon(4), 10);
  pushTimes(back(5), 5);
  EXPECT_EQ(numbers(), kStart) << "ten balloons and five backgrounds come round to 1";
  Numbers wrong = kAnswer;
  wrong[6] = 5;  // frame 2's background: town, not flowers
  pushTo(wrong);
  EXPECT_EQ(numbers(), wrong);
  EXPECT_EQ(openStarts, 0);
  // From 5 the background goes over 1, 2 and 3 to 4. The earlier stops are wrong too, so the box
  // opens only at the last push.
  pushTimes(back(2), 4);
  EXPECT_EQ(numbers(), kAnswer);
  EXPECT_EQ(openStarts, 1);
  sounds->take();
  int steps = 0;
  // Presses a button throughout the opening to show that it no longer reacts: no SE_BUTTON is
  // heard and the numbers stay at the answer. The limit of 4 x fps ends the loop if the opening
  // never finishes.
  while (openEnds == 0 && steps < 4 * main->fps) {
    pressOn(balloon(1));
    ++steps;
  }
  EXPECT_EQ(steps, 2 * main->fps);
  EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_PLASTIC_BOX"});
  EXPECT_EQ(numbers(), kAnswer);
}

TEST_F(MangaBox, AMissingPanelIsNamedOnceAndLeavesTheBoxInert) {
  using hakotest::part;
  // The layout holds the panels and buttons of frame 1 alone. Although many parts are absent, one
  // log line is expected, naming the second balloon panel.
  const std::vector<std::string> log =
      placeShort({"MANGA_NO_BACK4", "MANGA", "MangaClose",
                  {part("mc_haikeiPanel1", "MangaBackFrame", 398, 130), part("mc_balloonPanel1", "MangaBalloon", 398, 126),
                   R"({ "name": "button_balloon1", "symbol": "MangaBalloonButton", "x": 532, "y": 88, "stopped": true })",
                   R"({ "name": "button_haikei1", "symbol": "MangaBackButton", "x": 532, "y": 172, "stopped": true })"}});
  ASSERT_EQ(log.size(), 1u) << testing::PrintToString(log);
  EXPECT_EQ(log[0].find("[MANGA_NO_BACK4] <ERROR>"), 0u) << log[0];
  EXPECT_NE(log[0].find("mc_balloonPanel2"), std::string::npos) << log[0];
  zoomIn();
  pushTimes(balloon(1), 1);
  EXPECT_TRUE(sounds->take().empty());
  // Even frame 1, whose parts are all there, reads 0: a box with a part missing sets up none of
  // its panels.
  EXPECT_EQ(numbers(), Numbers(10, 0));
  box->remove();
  box.reset();
}

TEST_F(MangaBox, NothingOfTheBoxStaysAliveAfterRemoveButTheCachedPictures) {
  std::vector<std::string> parts;
  for (int n = 1; n <= 5; ++n)
    for (std::string path : {"mc_kakudai1/mc_balloonPanel", "mc_kakudai1/mc_haikeiPanel"}) parts.push_back(path + std::to_string(n));
  parts.push_back(back(5));
  // The ten panels and one button must be gone with the box, while the named picture belongs to
  // the cache and stays.
  expectNothingAliveAfterRemove(parts, "GIMIC_MANGA_BALLOON_PANEL_1");
}

TEST_F(MangaBox, TheLibraryHoldsEveryNameOfTheBoxAndItsPictures) {
  hakotest::CycleRow balloons{"MANGA", "mc_balloonPanel", 1, 10, {}, {}, "", ""};
  hakotest::CycleRow backs{"MANGA", "mc_haikeiPanel", 1, 5, {}, {}, "", ""};
  expectCycleArt<MangaBalloonPanel>(balloons, 5, "GIMIC_MANGA_BALLOON_PANEL_");
  expectCycleArt<MangaBackPanel>(backs, 5, "GIMIC_MANGA_BACK_PANEL_");
  for (int n = 1; n <= 5; ++n)
    for (const std::string& path : {balloon(n), back(n)}) {
      auto b = std::dynamic_pointer_cast<rt::MovieClip>(find(path));
      ASSERT_TRUE(b) << path;
      b->gotoAndStop("PUSH");
      // Reading the frame number as well proves that the label really exists and sits on the
      // button's second frame.
      EXPECT_EQ(b->currentFrame(), 2) << path;
    }
}

// The DISABLED_ prefix keeps googletest from running this unless disabled tests are asked for. It
// checks nothing itself and only takes pictures of the box from closed to open.
TEST_F(MangaBox, DISABLED_Shots) {
  shot("closed");
  zoomIn();
  shot("zoom_start");
  pressOn(balloon(1));
  shot("zoom_push");
  releaseOn(balloon(1));
  tapButton("button_gimicReset");
  pushTo(kAnswer);
  shot("zoom_solved");
  step(2 * main->fps);
  shot("open");
  picturesShot("MANGA");
}

}  // namespace
