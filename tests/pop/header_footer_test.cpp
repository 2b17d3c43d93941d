// The play screen's header and footer of the shipped art, placed in a small layout as the scene's
// layout places them and stepped by an owner in the scene's order; the tabs are tapped at their
// stage points.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/text/text_field.h"
#include "pop/pop_fixture.h"
#include "save/Pro.h"
#include "save/Tables.h"
#include "screens/pop/Footer.h"
#include "screens/pop/Header.h"
#include "support/golden.h"

namespace {

// Taps on the tabs raise reports in the footer, and the listener made in build plays the owner: on
// each step it runs the footer's loop, then answers the reports through openCommon and
// closeCommon. What it answered and when goes into taken, takenAt, stops and closeEnds, which the
// tests read instead of watching the calls. All times are step numbers, so differences between
// them count steps and not frames. The header has no owner here and moves just when a test calls
// its play_loop. A test that needs other display sizes must drop the bars, change the settings and
// build again.
class PlayBarsTest : public poptest::PopTest {
 protected:
  void SetUp() override {
    PopTest::SetUp();
    build();
  }
  void TearDown() override {
    drop();
    PopTest::TearDown();
  }
  void build() {
    screen = lib().createClip("ProbePlayScreen");
    header = screen->child<Header>("mc_header");
    footer = screen->child<Footer>("mc_footer");
    ASSERT_TRUE(header && footer) << "the art is linked to the classes";
    // The bars are looked up before the screen joins the stage, so a failed lookup leaves build
    // with nothing shown and no listener that could reach a null footer.
    stage().addChild(screen);
    // The footer's part of the scene's interface step, every frame.
    owners.emplace_back(screen->addEventListener(rt::EventType::ENTER_FRAME, [this](rt::Event&) {
      // With stepping off a frame passes without a step: the footer stands still, its reports stay
      // unread and the step count holds, which lets a test latch a tap between two steps.
      if (!stepping) return;
      ++step;
      // Sampled before the loop runs, because the end of a slide shows just as a change from
      // moving to not moving within one step.
      const bool moving = footer->isMoving();
      footer->play_loop();
      if (moving && !footer->isMoving()) stops.push_back(step);
      // Read after play_loop, so a tab latched during the last step of a slide meets a footer that
      // has already stopped and is accepted.
      if (const int content = footer->notifyParentContentNo(); content > 0) {
        taken.push_back(footer->openCommon(content) ? content : -content);
        takenAt = step;
        // The report must be cleared by the owner, refused or not; left standing it would be
        // answered again on the next step.
        footer->notifyParentContentNo(0);
      }
      // A close report is answered after the tab report and recorded the same way, with the
      // negative code standing for a refusal.
      if (footer->notifyParentClose() > 0) {
        taken.push_back(footer->closeCommon() ? Footer::BUTTON_CLOSE : -Footer::BUTTON_CLOSE);
        takenAt = step;
        footer->notifyParentClose(0);
      }
      // Looked at last, so a tab accepted earlier in the same step can still withdraw the close
      // end before it is recorded.
      if (footer->notifyParentCloseEnd > 0) {
        closeEnds.push_back(step);
        footer->notifyParentCloseEnd = 0;
      }
    }));
    frames(2);
    // Sounds from building the screen are thrown away, so a test's first take holds what the test
    // itself caused.
    sounds->take();
  }
  // Undoes build and may run twice, since every pointer is tested and then reset. The owners go
  // first because the listener uses the footer without a null check. The counters and records are
  // left as they are.
  void drop() {
    owners.clear();
    if (header) header->remove();
    if (footer) footer->remove();
    header.reset();
    footer.reset();
    if (screen) stage().removeChild(screen.get());
    screen.reset();
  }
  // The extra frame gives the owner a step after the tap, so taken already holds the answer when
  // this returns. With stepping off the report would stay latched, so those tests call tapAt
  // themselves.
  void tapTab(const char* name) {
    tapAt(centreOf(*footer, name));
    frames(1);
  }
  int tabFrame(const char* name) { return footer->child<rt::MovieClip>(name)->currentFrame(); }
  bool closeShown() { return footer->getChildByName("button_close")->visible; }
  // Frames until the footer's slide has stopped; the steps from the request to the stop.
  int slide() {
    for (int i = 0; i < 40 && footer->isMoving(); ++i) frames(1);
    // Both numbers are steps: a request answered in step 5 and a stop in step 15 give 10. A
    // refused request moves takenAt too, so the result measures a slide just when no other report
    // came during it. Without a recorded stop it is 0.
    return stops.empty() ? 0 : stops.back() - takenAt;
  }
  std::string headerText() { return header->child<rt::TextField>("txt_stage")->text(); }

  std::shared_ptr<rt::MovieClip> screen;
  std::shared_ptr<Header> header;
  std::shared_ptr<Footer> footer;
  // Counts the owner's steps, not the frames; it stands still while stepping is off.
  int step = 0;
  std::vector<int> taken;  // the code of each report, negative when the request was refused
  std::vector<int> closeEnds;  // the steps in which the close-end report came
  std::vector<int> stops;      // the steps in which a slide ended
  int takenAt = 0;             // the step of the last report
};

TEST_F(PlayBarsTest, TheHeaderShowsTheStageNumberInTwoDigitsAnIdeographicSpaceAndTheTitle) {
  // The message dereferences begin() without a check, which is fine because the streamed part is
  // evaluated just when the expectation fails, and then there is an element.
  EXPECT_TRUE(lib().missing().empty()) << *lib().missing().begin();
  for (int stageNo : {1, 7, 12, 50}) {
    header->changeStageData(stageNo);
    // One-digit numbers get a leading zero, so 7 becomes 07 while 12 stays 12; the cases stand on
    // both sides of that boundary.
    const std::string number = (stageNo < 10 ? "0" : "") + std::to_string(stageNo);
    EXPECT_EQ(headerText(), number + "\u3000" + main->dataTable->getStageTitle(stageNo));
  }
  header->changeStageData(7);
  // Five bytes, not five characters: two digits and the ideographic space, which takes three bytes
  // in UTF-8.
  EXPECT_EQ(headerText().substr(0, 5), "07\u3000");
  // Without this an empty title on both sides would satisfy the comparison in the loop above.
  EXPECT_FALSE(main->dataTable->getStageTitle(7).empty());
}

TEST_F(PlayBarsTest, TheHeaderWaitsASecondAndAHalfThenSlidesInWithTheDoorSoundSkippedOnce) {
  // The step counts below rest on this rate: one and a half seconds at 24 frames a second are 36
  // steps.
  ASSERT_EQ(main->fps, 24);
  // The skip is asked for, left out and asked for again, which shows that it holds for one start
  // and does not carry over to the next.
  for (bool skip : {true, false, true}) {
    SCOPED_TRACE(skip ? "door sound skipped" : "door sound");
    header->setStageStartAnim();
    if (skip) header->doorSoundSkip();
    EXPECT_FALSE(header->visible);
    EXPECT_EQ(header->x, -header->width()) << "just off the left edge";
    EXPECT_GE(header->width(), 640);
    // Runs steps 1 to 35, the whole wait but its last step; play_loop returns true although
    // nothing is visible yet.
    for (int i = 1; i < 36; ++i) ASSERT_TRUE(header->play_loop());
    EXPECT_FALSE(header->visible);
    EXPECT_TRUE(sounds->take().empty());
    EXPECT_TRUE(header->play_loop());
    EXPECT_TRUE(header->visible) << "the slide starts on the 36th step";
    EXPECT_EQ(header->animation(), Header::ANIM_SLIDE_IN);
    EXPECT_EQ(sounds->take(), skip ? std::vector<std::string>{} : std::vector<std::string>{"SE_DOOR_OPEN_CLOSE"});
    int steps = 0;
    // The cap of 200 keeps a slide that never ends from hanging the test.
    while (header->animation() == Header::ANIM_SLIDE_IN && steps < 200) {
      EXPECT_TRUE(header->play_loop()) << "true also on the step that ends it";
      ++steps;
    }
    EXPECT_GT(steps, 1);
    EXPECT_EQ(header->x, header->homeX());
    // The false comes one call after the slide has ended, so a caller looping on the result makes
    // one call more than there are moving steps.
    EXPECT_FALSE(header->play_loop());
  }
  // Two steps a frame, as the scene steps it while it waits for it: the slide starts on frame 18.
  header->setStageStartAnim();
  int frame = 0;
  while (!header->visible && frame < 40) {
    ++frame;
    // Two calls for each counted frame bring the 36th step in the second call of frame 18. No real
    // frames pass here, as the header needs none to move.
    header->play_loop();
    header->play_loop();
  }
  EXPECT_EQ(frame, 18);
  // Called while the slide is still under way, this puts the header at its resting place at once.
  header->stageStartAnimEnd();
  EXPECT_TRUE(header->visible);
  EXPECT_EQ(header->x, header->homeX());
}

TEST_F(PlayBarsTest, TheFooterSlidesEightHundredPixelsInTenStepsAndReportsTheCloseEndOnTheLast) {
  // Taken before the first tap, so every later position is measured from where the art placed the
  // bar.
  const double home = footer->y;
  EXPECT_FALSE(closeShown());
  tapTab("button_log");
  EXPECT_EQ(taken, std::vector<int>{Footer::BUTTON_LOG});
  EXPECT_TRUE(closeShown());
  EXPECT_EQ(tabFrame("button_log"), Footer::BUTTON_ON);
  EXPECT_EQ(slide(), 10);
  EXPECT_EQ(footer->y, home - Tables::NOTE_MOVE_LENGTH);
  EXPECT_TRUE(closeEnds.empty()) << "nothing when the slide up ends";

  // Another tab while up switches without moving; the open tab is refused.
  tapTab("button_hint");
  // The second tap on the same tab is the refused one and gives the negative entry at the end of
  // taken.
  tapTab("button_hint");
  EXPECT_EQ(taken, (std::vector<int>{Footer::BUTTON_LOG, Footer::BUTTON_HINT, -Footer::BUTTON_HINT}));
  EXPECT_FALSE(footer->isMoving());
  EXPECT_EQ(footer->openContentNo(), Footer::BUTTON_HINT);
  frames(1);
  EXPECT_EQ(tabFrame("button_log"), Footer::BUTTON_OFF);
  EXPECT_EQ(tabFrame("button_hint"), Footer::BUTTON_ON);
  auto hint = footer->child<rt::MovieClip>("button_hint");
  EXPECT_TRUE(hint->getChildByName("mc_on")->visible);
  EXPECT_FALSE(hint->getChildByName("mc_off")->visible);

  // Closing: every tab released at the request, before the bar moves.
  stepping = false;
  // Tapped with the owner halted, so the request stays latched and the very step that answers it
  // is known beforehand.
  tapAt(centreOf(*footer, "button_close"));
  frames(2);
  stepping = true;
  const int request = step + 1;
  frames(1);
  EXPECT_EQ(taken.back(), Footer::BUTTON_CLOSE);
  // The step that accepts the close had already run play_loop, so the bar has not moved yet
  // although the tabs are released.
  EXPECT_EQ(footer->y, home - Tables::NOTE_MOVE_LENGTH);
  for (const char* tab : {"button_log", "button_hint", "button_anser", "button_memo"})
    EXPECT_EQ(tabFrame(tab), Footer::BUTTON_OFF) << tab;
  EXPECT_FALSE(closeShown());
  EXPECT_EQ(slide(), 10);
  // The request is answered in step request, and the ten moving steps are request + 1 to request +
  // 10.
  EXPECT_EQ(closeEnds, std::vector<int>{request + 10}) << "on the step in which the slide ends";
  EXPECT_EQ(stops.back(), request + 10);
  EXPECT_EQ(footer->y, home);
  EXPECT_EQ(footer->stat(), Footer::POP_CLOSE);
  // The tabs' own on and off faces are checked one frame after the bar has come to rest.
  frames(1);
  EXPECT_FALSE(hint->getChildByName("mc_on")->visible);
  EXPECT_TRUE(hint->getChildByName("mc_off")->visible);
}

TEST_F(PlayBarsTest, TapsWhileTheFooterSlidesAreLost) {
  // Each tap in a slide (past the buttons' guard), refused and gone.
  struct Case {
    const char* opens;
    const char* during;
  } cases[] = {{"button_log", "button_memo"}, {"button_log", "button_close"}, {"button_close", "button_anser"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.during) + " in the slide of " + c.opens);
    // Closing needs an open notebook, so this case first opens the log and lets its slide finish.
    if (std::string(c.opens) == "button_close") {
      tapTab("button_log");
      slide();
      frames(3);
    }
    tapTab(c.opens);
    frames(2);
    ASSERT_TRUE(footer->isMoving());
    // Latched while the bar stands between two steps (a finger keeps up with no slide).
    stepping = false;
    tapAt(centreOf(*footer, c.during));
    frames(3);
    stepping = true;
    // One step answers the latched tap while the bar is still moving, which gives the refusal
    // checked next.
    frames(1);
    EXPECT_TRUE(footer->isMoving());
    const int code = std::string(c.during) == "button_close" ? Footer::BUTTON_CLOSE : std::string(c.during) == "button_memo" ? Footer::BUTTON_MEMO : Footer::BUTTON_ANSER;
    EXPECT_EQ(taken.back(), -code);
    // The count is kept so that a refused tap answered again after the slide would show as an
    // extra entry.
    const size_t reports = taken.size();
    slide();
    frames(5);
    EXPECT_EQ(taken.size(), reports) << "nothing of it comes later";
    const bool up = std::string(c.opens) != "button_close";
    EXPECT_EQ(footer->stat(), up ? Footer::POP_OPNE : Footer::POP_CLOSE);
    EXPECT_EQ(footer->openContentNo(), up ? Footer::BUTTON_LOG : 0);
    // Cases that opened the notebook close it again, so the next one starts from the closed bar.
    if (up) {
      tapTab("button_close");
      slide();
      frames(3);
    }
  }
}

TEST_F(PlayBarsTest, ATabLatchedInTheStepTheCloseSlideEndsOpensWithoutACloseEndReport) {
  const double home = footer->y;
  tapTab("button_log");
  slide();
  tapTab("button_close");
  // Nine of the ten steps, then a tab latched for the tenth.
  for (int i = 0; i < 8; ++i) frames(1);
  ASSERT_TRUE(footer->isMoving());
  stepping = false;
  tapAt(centreOf(*footer, "button_memo"));
  frames(2);
  stepping = true;
  // In this single step play_loop ends the slide, the tab is answered after it and the close end
  // is read last, so openCommon finds the bar at rest.
  frames(1);
  EXPECT_EQ(taken.back(), Footer::BUTTON_MEMO) << "the slide had ended: the tab is taken";
  EXPECT_TRUE(closeEnds.empty()) << "the close end of the notebook that opens again is not reported";
  EXPECT_EQ(footer->stat(), Footer::POP_OPNE);
  EXPECT_EQ(footer->openContentNo(), Footer::BUTTON_MEMO);
  // Counted from the step that took the memo tab, so the reopening is a full slide of its own and
  // not a rest of the old one.
  EXPECT_EQ(slide(), 10);
  EXPECT_EQ(footer->y, home - Tables::NOTE_MOVE_LENGTH);
  EXPECT_TRUE(closeEnds.empty());
}

TEST_F(PlayBarsTest, OnATallScreenTheBarsMoveOutTowardTheEdgesOnce) {
  // The bars from SetUp were placed for the design size; they are removed here and built again
  // once the taller size is set.
  drop();
  const Pro design = *main->pro;
  *main->pro = Pro(main->displayWidth, 1270);
  const int shift = main->pro->dispCorrectionY();
  ASSERT_EQ(shift, 75);
  build();
  // Header and footer move by the same 75 in opposite directions, the header to -75 and the footer
  // to 75.
  EXPECT_EQ(header->y, -shift);
  EXPECT_EQ(header->homeY(), -shift);
  EXPECT_EQ(footer->y, shift);
  tapTab("button_memo");
  slide();
  // The slide starts from the shifted place: 75 less the slide's length. Coming back to 75 below
  // shows that the shift is not added a second time.
  EXPECT_EQ(footer->y, shift - Tables::NOTE_MOVE_LENGTH);
  tapTab("button_close");
  slide();
  EXPECT_EQ(footer->y, shift);
  header->setStageStartAnim();
  // Runs the whole start, the wait and the slide, until play_loop reports rest, to see that it
  // leaves the header's height alone.
  while (header->play_loop()) {
  }
  EXPECT_EQ(header->y, -shift);
  *main->pro = design;
}

TEST_F(PlayBarsTest, TheBarsLookAsTheirGoldens) {
  // The title scene has to finish its entrance first, otherwise its curtain would be in the
  // screenshot.
  ASSERT_TRUE(frametest::MainTest::settle("TitleScene")) << "the curtain gone";
  header->changeStageData(7);
  frames(1);
  const std::string down = testing_support::tempPath("play_bars.png");
  ASSERT_TRUE(rt->screenshot(down));
  EXPECT_TRUE(testing_support::matchesGolden(down, "play_bars.png"));
  tapTab("button_hint");
  // The slide is run to its end and a frame added, so the second picture shows the notebook bar at
  // rest.
  slide();
  frames(1);
  const std::string up = testing_support::tempPath("play_bars_up.png");
  ASSERT_TRUE(rt->screenshot(up));
  EXPECT_TRUE(testing_support::matchesGolden(up, "play_bars_up.png"));
}

}  // namespace
