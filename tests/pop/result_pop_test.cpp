// The result dialog of the shipped art, stepped every frame as the stage-play scene steps it: its
// reveal, its next-stage rule, its child dialogs and the rectangle ad under them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/SceneController.h"
#include "input/MyScroll.h"
#include "pop/note_fixture.h"
#include "save/Pro.h"
#include "save/SaveDataManager.h"
#include "save/Tables.h"
#include "screens/pop/LineAtPop.h"
#include "screens/pop/ResultLogPop.h"
#include "screens/pop/ResultPop.h"
#include "screens/pop/SharePop.h"
#include "services/AdManager.h"

namespace {

// Builds on the notebook's fixture because the result log shows the notebook's markup and the
// golden pictures share shoot. The dialogs made are kept until the test ends, so a test may open
// several in turn.
class ResultPopTest : public poptest::NoteTest {
 protected:
  // The dialogs leave the stage first, while the base fixtures and the stage are still up.
  void TearDown() override {
    for (auto& pop : made) pop->remove();
    made.clear();
    NoteTest::TearDown();
  }
  std::shared_ptr<ResultPop> make() {
    auto pop = place(std::dynamic_pointer_cast<ResultPop>(lib().createClip(ResultPop::SYMBOL)));
    EXPECT_TRUE(pop) << "the art is linked to its class";
    if (pop) made.push_back(pop);
    frames(2);
    return pop;
  }
  // Frames until the reveal has shown the buttons; the frames it took.
  int reveal(const ResultPop& pop) {
    // Both conditions are needed: ANIM_END is also the state before the opening stretch has
    // finished, so on its own it would end the wait at once. The limit of 400 ends the loop if the
    // buttons never come.
    int n = 0;
    while (n < 400 && !(pop.animation() == ResultPop::ANIM_END && shown(pop, "button_log"))) frames(1), ++n;
    frames(3);  // past the buttons' guard
    // The count leaves out the three guard frames and is 400 when the reveal did not finish.
    return n;
  }
  static bool shown(const ResultPop& pop, const char* name) { return pop.getChildByName(name)->visible; }
  static double xOf(const ResultPop& pop, const char* name) { return pop.getChildByName(name)->x; }
  // The path may lead into a child dialog, with a slash between the names. The frames after the
  // tap let the dialog act on it and carry the next tap past the buttons' guard.
  void tapPart(const ResultPop& pop, const std::string& path) {
    tapAt(centreOf(pop, path));
    frames(3);
  }
  // Stages 1 to n at least clear pending, leaving out one.
  void clearAllBut(int n, int leftOut) {
    // Stages count from 1, so a leftOut of 0 matches none and all n are raised. The status goes up
    // through 1, 2, 3 and 4 in turn, as play would raise it.
    for (int stage = 1; stage <= n; ++stage)
      if (stage != leftOut)
        for (int stat : {1, 2, 3, 4}) main->saveDataManager->changedStageStat(stage, stat);
  }

  std::vector<std::shared_ptr<ResultPop>> made;
};

// Records the first frame of each step, with 0 for not yet seen, and then compares the gaps
// between them. With a fall of 24 frames the steps come at 38, 61, 85, 110 and 135, well inside
// the limit of 300.
TEST_F(ResultPopTest, TheRevealRunsItsStepsASecondApartAt24FramesASecond) {
  // The gaps below are counts of frames, so they stand for seconds at this rate alone.
  ASSERT_EQ(main->fps, 24);
  auto pop = make();
  EXPECT_TRUE(lib().missing().empty()) << *lib().missing().begin();
  pop->popOpen(7, Tables::RESULT_TIMING_SCENARIO);
  EXPECT_EQ(pop->stat(), 1);
  auto& header = *pop->getChildByName("mc_header");
  // Read before the first step of the reveal, while the header is still where the art places it;
  // the fall has to end at this y.
  const double placedY = header.y;
  int openEnd = 0, headerShown = 0, headerLanded = 0, adShown = 0, buttonsShown = 0;
  for (int f = 1; f <= 300 && !buttonsShown; ++f) {
    frames(1);
    // The animation state stays at ANIM_END while the opening plays, so its first other value
    // marks the end of the opening.
    if (!openEnd && pop->animation() != ResultPop::ANIM_END) openEnd = f;
    if (!headerShown && header.visible) {
      headerShown = f;
      EXPECT_NEAR(header.y, placedY - ResultPop::MOVE_LENGTH, 1) << "the header starts 200 pixels up";
    }
    if (headerShown && !headerLanded && pop->animation() == ResultPop::ANIM_DELAY) headerLanded = f;
    if (!adShown && shown(*pop, "mc_adWaku")) adShown = f;
    if (!buttonsShown && shown(*pop, "button_log")) buttonsShown = f;
    // The rectangle ad lies over the game, so it must not appear before the frame drawn for it
    // does.
    if (!adShown) {
      EXPECT_FALSE(ad().isShownRectan()) << "frame " << f;
    }
  }
  EXPECT_EQ(pop->currentFrame(), 40);
  EXPECT_EQ(openEnd, 38) << "the opening plays from frame 2 to frame 40";
  EXPECT_EQ(headerShown - openEnd, 23) << "one second: 24 steps, the first in the open end's frame";
  EXPECT_NEAR(headerLanded - headerShown, 24, 6) << "the header's fall";
  EXPECT_EQ(adShown - headerLanded, 25) << "one second, then the ad";
  EXPECT_EQ(buttonsShown - adShown, 25) << "one second, then the buttons";
  EXPECT_TRUE(ad().isShownRectan());
  EXPECT_DOUBLE_EQ(header.y, placedY);
  EXPECT_DOUBLE_EQ(header.alpha, 1);
  EXPECT_EQ(pop->animation(), ResultPop::ANIM_END);
}

// The button needs a following stage, and on stage 49 it also needs stages 1 to 49 at least clear
// pending. Stage 48 has it with nothing cleared, and stage 50 lacks it with everything cleared.
TEST_F(ResultPopTest, TheNextStageButtonFollowsTheRuleOverTheLastStages) {
  struct Case {
    const char* what;
    int stage, leftOut;  // stages 1 to 49 made clear pending but leftOut (0: all, -1: none)
    bool next;
  } cases[] = {
      {"stage 48", 48, -1, true},
      {"stage 49, stage 30 not cleared", 49, 30, false},
      {"stage 49, 1 to 49 at least clear pending", 49, 0, true},
      {"stage 50, the last", 50, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Progress carries over from case to case, so their order matters: nothing cleared, then all
    // but stage 30, then stage 30 as well. Putting a later row first would leave the second case
    // with no gap.
    if (c.leftOut >= 0) clearAllBut(49, c.leftOut);
    // Each case gets a new dialog on top of the earlier ones, which stay on the stage until the
    // test ends.
    auto pop = make();
    pop->popOpen(c.stage, Tables::RESULT_TIMING_SCENARIO);
    reveal(*pop);
    EXPECT_EQ(shown(*pop, "button_next"), c.next);
    // Without the next button the log and stage-select buttons leave their places at 110 and 530
    // for the two positions meant for a row without it.
    EXPECT_DOUBLE_EQ(xOf(*pop, "button_log"), c.next ? 110 : ResultPop::NO_NEXT_LOG_X);
    EXPECT_DOUBLE_EQ(xOf(*pop, "button_stageSelect"), c.next ? 530 : ResultPop::NO_NEXT_SELECT_X);
    EXPECT_TRUE(shown(*pop, "button_share") && shown(*pop, "button_lineAt") && shown(*pop, "button_osusume"));
  }
}

TEST_F(ResultPopTest, TapsInTheRevealDoNothingAndARepeatedOpeningIsIgnored) {
  auto pop = make();
  pop->popOpen(3, Tables::RESULT_TIMING_AFTER);
  // The places of the six buttons, in two rows of three. Fixed points are used because the taps
  // are meant to land there while the buttons are still hidden.
  const std::vector<rt::Point> buttons{{110, 840}, {320, 840}, {530, 840}, {110, 966}, {320, 966}, {530, 966}};
  for (int f = 0; !shown(*pop, "button_log"); ++f) {
    // Fails the test if the buttons never show, where the loop would otherwise run on for good.
    ASSERT_LT(f, 400);
    // Each press and release takes a turn of the runtime: taps stop once the buttons show.
    for (const rt::Point& p : buttons)
      if (!shown(*pop, "button_log")) tapAt(p);
    frames(1);
  }
  // Gives a tap that was wrongly kept time to take effect before the checks.
  frames(5);
  EXPECT_EQ(pop->notifyParentStageNextFlg, 0);
  EXPECT_FALSE(pop->share());
  EXPECT_FALSE(pop->lineAt());
  EXPECT_EQ(pop->resultLog()->stat(), 0);
  EXPECT_FALSE(sc().changing());

  ASSERT_TRUE(ad().isShownRectan());
  // Asks for the other timing on purpose: if the second opening were taken, the background would
  // change from the outside view to the shop.
  pop->popOpen(3, Tables::RESULT_TIMING_SCENARIO);
  frames(2);
  EXPECT_TRUE(shown(*pop, "button_next")) << "the buttons stay: the dialog has no other way out";
  EXPECT_EQ(pop->animation(), ResultPop::ANIM_END);
  EXPECT_EQ(pop->currentFrame(), 40) << "no second opening stretch";
  auto haikei = pop->child<rt::MovieClip>("mc_haikei");
  EXPECT_EQ(haikei->currentFrame(), Tables::RESULT_TIMING_AFTER) << "the background of the first opening";
  EXPECT_TRUE(haikei->getChildByName("mc_outSideBackGround")->visible);
  EXPECT_FALSE(haikei->getChildByName("mc_shopBackGround")->visible);

  // Empties the list of sounds, so that the next check sees just what the tap on the next button
  // adds.
  sounds->take();
  tapPart(*pop, "button_next");
  // The dialog does not change the stage itself; it raises this flag for the scene to read. The
  // stage-select button below does start the scene change and plays its own sound.
  EXPECT_EQ(pop->notifyParentStageNextFlg, 1);
  EXPECT_TRUE(sounds->take().empty()) << "the scene plays the next button's sound";
  tapPart(*pop, "button_stageSelect");
  EXPECT_TRUE(sc().changing());
  EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_BUTTON"});
}

TEST_F(ResultPopTest, TheRectangleComesBackAfterEachChildDialogCloses) {
  // The share and messenger dialogs open over frames 2-11 and close over 12-18.
  constexpr int kChildStretch = 12;
  auto pop = make();
  pop->popOpen(12, Tables::RESULT_TIMING_SCENARIO);
  reveal(*pop);
  ASSERT_TRUE(ad().isShownRectan());
  // Handed straight to the children's close handlers in place of a tap on their buttons.
  rt::Event close("click");
  EXPECT_FALSE(pop->resultLog()->visible);
  EXPECT_DOUBLE_EQ(pop->resultLog()->x, BasePop::PARKED_X) << "the placed log rests parked";

  tapPart(*pop, "button_share");
  ASSERT_TRUE(pop->share());
  EXPECT_TRUE(pop->share()->shareText().starts_with("stage 12\u3000")) << pop->share()->shareText();
  EXPECT_EQ(pop->share()->stat(), 1);
  EXPECT_FALSE(ad().isShownRectan()) << "the share dialog hides the rectangle";
  // Twelve frames outlast both stretches, ten for the opening and seven for the closing.
  frames(kChildStretch);  // its opening; a close asked for during it is ignored
  pop->share()->onClose(close);
  frames(kChildStretch);
  EXPECT_EQ(pop->share()->stat(), 0);
  EXPECT_TRUE(ad().isShownRectan());
  // Kept to show that the second tap opens the same share dialog again and does not build another.
  const auto first = pop->share();
  tapPart(*pop, "button_share");
  EXPECT_EQ(pop->share(), first) << "built once";

  // The second tap started a new opening, and it has to finish before the close is taken.
  frames(kChildStretch);
  pop->share()->onClose(close);
  frames(kChildStretch);
  tapPart(*pop, "button_lineAt");
  ASSERT_TRUE(pop->lineAt());
  EXPECT_FALSE(ad().isShownRectan());
  frames(kChildStretch);
  pop->lineAt()->onClose(close);
  frames(kChildStretch);
  EXPECT_TRUE(ad().isShownRectan());

  tapPart(*pop, "button_log");
  EXPECT_EQ(pop->resultLog()->stat(), 1);
  EXPECT_FALSE(ad().isShownRectan());
  // The log needs no closing stretch: the three frames after the tap are enough for it to be
  // closed and hidden and for the rectangle to return.
  tapPart(*pop, "pop_resultLog/button_close");
  EXPECT_EQ(pop->resultLog()->stat(), 0);
  EXPECT_FALSE(pop->resultLog()->visible);
  EXPECT_TRUE(ad().isShownRectan());
}

TEST_F(ResultPopTest, TheResultLogShowsTheNotebooksMarkupFromItsEnd) {
  build();
  // Clears the speaker table so that the first line starts from the standing colours.
  main->pro->resetCharAlready();
  note->pushLogTxt("ミルテ堂", "いらっしゃいませ。", "+");
  auto pop = make();
  pop->pushPassedLog(note->logStr());
  auto log = pop->resultLog();
  EXPECT_FALSE(log->getChildByName("mc_bar")->visible) << "a short log leaves the bar as the art has it";
  for (int i = 0; i < 30; ++i) note->pushLogTxt("黒猫", "にゃあ。" + std::to_string(i), "+");
  // The notebook's whole log is handed over again, the first line included. Now it is taller than
  // the mask, so the bar and knob appear and the view stands at the end.
  pop->pushPassedLog(note->logStr());
  EXPECT_TRUE(log->getChildByName("mc_bar")->visible);
  EXPECT_TRUE(log->getChildByName("mc_circle")->visible);
  EXPECT_DOUBLE_EQ(log->getChildByName("mc_container")->y, log->scroller()->MIN_Y) << "at its end";
}

TEST_F(ResultPopTest, GoldenResultAndResultLog) {
  build("DREAM");
  main->pro->resetCharAlready();
  note->pushLogTxt("ユメ", "ありがとうございました！@これで夢の舞台に立てます。", "impWord_夢の舞台");
  note->pushLogTxt("ミルテ堂", "またいつでもどうぞ。", "+");
  note->pushLogTxt("黒猫", "にゃあ。", "+");
  // The notebook is here just to make the markup. Closing and parking it keeps it out of the
  // picture, and its log string can still be read afterwards.
  note->popClose();
  note->closeEnd();
  auto pop = make();
  pop->pushPassedLog(note->logStr());
  pop->popOpen(4, Tables::RESULT_TIMING_SCENARIO);
  reveal(*pop);
  shoot("result_pop.png");
  // The picture before showed the finished reveal; this tap opens the log over it for the second
  // one.
  tapPart(*pop, "button_log");
  shoot("result_log.png");
}

TEST_F(ResultPopTest, GoldenResultAfterTheAfterStory) {
  auto pop = make();
  // Stage 50 has no next stage, so this picture holds the layout without the next button together
  // with the background of the after story.
  pop->popOpen(50, Tables::RESULT_TIMING_AFTER);
  reveal(*pop);
  shoot("result_pop_after.png");
}

}  // namespace
