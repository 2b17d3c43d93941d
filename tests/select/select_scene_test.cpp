/*
 * Drives the select screen through taps at object centres and checks the page shown, the scene
 * changes, the dialogs and the saved progress. Tests that need progress build it before they enter
 * the scene, because the opening page and the effects played there follow from what is saved by
 * then. They then wait with idle() or a bounded frame loop, since a panel takes no tap while it
 * slides. Parameter tables cover the opening page, the video results, the replay buttons and the
 * review answers.
 */
#include "save/Pro.h"
#include "save/Tables.h"
#include "screens/pop/AdFailurePop.h"
#include "screens/pop/ReviewPop.h"
#include "screens/pop/StorySkipPop.h"
#include "select/select_fixture.h"

namespace selecttest {
namespace {

// A missing object counts as not shown. Only the object's own flag is read, so a hidden parent
// goes unnoticed.
bool shown(const rt::DisplayObjectPtr& obj) { return obj && obj->visible; }

// A page holds four stages, so the expected page is (stage - 1) / 4 + 1 in whole numbers: stage 7
// gives 6 / 4 + 1 = 2 and stage 50 gives 49 / 4 + 1 = 13. Page 13 has just stages 49 and 50, which
// is why panels 3 and 4 are hidden there.
struct PageCase {
  std::string name;
  int lastStage;  // 0: none selected yet
  int page;
  bool left, right, panel3, panel4;
};

class SelectPageTest : public SelectTest, public testing::WithParamInterface<PageCase> {};

TEST_P(SelectPageTest, TheScreenOpensOnThePageOfTheLastSelectedStage) {
  {
    const PageCase& c = GetParam();
    restart("game");
    if (c.lastStage == 50) {
      playThrough(49);
    } else if (c.lastStage > 0) {
      playThrough(c.lastStage - 1);
    }
    enterSelect();
    // This first wait can end before an unlock effect has begun, hence the second one after 60
    // frames.
    ASSERT_TRUE(idle());
    frames(60);  // unlock effects of the page, if any
    ASSERT_TRUE(idle());
    EXPECT_EQ(select()->pageNo(), c.page);
    EXPECT_EQ(select()->pageMax(), 13);
    EXPECT_EQ(shown(find("SelectScene/button_left")), c.left);
    EXPECT_EQ(shown(find("SelectScene/button_right")), c.right);
    EXPECT_EQ(shown(find("SelectScene/mc_stage3")), c.panel3);
    EXPECT_EQ(shown(find("SelectScene/mc_stage4")), c.panel4);
    EXPECT_TRUE(lib().missing().empty()) << *lib().missing().begin();
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, SelectPageTest,
                         testing::Values(PageCase{"none", 0, 1, false, true, true, true},
                                         PageCase{"stage7", 7, 2, true, true, true, true},
                                         PageCase{"stage50", 50, 13, true, false, false, false}),
                         [](const auto& p) { return p.param.name; });

TEST_F(SelectTest, ATapOnANewStageSelectsItAndStartsThePlayScene) {
  enterSelect();
  ASSERT_TRUE(idle());
  tapPath("SelectScene/mc_stage1");
  frames(1);
  EXPECT_TRUE(sc().changing());
  EXPECT_EQ(progress().getStageStat(1), Tables::STEP_TAIKI);
  EXPECT_TRUE(until("GameScene"));
}

TEST_F(SelectTest, ATapOnALockedStageDoesNothing) {
  enterSelect();
  ASSERT_TRUE(idle());
  tapPath("SelectScene/mc_stage2");
  frames(3);
  EXPECT_FALSE(sc().changing());
  EXPECT_EQ(progress().getStageStat(2), Tables::STEP_MIKAIHO);
}

// The known fault: a stage tap acted on in the first idle frame after the 10th clear started the
// play scene, and the same frame then used up the review prompt on the leaving scene.
TEST_F(SelectTest, AStageTapInTheFirstIdleFrameLeavesTheReviewPromptForTheNextVisit) {
  // Stages 1 to 9 and 11 make ten clears, and stage 11 as the last selected opens page 3 with
  // stages 9 to 12, where the pending effects are played first.
  restart("game");
  playThrough(9);   // stage 10 selected and released, 11 and 12 release pending
  solve(11);        // the 10th clear; stage 12 still waits for its unlock
  ASSERT_EQ(progress().stageClearNumMax(), 10);
  enterSelect();
  auto s = select();
  // Stage 12's unlock is the last effect on page 3; stage 10 rests in panel 2.
  for (int i = 0; i < 300 && !(s->stageBox(4)->boradAnimStat() == StageBox::BORAD_ANIM_END_DELAY &&
                               s->stageBox(4)->boradAnimCount() >= StageBox::BORAD_ANIM_DELAY_MAX - 2);
       ++i)
    frames(1);
  // The loop can also end at its limit of 300 frames, so this makes sure that the flip really is
  // in its closing delay before the tap is timed against it.
  ASSERT_EQ(s->stageBox(4)->boradAnimStat(), StageBox::BORAD_ANIM_END_DELAY);
  // The press is one frame, the release the next: the flip ends in the release's frame.
  tapPath("SelectScene/mc_stage2");
  // The tap wins the frame: stage 10 is selected, and the leaving scene neither opens the prompt
  // nor marks it as given. With reviewFlg still 0, the next visit can give it and set 1.
  EXPECT_TRUE(sc().changing());
  EXPECT_EQ(progress().lastStageNo(), 10);
  EXPECT_EQ(progress().reviewFlg(), 0);
  EXPECT_FALSE(s->reviewPopup());
  ASSERT_TRUE(until("GameScene"));
  sc().toScene("SelectScene");
  ASSERT_TRUE(settle("SelectScene"));
  ASSERT_TRUE(idle());
  frames(2);
  EXPECT_EQ(progress().reviewFlg(), 1);
  ASSERT_TRUE(select()->reviewPopup());
  EXPECT_EQ(select()->reviewPopup()->stat(), 1);
}

TEST_F(SelectTest, FiftyClearsWithNoPromptGivenOpenOnlyTheSecond) {
  restart("game");
  playThrough(49);
  solve(50);
  enterSelect();
  for (int i = 0; i < 300 && !select()->reviewPopup(); ++i) frames(1);
  ASSERT_TRUE(select()->reviewPopup());
  // Fifty clears are past the mark for both prompts. Once the second is given, the first must no
  // longer be due, or the player would be asked again.
  EXPECT_EQ(progress().reviewFlg(), 2);
  EXPECT_FALSE(progress().getReviewFirstTiming());
}

TEST_F(SelectTest, ATapDuringTheAllClearHoldIsActedOnWhenItEnds) {
  restart("game");
  playThrough(49);
  solve(50);
  enterSelect();
  auto s = select();
  for (int i = 0; i < 300 && s->lastClearEffectIntervalCnt() == 0; ++i) frames(1);
  ASSERT_GT(s->lastClearEffectIntervalCnt(), 0);
  // the panel slides out hidden, is shown out of sight and slides in; the hold counts once it rests
  EXPECT_FALSE(shown(find("SelectScene/mc_clearBox")));
  // The counter stands at main->fps until the panel has come to rest, so this loop waits for the
  // first count down.
  for (int i = 0; i < 60 && s->lastClearEffectIntervalCnt() == main->fps; ++i) frames(1);
  EXPECT_TRUE(shown(find("SelectScene/mc_clearBox")));
  // The tap takes two frames, press and release, so more than two must be left for it to land
  // within the hold.
  ASSERT_GT(s->lastClearEffectIntervalCnt(), 2);
  // Panel 1 of page 13 shows stage 49, which is already cleared, so the tap asks for the replay
  // dialog. During the hold the dialog waits at stat 0 and the left arrow is hidden; both change
  // once the count has reached 0 and one more frame has run.
  tapPath("SelectScene/mc_stage1");
  auto replay = std::dynamic_pointer_cast<StorySkipPop>(find("SelectScene/pop_storySkip"));
  ASSERT_TRUE(replay);
  EXPECT_EQ(replay->stat(), 0);
  EXPECT_FALSE(shown(find("SelectScene/button_left")));
  while (s->lastClearEffectIntervalCnt() > 0) {
    EXPECT_EQ(replay->stat(), 0);
    frames(1);
  }
  frames(1);
  EXPECT_EQ(replay->stat(), 1);
  EXPECT_EQ(replay->stageNo(), 49);
  EXPECT_TRUE(shown(find("SelectScene/button_left")));
}

TEST_F(SelectTest, TheAllClearPanelOfALaterVisitComesWithThePageAndNoHold) {
  restart("game");
  playThrough(49);
  solve(50);
  progress().changedNextStage(50);  // nothing at the last stage
  // Moves stage 50 from clear pending to cleared by hand, so that no clear effect is left to play
  // and the all-clear panel is simply part of the page.
  for (int s : {5}) progress().changedStageStat(50, s);
  progress().getReviewSecondTiming();
  enterSelect();
  EXPECT_TRUE(shown(find("SelectScene/mc_clearBox")));
  ASSERT_TRUE(idle());
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(select()->lastClearEffectIntervalCnt(), 0);
    frames(1);
  }
  EXPECT_TRUE(shown(find("SelectScene/button_left")));
}

// The AdFailurePop types are also frame numbers of the dialog clip, so failureFrame is both the
// type expected and the value compared with currentFrame(). A timeout leads to neither the play
// scene nor the dialog.
struct VideoCase {
  std::string name;
  bool ready;
  std::string result;  // "" when no video plays
  bool toGame;
  int failureFrame;  // 0: the failure dialog stays closed
};

class AfterStoryTest : public SelectTest, public testing::WithParamInterface<VideoCase> {};

TEST_P(AfterStoryTest, TheAfterStoryVideoResults) {
  {
    const VideoCase& c = GetParam();
    startWithVideo();
    playThrough(2);  // stage 2 cleared, stage 3 selected
    progress().setStageSelectNo(2);
    enterSelect();
    ASSERT_TRUE(idle());
    frames(60);
    ASSERT_TRUE(idle());
    video().readyRewarded = c.ready;
    // Stage 2 is already cleared, so the tap opens the replay dialog instead of starting the play
    // scene. The 14 frames below bring the dialog to stat 1 before a button is tapped.
    tapPath("SelectScene/mc_stage2");
    auto replay = std::dynamic_pointer_cast<StorySkipPop>(find("SelectScene/pop_storySkip"));
    auto failure = std::dynamic_pointer_cast<AdFailurePop>(find("SelectScene/pop_adFailure"));
    frames(14);
    ASSERT_EQ(replay->stat(), 1);
    tapPath("SelectScene/pop_storySkip/mc_dialog/button_after");
    frames(1);
    if (!c.result.empty()) {
      ASSERT_EQ(video().rewardedTags, std::vector<std::string>{"AfterStory"});
      video().endVideo(c.result);
    }
    frames(1);
    EXPECT_EQ(sc().changing(), c.toGame);
    if (c.toGame) {
      EXPECT_EQ(main->pro->gimicSkipFlg, 1);
      EXPECT_EQ(progress().stageSelectNo(), 2);
      return;
    }
    EXPECT_EQ(failure->stat(), c.failureFrame ? 1 : 0);
    if (c.failureFrame) {
      EXPECT_EQ(failure->requireChild<rt::MovieClip>("mc_dialog")->currentFrame(), c.failureFrame);
    }
    // the choices take taps again
    EXPECT_TRUE(find("SelectScene/pop_storySkip/mc_dialog/button_beginning")->mouseEnabled);
  }
}

INSTANTIATE_TEST_SUITE_P(Results, AfterStoryTest,
                         testing::Values(VideoCase{"noStock", false, "", false, AdFailurePop::TYPE_NO_STOCK},
                                         VideoCase{"finished", true, "finished", true, 0},
                                         VideoCase{"canceled", true, "canceled", false, AdFailurePop::TYPE_FAILURE},
                                         VideoCase{"failed", true, "failed", false, AdFailurePop::TYPE_NO_STOCK},
                                         VideoCase{"timeout", true, "timeout", false, 0}),
                         [](const auto& p) { return p.param.name; });

class ReplayTest : public SelectTest, public testing::WithParamInterface<std::string> {};

TEST_P(ReplayTest, TheReplayChoiceLeadsIntoThePlaySceneAtTheStartOrThePuzzle) {
  {
    const std::string button = GetParam();
    restart("game");
    playThrough(2);
    progress().setStageSelectNo(2);
    enterSelect();
    ASSERT_TRUE(idle());
    frames(60);
    tapPath("SelectScene/mc_stage2");
    frames(14);
    tapPath("SelectScene/pop_storySkip/mc_dialog/" + button);
    frames(1);
    EXPECT_TRUE(sc().changing());
    EXPECT_EQ(progress().stageSelectNo(), 2);
    // Both buttons start the same stage; storySkipFlg carries the difference, 0 for the beginning
    // and 1 for the puzzle.
    EXPECT_EQ(main->pro->storySkipFlg, button == "button_gimic" ? 1 : 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Buttons, ReplayTest, testing::Values("button_beginning", "button_gimic"),
                         [](const auto& p) { return p.param; });

TEST_F(SelectTest, ThePageJumpRisesIn31FramesAndClosesIn27) {
  enterSelect();
  ASSERT_TRUE(idle());
  auto skiper = std::dynamic_pointer_cast<PageSkiper>(find("SelectScene/mc_pageSkiper"));
  ASSERT_TRUE(skiper);
  tapPath("SelectScene/button_pageNo");
  ASSERT_EQ(skiper->animStat(), PageSkiper::STAT_OPEN);
  int rise = 0;
  while (skiper->animStat() == PageSkiper::STAT_OPEN && rise < 100) {
    frames(1);
    ++rise;
  }
  EXPECT_EQ(rise, 31);
  auto cards = skiper->stageCards();
  ASSERT_EQ(cards.size(), 14u);
  // The cards are indexed by page number, so 13 pages need 14 entries and entry 0 is passed over.
  // They stand one width plus 10 apart, which puts page 3 at 2 * (width + 10). The card of the
  // current page takes no touch.
  for (int page = 1; page <= 13; ++page) {
    EXPECT_EQ(cards[static_cast<size_t>(page)]->x, (page - 1) * (cards[1]->width() + 10)) << page;
    EXPECT_EQ(cards[static_cast<size_t>(page)]->mouseEnabled, page != 1) << page;
  }
  tapPath("SelectScene/mc_pageSkiper/mc_backArea");
  ASSERT_EQ(skiper->animStat(), PageSkiper::STAT_CLOSE);
  int fall = 0;
  while (skiper->animStat() == PageSkiper::STAT_CLOSE && fall < 100) {
    frames(1);
    ++fall;
  }
  EXPECT_EQ(fall, 27);
  EXPECT_FALSE(skiper->visible);
  EXPECT_EQ(select()->pageNo(), 1);
}

TEST_F(SelectTest, ThePageJumpDropsABackTapWhileRisingAndADragThatEndsOnACard) {
  enterSelect();
  ASSERT_TRUE(idle());
  auto skiper = std::dynamic_pointer_cast<PageSkiper>(find("SelectScene/mc_pageSkiper"));
  tapPath("SelectScene/button_pageNo");
  frames(5);
  // The rise takes 31 frames, so this tap falls within it. Had the tap been kept, the panel would
  // not be waiting in STAT_BUTTON_DELAY 40 frames later.
  tapPath("SelectScene/mc_pageSkiper/mc_backArea");
  frames(40);
  EXPECT_EQ(skiper->animStat(), PageSkiper::STAT_BUTTON_DELAY);
  // a drag from card 2 and back over it
  auto card2 = find("SelectScene/mc_pageSkiper/mc_containerArea/mc_cardContainer/mc_card2");
  rt::Rect r = card2->getBounds(nullptr);
  const double cx = r.x + r.width / 2, cy = r.y + r.height / 2;
  press(cx, cy);
  // The pointer goes 50 to the left and returns to where it was pressed, so press and release
  // alone look like a tap on card 2; the way between them is what makes it a drag.
  for (double dx : {-10.0, -30.0, -50.0, -30.0, 0.0}) move(cx + dx, cy);
  release(cx, cy);
  frames(2);
  EXPECT_EQ(select()->pageNo(), 1);
  EXPECT_EQ(skiper->animStat(), PageSkiper::STAT_BUTTON_DELAY);
  // once the strip rests, a tap picks the page and closes the panel
  frames(120);
  tapPath("SelectScene/mc_pageSkiper/mc_containerArea/mc_cardContainer/mc_card2");
  EXPECT_EQ(select()->pageNo(), 2);
  EXPECT_EQ(skiper->animStat(), PageSkiper::STAT_CLOSE);
}

TEST_F(SelectTest, AnArrowDuringTheSlideTurnsThePanelsBackFromWhereTheyStand) {
  enterSelect();
  ASSERT_TRUE(idle());
  tapPath("SelectScene/button_right");
  frames(3);
  auto panel1 = select()->stageBox(1);
  ASSERT_EQ(panel1->animStat(), StageBox::ANIM_DISPLAY_OUT);
  const double midway = panel1->x;
  tapPath("SelectScene/button_right");
  EXPECT_EQ(select()->pageNo(), 3);
  EXPECT_EQ(panel1->animStat(), StageBox::ANIM_DISPLAY_OUT);
  // A slide out lasts 9 steps, so the second tap comes while the panel is still moving left. It
  // must go on from there and not jump back to its resting place, then return with the newest
  // page's stage, (3 - 1) * 4 + 1 = 9.
  EXPECT_LT(panel1->x, midway);
  ASSERT_TRUE(idle());
  EXPECT_EQ(panel1->stageNo(), 9);
}

struct ReviewCase {
  std::vector<std::string> taps;
  bool opened;
};

class ReviewTest : public SelectTest, public testing::WithParamInterface<ReviewCase> {};

TEST_P(ReviewTest, ReviewAnswersTakeTheirSteps) {
  {
    const ReviewCase& c = GetParam();
    restart("game");
    playThrough(10);
    enterSelect();
    for (int i = 0; i < 300 && !select()->reviewPopup(); ++i) frames(1);
    auto pop = select()->reviewPopup();
    ASSERT_TRUE(pop);
    // taps while it opens are lost
    tapPath("SelectScene/pop_review/mc_dialog/button_fun");
    EXPECT_EQ(pop->reviewStat(), ReviewPop::STAT_IS_FUN);
    frames(12);
    auto* urls = dynamic_cast<rt::RecordingUrlOpener*>(rt->services().urls.get());
    ASSERT_TRUE(urls);
    // The opener may already hold entries, so the growth is checked: one more after the review
    // button, none after the other answers.
    const size_t before = urls->opened().size();
    for (const auto& b : c.taps) {
      tapPath("SelectScene/pop_review/mc_dialog/" + b);
      frames(1);
    }
    EXPECT_EQ(pop->reviewStat(), ReviewPop::STAT_CLOSE);
    EXPECT_FALSE(find("SelectScene/pop_review/mc_dialog/button_fun")->visible);
    EXPECT_TRUE(find("SelectScene/pop_review/mc_dialog/button_close")->visible);
    EXPECT_EQ(find("SelectScene/pop_review/mc_dialog/mc_wording") ? std::dynamic_pointer_cast<rt::MovieClip>(
                                                                        find("SelectScene/pop_review/mc_dialog/mc_wording"))
                                                                        ->currentFrame()
                                                                  : 0,
              3);
    ASSERT_EQ(urls->opened().size(), before + (c.opened ? 1 : 0));
    if (c.opened) {
      EXPECT_EQ(urls->opened().back(), "http://127.0.0.1:1/api_v1/review.php?app_id=191");
    }
    tapPath("SelectScene/pop_review/mc_dialog/button_close");
    frames(10);
    EXPECT_EQ(pop->stat(), 0);
    EXPECT_EQ(pop->notifyParentAdActivate(), 1);
  }
}

// The test name is the last tap without its first seven characters: "button_dontReview" gives
// "dontReview".
INSTANTIATE_TEST_SUITE_P(Answers, ReviewTest,
                         testing::Values(ReviewCase{{"button_boring"}, false},
                                         ReviewCase{{"button_fun", "button_dontReview"}, false},
                                         ReviewCase{{"button_fun", "button_review"}, true}),
                         [](const auto& p) { return p.param.taps.back().substr(7); });

}  // namespace
}  // namespace selecttest
