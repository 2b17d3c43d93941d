// Stage 19's photo box: five photos 1 to 5, each stepped at the release of the button under it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hako/HAKO_NEWS.h"
#include "hako/cycle_fixture.h"

namespace {

using hakotest::Numbers;
using Labels = std::vector<std::string>;

// With steps that go up by one and wrap from 5 to 1, the start 1 to 5 reaches the answer 3, 5, 1,
// 2, 4 after 2, 3, 3, 3 and 4 releases of buttons 1 to 5.
const hakotest::CycleRow kNews{"NEWS", "button_change", 1, 5, {1, 2, 3, 4, 5}, {3, 5, 1, 2, 4}, "SE_BUTTON", "SE_OPEN_WOOD_BOX"};
const Labels kCommon(5, "COMMON");

class NewsBox : public hakotest::CycleBoxTest {
 protected:
  void SetUp() override {
    CycleBoxTest::SetUp();
    build(kNews);
  }
  std::string button(int n) const { return "mc_kakudai1/button_change" + std::to_string(n); }
  Labels labels() const { return keyed()->buttonLabels(0); }
};

TEST_F(NewsBox, APressShowsPushWithTheSoundAndTheReleaseStepsThePhoto) {
  EXPECT_EQ(numbers(), kNews.start);
  EXPECT_EQ(labels(), kCommon);
  zoomIn();
  for (int n = 1; n <= 5; ++n) {
    const rt::Rect r = bounds(button(n));
    EXPECT_GE(r.width, 80) << n;
    EXPECT_GE(r.height, 80) << n;
  }
  // In this fixture pressOn also runs the step, so the label and the sound can be read at once;
  // the photo must still wait for the release.
  pressOn(button(2));
  EXPECT_EQ(labels(), (Labels{"COMMON", "PUSH", "COMMON", "COMMON", "COMMON"}));
  EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_BUTTON"});
  EXPECT_EQ(numbers(), kNews.start) << "nothing steps at the press";
  releaseOn(button(2));
  EXPECT_EQ(labels(), kCommon);
  EXPECT_TRUE(sounds->take().empty()) << "the release is silent";
  EXPECT_EQ(numbers(), (Numbers{1, 3, 3, 4, 5}));
  // A tap on a photo does nothing: only the buttons take input.
  tapAt("mc_kakudai1/mc_panel1");
  step();
  EXPECT_EQ(numbers(), (Numbers{1, 3, 3, 4, 5}));
  EXPECT_TRUE(sounds->take().empty());
}

TEST_F(NewsBox, SlidingOffCancelsAndAPressWithItsReleaseInOneStepCountsThePress) {
  zoomIn();
  slideOff(button(3));
  EXPECT_EQ(labels(), kCommon);
  EXPECT_EQ(numbers(), kNews.start);
  // Empties the record of the press that was slid off, so that the next take holds only what
  // button 4 sounds.
  sounds->take();
  tapAt(button(4));  // press and release before one step
  // Both events reach the box in one step and the press wins: button 4 stays at PUSH and its photo
  // keeps its number, since that changes only at a release.
  step();
  EXPECT_EQ(labels(), (Labels{"COMMON", "COMMON", "COMMON", "PUSH", "COMMON"}));
  EXPECT_EQ(numbers(), kNews.start);
  EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_BUTTON"});
  tapButton("button_gimicReset");
  EXPECT_EQ(labels(), kCommon) << "the reset puts the button back";
  pushTimes(button(5), 1);
  EXPECT_EQ(numbers(), (Numbers{1, 2, 3, 4, 1})) << "5 wraps to 1";
}

TEST_F(NewsBox, TheMemosOrderOfTimeOpensItAtTheRelease) {
  zoomIn();
  pushTimes(button(1), 2);
  pushTimes(button(2), 3);
  pushTimes(button(3), 3);
  // Photo 4 goes 4, 5, 1 and is one release short of its answer 2, while photo 5 is untouched, so
  // the reset is tried on a half-solved box.
  pushTimes(button(4), 2);
  EXPECT_EQ(numbers(), (Numbers{3, 5, 1, 1, 5}));
  tapButton("button_gimicReset");
  EXPECT_EQ(numbers(), kNews.start);
  pushTimes(button(1), 2);
  pushTimes(button(2), 3);
  pushTimes(button(3), 3);
  pushTimes(button(4), 3);
  // Photo 5 goes 5, 1, 2, 3; one more release makes 4, which leaves the solving press and release
  // to be checked apart.
  pushTimes(button(5), 3);
  EXPECT_EQ(openStarts, 0);
  pressOn(button(5));
  EXPECT_EQ(openStarts, 0) << "not at the press";
  releaseOn(button(5));
  EXPECT_EQ(numbers(), kNews.answer);
  EXPECT_EQ(openStarts, 1);
  sounds->take();
  int steps = 0;
  while (openEnds == 0 && steps < 4 * main->fps) {
    // Serves as the step of the loop and as input during the opening at the same time. The limit
    // of four seconds of frames ends the loop if the box never opens.
    pressOn(button(1));
    ++steps;
  }
  EXPECT_EQ(steps, 2 * main->fps);
  EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_OPEN_WOOD_BOX"}) << "presses after the solve are dropped";
  EXPECT_EQ(numbers(), kNews.answer);
}

TEST_F(NewsBox, NothingOfTheBoxStaysAliveAfterRemoveButTheCachedPictures) {
  zoomIn();
  // The button is still held when the box is removed, so a pending press must not keep parts alive
  // either.
  pressOn(button(1));
  expectNothingAliveAfterRemove({"mc_kakudai1/mc_panel1", button(1), button(5)}, "GIMIC_NEWS_PANEL_1");
}

TEST_F(NewsBox, TheLibraryHoldsEveryNameOfTheBoxAndItsPictures) {
  // The row names the buttons as its panel because they take the input; the art check needs the
  // photos, so a copy gets the other name.
  hakotest::CycleRow panels = kNews;
  panels.panel = "mc_panel";
  expectCycleArt<NewsPanelMC>(panels, 5, "GIMIC_NEWS_PANEL_");
  for (int n = 1; n <= 5; ++n) {
    auto b = std::dynamic_pointer_cast<rt::MovieClip>(find(button(n)));
    ASSERT_TRUE(b) << n;
    EXPECT_EQ(b->totalFrames(), 2);
    b->gotoAndStop("PUSH");
    EXPECT_EQ(b->currentFrame(), 2);
    b->gotoAndStop("COMMON");
    EXPECT_EQ(b->currentFrame(), 1);
  }
}

TEST_F(NewsBox, DISABLED_Shots) {
  shot("closed");
  zoomIn();
  shot("zoom_start");
  pressOn(button(2));
  shot("zoom_push");
  releaseOn(button(2));
  pushTimes(button(1), 2);
  // Two more are enough here, as button 2 was already pushed once for the zoom_push picture: 2, 3,
  // 4, 5.
  pushTimes(button(2), 2);
  pushTimes(button(3), 3);
  pushTimes(button(4), 3);
  pushTimes(button(5), 4);
  shot("zoom_solved");
  step(2 * main->fps);
  shot("open");
  picturesShot("NEWS");
}

}  // namespace
