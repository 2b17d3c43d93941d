// Stage 29's engine box: four digits 0 to 9 stepped at the press on their hidden tap areas and
// tested at the release.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hako/HAKO_UFO.h"
#include "hako/cycle_fixture.h"
#include "sound/MySound.h"
#include "sound/MySoundManager.h"
#include "sound/SoundMaster.h"

namespace {

using hakotest::Numbers;

// The digits run from 0 to 9, start at 0 and open the box at 5, 4, 7, 9. The name given is that of
// the tap areas and not of the digits, because the areas are what the presses must hit.
const hakotest::CycleRow kUfo{"UFO", "mc_hitArea", 0, 9, {0, 0, 0, 0}, {5, 4, 7, 9}, "SE_LIGHT_UP", "SE_MAHO"};

class UfoBox : public hakotest::CycleBoxTest {
 protected:
  void SetUp() override {
    CycleBoxTest::SetUp();
    build(kUfo);
  }
  std::string area(int n) const { return "mc_kakudai1/mc_hitArea" + std::to_string(n); }
  // The press and the release are sent in separate steps. Sent within one step, the press would be
  // lost and the digit would stand still.
  void pressTimes(int n, int times) {
    for (int i = 0; i < times; ++i) {
      pressOn(area(n));
      releaseOn(area(n));
    }
  }
};

TEST_F(UfoBox, APressStepsTheDigitAndTheReleaseTestsTheAnswer) {
  EXPECT_EQ(numbers(), kUfo.start);
  zoomIn();
  EXPECT_FALSE(shown(area(1))) << "the tap areas are hidden";
  pressOn(area(1));
  EXPECT_EQ(numbers(), (Numbers{1, 0, 0, 0})) << "stepped at the press";
  EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_LIGHT_UP"});
  releaseOn(area(1));
  EXPECT_TRUE(sounds->take().empty());
  // Digit 1 has had one press already, so four more make 5. Digit 4 gets eight and stays one short
  // of its 9, so none of these releases opens the box.
  pressTimes(1, 4);
  pressTimes(2, 4);
  pressTimes(3, 7);
  pressTimes(4, 8);
  EXPECT_EQ(numbers(), (Numbers{5, 4, 7, 8}));
  pressOn(area(4));
  EXPECT_EQ(numbers(), kUfo.answer);
  EXPECT_EQ(openStarts, 0) << "not at the press";
  // The release may come off the view: sliding off counts as the release.
  const rt::Point p = centre(area(4));
  move(p.x, 5);
  release(p.x, 5);
  step();
  EXPECT_EQ(openStarts, 1);
  sounds->take();
  EXPECT_EQ(stepsToOpenEnd(area(1)), 2 * main->fps);
  EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_MAHO"});
  EXPECT_EQ(numbers(), kUfo.answer);
}

TEST_F(UfoBox, NineStepsToZeroAndAPressWithItsReleaseInOneStepCountsTheRelease) {
  zoomIn();
  pressTimes(2, 9);
  EXPECT_EQ(numbers(), (Numbers{0, 9, 0, 0}));
  pressTimes(2, 1);
  EXPECT_EQ(numbers(), (Numbers{0, 0, 0, 0}));
  sounds->take();
  // Both events arrive before the step, and the release is the later one, so digit 3 does not move
  // and no sound starts.
  tapAt(area(3));
  step();
  EXPECT_EQ(numbers(), (Numbers{0, 0, 0, 0})) << "only the release was acted on";
  EXPECT_TRUE(sounds->take().empty());
  // Between the digits nothing steps.
  const rt::Rect a = bounds(area(1)), b = bounds(area(2));
  // The middle of the gap between the right edge of area 1 and the left edge of area 2.
  press((a.x + a.width + b.x) / 2, a.y + a.height / 2);
  step();
  EXPECT_EQ(numbers(), (Numbers{0, 0, 0, 0}));
  EXPECT_TRUE(sounds->take().empty());
}

TEST_F(UfoBox, OverlappingTapAreasAllStepAtOnePressEachWithItsSound) {
  using hakotest::part;
  // A small box made for this test, with areas 1 and 2 placed 40 pixels apart so that they share
  // ground, and area 3 well away from both. There is no area 4, and the box still works with the
  // three it has.
  placeShort({"UFO_OVERLAP", "UFO", "UfoClose",
              {part("mc_panel1", "UfoPanelDigit", 120, 360), part("mc_panel2", "UfoPanelDigit", 240, 360),
               part("mc_panel3", "UfoPanelDigit", 360, 360), part("mc_panel4", "UfoPanelDigit", 480, 360),
               part("mc_hitArea1", "UfoTapArea", 180, 360), part("mc_hitArea2", "UfoTapArea", 220, 360),
               part("mc_hitArea3", "UfoTapArea", 460, 360)}});
  zoomIn();
  // Every sound start counts in the play sequence: the title's music has started before.
  ASSERT_TRUE(settle("TitleScene"));
  // One area alone first, so that the play sequence counts from this box's last sound.
  const MySound* light = main->soundMaster->sm->se("SE_LIGHT_UP");
  ASSERT_TRUE(light);
  pressOn("mc_kakudai1/mc_hitArea3");
  releaseOn("mc_kakudai1/mc_hitArea3");
  sounds->take();
  // Taken after the press on area 3, so the difference below counts only the sounds of the shared
  // press. That earlier press is also why digit 3 already reads 1.
  const uint64_t before = light->lastPlaySeq();
  press(hakotest::kBoxX + 200, hakotest::kBoxY + 360);
  step();
  EXPECT_EQ(numbers(), (Numbers{1, 1, 1, 0}));
  // The list names the sound once although it started twice, so the number of starts has to be
  // read from the play sequence.
  EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_LIGHT_UP"});
  EXPECT_EQ(light->lastPlaySeq() - before, 2u) << "one sound for each digit stepped";
}

TEST_F(UfoBox, TheResetStaysHiddenInTheSmallWindowAndAMissingDigitLeavesTheBoxInert) {
  tapAt("mc_kakudai2HitArea");
  step();
  ASSERT_TRUE(shown("mc_kakudai2"));
  EXPECT_TRUE(shown("button_kakudaiClose"));
  EXPECT_FALSE(shown("button_gimicReset"));
  tapButton("button_kakudaiClose");
  zoomIn();
  EXPECT_TRUE(shown("button_gimicReset"));
  // The same point opened view 2 a moment ago; with zoom view 1 lying over it, the tap must not
  // get through.
  tapAt("mc_kakudai2HitArea");  // under zoom view 1 now
  step();
  EXPECT_FALSE(shown("mc_kakudai2"));
  EXPECT_TRUE(shown("button_gimicReset")) << "the reset stays while zoom view 1 covers view 2's tap area";
  pressTimes(1, 3);
  tapButton("button_gimicReset");
  EXPECT_EQ(numbers(), kUfo.start);

  using hakotest::part;
  // Digits 2, 3 and 4 are all absent, yet one line is logged, and it names the first of them.
  const std::vector<std::string> log = placeShort(
      {"UFO_NO_DIGIT3", "UFO", "UfoClose", {part("mc_panel1", "UfoPanelDigit", 120, 360), part("mc_hitArea1", "UfoTapArea", 120, 360)}});
  ASSERT_EQ(log.size(), 1u) << testing::PrintToString(log);
  EXPECT_NE(log[0].find("mc_panel2"), std::string::npos) << log[0];
  zoomIn();
  // Digit 1 and its tap area are both present, so the silence shows that an incomplete set of
  // digits stops the whole box.
  pressOn(area(1));
  EXPECT_TRUE(sounds->take().empty());
  EXPECT_EQ(numbers(), (Numbers{0, 0, 0, 0}));
}

TEST_F(UfoBox, TheLibraryHoldsEveryNameOfTheBoxAndItsPictures) {
  hakotest::CycleRow panels = kUfo;
  // The art check needs the clips that show the digits, so a copy of the row gets their name in
  // place of the tap areas'.
  panels.panel = "mc_panel";
  expectCycleArt<UfoPanelMC>(panels, 4, "GIMIC_UFO_PANEL_");
  for (int n = 1; n <= 4; ++n) EXPECT_NE(find(area(n)), nullptr) << n;
  for (const char* part : {"mc_kakudai2", "mc_kakudai2HitArea"}) EXPECT_NE(find(part), nullptr) << part;
}

TEST_F(UfoBox, DISABLED_Shots) {
  shot("closed");
  tapAt("mc_kakudai2HitArea");
  step();
  shot("zoom2");
  tapButton("button_kakudaiClose");
  zoomIn();
  shot("zoom_start");
  // These presses make up the answer 5, 4, 7, 9, so the last release starts the opening, and the
  // wait of two seconds' frames below brings the open picture.
  pressTimes(1, 5);
  pressTimes(2, 4);
  pressTimes(3, 7);
  pressTimes(4, 9);
  shot("zoom_solved");
  step(2 * main->fps);
  shot("open");
  picturesShot("UFO");
}

}  // namespace
