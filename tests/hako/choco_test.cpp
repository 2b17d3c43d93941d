// Stage 36's question box: three questions answered with sub-dials, select buttons and OK, pressed
// at stage points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hako/HAKO_CHOCO.h"
#include "hako/touch_fixture.h"

namespace {

using Sounds = std::vector<std::string>;
using Row = HAKO_CHOCO::Row;

// Answers the questions through real presses and reads back the current question, its three
// sub-dials and the lamps. Row values are indexed from 1, with element 0 a constant 0 in the rows
// compared here.
class ChocoBox : public hakotest::TouchBoxTest {
 protected:
  void SetUp() override {
    TouchBoxTest::SetUp();
    build("CHOCO");
    step(2);
    zoomIn();
  }
  static std::string select(int n) { return "mc_kakudai1/button_select" + std::to_string(n); }
  static std::string lamp(int q) { return "mc_kakudai1/mc_ansLamp" + std::to_string(q); }
  HAKO_CHOCO& choco() const { return *as<HAKO_CHOCO>(); }
  // Follows the current question, so after a correct OK the same call reads the next panel.
  Row dials() const { return choco().dials(choco().question()); }
  // Steps the current panel's sub-dials from 1, 1, 1 to the values.
  void dialIn(int a, int b, int c) {
    // Counts from 0 while a Row counts from 1, hence the n - 1 in the loop. The dials only step
    // forwards and wrap, so a value the panel lacks, or a box that ignores presses, would keep the
    // loop going for ever.
    const int want[] = {a, b, c};
    for (int n = 1; n <= 3; ++n)
      while (dials()[n] != want[n - 1]) push(select(n));
  }
  void ok() { push("mc_kakudai1/button_ok"); }
  // Questions 1 and 2 answered.
  void toQuestion3() {
    // Needs a box still on question 1, as each OK must meet the question its values answer.
    dialIn(3, 1, 3);
    ok();
    dialIn(3, 3, 3);
    ok();
  }
  std::vector<bool> lamps() const { return {shown(lamp(1)), shown(lamp(2)), shown(lamp(3))}; }
};

TEST_F(ChocoBox, TheArtHasItsButtonsQuestionsLampsAndPanels) {
  expectOrderArt({select(1), select(3), "mc_kakudai1/button_ok", lamp(3), "mc_kakudai1/mc_question3", "mc_kakudai1/mc_gimicPanel3"});
  for (int p = 1; p <= 2; ++p)
    for (int g = 1; g <= 3; ++g)
      for (int v = 1; v <= 3; ++v) EXPECT_TRUE(lib().has("GIMIC_CHOCO_PANEL_GIMIC" + std::to_string(p) + "_" + std::to_string(g) + "_" + std::to_string(v), rt::SymbolKind::Bitmap));
  // Panel 3 goes up to 4, one more than the other two, and its pictures are looked up for groups 1
  // and 3 only.
  for (int v = 1; v <= 4; ++v)
    for (int g : {1, 3}) EXPECT_TRUE(lib().has("GIMIC_CHOCO_PANEL_GIMIC3_" + std::to_string(g) + "_" + std::to_string(v), rt::SymbolKind::Bitmap));
  expectAllControlsTouchable({select(1), select(2), select(3), "mc_kakudai1/button_ok"});
  EXPECT_EQ(choco().question(), 1);
  EXPECT_EQ(dials(), (Row{0, 1, 1, 1}));
  EXPECT_EQ(lamps(), (std::vector<bool>{false, false, false}));
  EXPECT_TRUE(shown("mc_kakudai1/mc_question1") && shown("mc_kakudai1/mc_gimicPanel1"));
  EXPECT_FALSE(shown("mc_kakudai1/mc_question2") || shown("mc_kakudai1/mc_gimicPanel3"));
}

TEST_F(ChocoBox, ThePressStepsItsSubDialAndTheReleasePutsTheButtonsBack) {
  pressOn(select(2));
  step();
  EXPECT_EQ(dials(), (Row{0, 1, 2, 1}));
  EXPECT_EQ(frameLabel(select(2)), "PUSH");
  EXPECT_EQ(sounds->take(), Sounds{"SE_BUTTON"});
  releaseOn(select(2));
  step();
  EXPECT_EQ(frameLabel(select(2)), "COMMON");
  EXPECT_TRUE(sounds->take().empty());
  // A press and its release in one step: the press is acted on, the button stays pressed.
  tapAt(select(1));
  step();
  EXPECT_EQ(dials(), (Row{0, 2, 2, 1}));
  // Both events fell in one step and no later step has seen a release, so this button is left down
  // for the slide below to put back.
  EXPECT_EQ(frameLabel(select(1)), "PUSH");
  // Sliding off counts as the release.
  pressOn(select(3));
  step();
  const rt::Rect b = bounds(select(3));
  move(b.x + b.width / 2, b.y - 40);
  step();
  EXPECT_EQ(frameLabel(select(3)), "COMMON");
  // Select 1 was left pressed by the single-step tap; the slide off select 3 brings back every
  // pressed button, not just its own.
  EXPECT_EQ(frameLabel(select(1)), "COMMON");
}

TEST_F(ChocoBox, SubDialsWrapAtTheirPanelsHighestValue) {
  struct Case {
    int question;
    std::vector<int> values;  // after each press on select 1
  };
  // Each list is one full round from 1, so its length is also the number of presses that returns a
  // dial to 1.
  for (const Case& c : {Case{1, {2, 3, 1}}, Case{2, {2, 3, 1}}, Case{3, {2, 3, 4, 1}}}) {
    SCOPED_TRACE(c.question);
    // Reaches the wanted question by answering the earlier ones. The same box serves all three
    // cases, so it moves on by one question a case.
    while (choco().question() < c.question) {
      dialIn(HAKO_CHOCO::ansInputs[choco().question()][1], HAKO_CHOCO::ansInputs[choco().question()][2],
             HAKO_CHOCO::ansInputs[choco().question()][3]);
      ok();
    }
    for (int v : c.values) {
      push(select(1));
      EXPECT_EQ(dials()[1], v);
    }
    for (int g = 2; g <= 3; ++g) {
      // Three presses on a three-value dial, or four on a four-value one, end on 1 again. That
      // also leaves the panel at 1, 1, 1 for the next case.
      for (size_t i = 0; i < c.values.size(); ++i) push(select(g));
      EXPECT_EQ(dials()[g], 1) << g;
    }
  }
}

TEST_F(ChocoBox, AWrongOkSoundsOnlyItsButtonAndLeavesTheDials) {
  // Differs from question 1's answer 3, 1, 3 in the last dial alone.
  dialIn(3, 1, 2);
  sounds->take();
  ok();
  EXPECT_EQ(sounds->take(), Sounds{"SE_BUTTON"});
  EXPECT_EQ(dials(), (Row{0, 3, 1, 2}));
  EXPECT_EQ(choco().question(), 1);
}

TEST_F(ChocoBox, EachQuestionLightsItsLampAndTheThirdOpensTheBoxEitherWay) {
  // Question 3 accepts two different rows, and each pass solves the whole box with one of them.
  for (const Row& third : {HAKO_CHOCO::ansInputs[3], HAKO_CHOCO::ans2Inputs[3]}) {
    SCOPED_TRACE(third[1]);
    // After the first pass the question number is 4, so the second pass needs a new box, zoomed in
    // again.
    if (choco().question() != 1) {
      rebuild();
      zoomIn();
    }
    dialIn(3, 1, 3);
    sounds->take();
    ok();
    EXPECT_EQ(sounds->take(), (Sounds{"SE_BUTTON", "SE_LIGHT_UP"}));
    EXPECT_EQ(lamps(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(choco().question(), 2);
    // Question 2 has dials of its own: they start at 1 although panel 1 was just left at 3, 1, 3.
    EXPECT_EQ(dials(), (Row{0, 1, 1, 1}));
    EXPECT_TRUE(shown("mc_kakudai1/mc_question2") && !shown("mc_kakudai1/mc_question1"));
    dialIn(3, 3, 3);
    ok();
    EXPECT_EQ(lamps(), (std::vector<bool>{true, true, false}));
    dialIn(third[1], third[2], third[3]);
    sounds->take();
    // The dials already show the answer here, so this proves that only OK submits it.
    EXPECT_EQ(openStarts, 0);
    ok();
    EXPECT_EQ(openStarts, 1);
    // One past the last question marks the box as solved.
    EXPECT_EQ(choco().question(), 4);
    EXPECT_EQ(lamps(), (std::vector<bool>{true, true, true}));
    // The opening sound is not due yet; it is heard only once the opening has been stepped to its
    // end.
    EXPECT_EQ(sounds->take(), (Sounds{"SE_BUTTON", "SE_LIGHT_UP"}));
    // The opening began at OK's press, a step before its release.
    EXPECT_EQ(stepsToOpenEnd(), 2 * main->fps - 1);
    EXPECT_EQ(sounds->take(), Sounds{"SE_OPEN_WOOD_BOX"});
  }
}

TEST_F(ChocoBox, TheResetReturnsOnlyTheCurrentQuestionsDials) {
  toQuestion3();
  dialIn(2, 4, 3);
  sounds->take();
  box->dispReset();
  zoomIn();
  // Checked before the reset button is tapped, since otherwise the 1, 1, 1 below could come from
  // the reopening instead.
  EXPECT_EQ(dials(), (Row{0, 2, 4, 3})) << "reopening keeps the dials";
  tapButton("button_gimicReset");
  EXPECT_EQ(choco().question(), 3);
  EXPECT_EQ(dials(), (Row{0, 1, 1, 1}));
  // The reset does not take back progress: lamps 1 and 2 stay lit and question 3 stays current.
  EXPECT_EQ(lamps(), (std::vector<bool>{true, true, false}));
  EXPECT_EQ(frameLabel(select(1)), "COMMON");
}

TEST_F(ChocoBox, TheThirdPanelShowsItsFirstTwoSubDialsSideBySide) {
  toQuestion3();
  dialIn(1, 4, 3);
  auto panel = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(find("mc_kakudai1/mc_gimicPanel3"));
  // Stops the test before children 0 and 1 are read from a panel that lacks them.
  ASSERT_EQ(panel->numChildren(), 3u);
  // Bounds are taken in stage coordinates, so the two sub-dials can be compared directly; their
  // distance must equal the panel's own shift constant.
  const rt::Rect g1 = panel->getChildAt(0)->getBounds(nullptr), g2 = panel->getChildAt(1)->getBounds(nullptr);
  EXPECT_EQ(g2.x - g1.x, ChocoPanel3MC::GROUP2_SHIFT_X) << "sub-dial 2 sits in the middle place, not over sub-dial 1";
  EXPECT_EQ(g1.y, g2.y);
}

TEST_F(ChocoBox, AMissingPartIsNamedOnceAndLeavesTheBoxInert) {
  // Panel 2 and lamp 3 play no part in question 1, yet without either of them even the first
  // select button must stay silent.
  for (const char* part : {"mc_kakudai1/mc_gimicPanel2", "mc_kakudai1/button_ok", "mc_kakudai1/mc_ansLamp3"}) {
    SCOPED_TRACE(part);
    rebuildWithout(part);
    // A single push and not dialIn, whose loop would never end on a box that ignores presses.
    push(select(1));
    EXPECT_TRUE(sounds->take().empty());
  }
}

TEST_F(ChocoBox, DISABLED_Shots) {
  tapButton("button_kakudaiClose");
  shot("closed");
  zoomIn();
  shot("zoom_start");
  toQuestion3();
  dialIn(1, 4, 3);
  // Taken before OK, while question 3's panel is still showing the dialled values.
  shot("zoom_q3_143");
  ok();
  shot("zoom_solved");
  step(2 * main->fps);
  shot("open");
  shotPictures();
}

}  // namespace
