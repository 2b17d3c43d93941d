// The end of a stage: the after-story offer and the result dialog, the next-stage table, the replay
// choice, every rewarded video with each result (at once or after the app's own pause), the
// stacking of the late dialogs, the menu's speed hand-over, the back key and the teardown.
#include "input/ButtonManager.h"
#include "platform/core/event.h"
#include "scene/scene_fixture.h"
#include "screens/pop/AdFailurePop.h"
#include "screens/pop/AfterVideoPop.h"
#include "screens/pop/Footer.h"
#include "screens/pop/HakoPop.h"
#include "screens/pop/Header.h"
#include "stage/HakoBase.h"
#include "screens/pop/ItemPop.h"
#include "screens/pop/MenuPop.h"
#include "screens/pop/NotePop.h"
#include "platform/text/text_field.h"
#include "screens/pop/ResultLogPop.h"
#include "screens/pop/ResultPop.h"
#include "screens/pop/StorySkipPop.h"

namespace scenetest {
namespace {

// Brings a stage to its end through the dialogs' report fields, then lets the tests press on from
// there. A report is a field or setter the scene reads in its next frame, which is why nearly
// every one is followed by frames(1).
class StageEnd : public SceneTest {
 protected:
  // Stage 1 from the puzzle, the box cleared and the closing conversation played to its end.
  GameScene& closing(bool after, int stageNo = 1) {
    // The block has no item row, so the slot stays empty and the box is cleared by its report
    // instead of by a key. The after flag becomes what stageHasAfter() returns and decides whether
    // the end brings the offer or the result.
    fixtureBlock() = {block({{"scenario_1", "ミルテ堂", "一"}, {"end", "+", "+"}, {"scenario_2", "ミルテ堂", "閉"},
                             {"end", "+", "+"}, {"scenario_3", "黒猫", "後"}, {"end", "+", "+"}}),
                      false, after};
    beforeScene = [this] { main->pro->storySkipFlg = 1; };
    GameScene& s = play("FixtureScene", stageNo);
    // play() runs beforeScene each time it is set, so it is cleared here to keep the skip flag out
    // of a later play() in the same test.
    beforeScene = nullptr;
    EXPECT_TRUE(runTo(GameScene::STAT_OPENING_BOX));
    stageSet().notifyParentBoxDisp = 1;
    frames(20);
    s.hako()->notifyParentClear = 1;
    s.hako()->closeCommon();
    EXPECT_TRUE(runTo(GameScene::STAT_SCENARIO_2, 60));
    // The closing segment has a single row, so one nextLine() reaches its end; the frame after it
    // gives the scene time to open the result or the offer.
    nextLine();
    frames(1);
    return s;
  }
  // Stage `stat` for a stage, through the progress model's own transitions from where it stands.
  void stageTo(int stageNo, int stat) {
    SaveDataManager& p = *main->saveDataManager;
    // Walks the states one by one instead of writing the target, so each transition's own effects
    // take place. From 1 to 4 it makes the changes to 2, 3 and 4. It cannot go backwards: a stage
    // already past the target fails the assertion below.
    for (int next = p.getStageStat(stageNo) + 1; next <= stat; ++next) p.changedStageStat(stageNo, next);
    ASSERT_EQ(p.getStageStat(stageNo), stat);
  }
  // 1 for the no-stock message, 2 for the closed-early one, 0 when the notice is not up.
  int failureForm() { return failureForm(scene()); }
  // The notice is created on first use, so a null pointer and a closed dialog both count as not
  // shown. Otherwise the frame its mc_dialog stands on tells which message is displayed.
  int failureForm(GameScene& s) {
    auto pop = s.adFailure();
    if (!pop || pop->stat() == 0) return 0;
    return pop->child<rt::MovieClip>("mc_dialog")->currentFrame();
  }
  // Lets the opening animation finish before a test sends the dialog a report. It gives up quietly
  // after 60 frames.
  void settlePop(BasePop& pop) {
    for (int i = 0; i < 60 && pop.isPlaying(); ++i) frames(1);
  }
  // The result's background frame: the timing it was opened with.
  static int resultTiming(GameScene& s) { return s.result()->child<rt::MovieClip>("mc_haikei")->currentFrame(); }
  // The text its log shows.
  static std::string resultLogText(GameScene& s) {
    // A missing container or field gives an empty string, so a text search on the result fails as
    // an ordinary expectation instead of dereferencing null.
    auto container = s.result()->resultLog()->child<rt::MovieClip>("mc_container");
    auto text = container ? container->child<rt::TextField>("txt_log") : nullptr;
    return text ? text->text() : std::string();
  }
  // Needs both a scene change in progress and the stage number already selected, so a change to
  // some other stage does not count.
  bool changingTo(int stageNo) { return sc().changing() && main->saveDataManager->stageSelectNo() == stageNo; }
};

TEST_F(StageEnd, TheClosingEndOpensTheResultWithTheLogOrTheOffer) {
  GameScene& s = closing(false);
  EXPECT_EQ(s.stat(), GameScene::STAT_SCENARIO_2) << "the scene stays in 14";
  ASSERT_TRUE(s.result());
  EXPECT_GT(s.result()->stat(), 0);
  EXPECT_EQ(resultTiming(s), Tables::RESULT_TIMING_SCENARIO);
  EXPECT_NE(resultLogText(s).find("閉"), std::string::npos) << "the notebook's log handed on";
  // The block was built without an after-story, so the offer dialog is not even created.
  EXPECT_FALSE(s.afterVideo());
}

TEST_F(StageEnd, DecliningTheOfferOpensTheResultAboveIt) {
  GameScene& s = closing(true);
  ASSERT_TRUE(s.afterVideo());
  settlePop(*s.afterVideo());
  s.afterVideo()->notifyParentNotInterested = 1;
  frames(1);
  ASSERT_TRUE(s.result());
  EXPECT_EQ(resultTiming(s), Tables::RESULT_TIMING_SCENARIO);
  EXPECT_GT(s.afterVideo()->stat(), 0) << "the offer stays beneath";
  // A higher child index is drawn later, so the result covers the offer that stays open below it.
  EXPECT_GT(s.getChildIndex(s.result().get()), s.getChildIndex(s.afterVideo().get()));
}

// One way a rewarded video can go. When ready is false the result is not used, which is why the
// notReady case carries "finished" and still expects the no-stock notice.
struct VideoCase {
  const char* label;
  bool ready;
  bool later;
  const char* result;
  int failure;  // the notice's form, 0 for none
};

class AfterStoryVideo : public StageEnd, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(AfterStoryVideo, TheOffersVideoEachWay) {
  const VideoCase& c = GetParam();
  GameScene& s = closing(true);
  settlePop(*s.afterVideo());
  // Set after closing(), because the ad object is created when play() starts main, and before the
  // report, because the scene asks for the video while handling it.
  sceneAd->rewardReady = c.ready;
  sceneAd->rewardLater = c.later;
  sceneAd->rewardResult = c.result;
  // Cleared first so that a 1 found later can only come from this video.
  main->afterView = 0;
  s.afterVideo()->notifyParentAfterView = 1;
  frames(1);
  if (c.later) {
    EXPECT_EQ(main->chudanFlg, 1) << "the app's own pause while the video plays";
    // The callback is held back by the ad object and the app is paused, so these frames must leave
    // the scene where it was. endReward() resumes the app before it delivers the result.
    frames(5);
    EXPECT_EQ(s.stat(), GameScene::STAT_SCENARIO_2);
    sceneAd->endReward();
    frames(1);
  }
  // SceneAd records the event before it looks at its own ready flag, so an empty list proves that
  // the scene checks readiness first and does not request a video that is not there.
  EXPECT_EQ(sceneAd->rewardEvents, c.ready ? std::vector<std::string>{"AfterStory"} : std::vector<std::string>{});
  EXPECT_EQ(failureForm(), c.failure);
  // The result text alone is not enough: the notReady case also says "finished", so readiness has
  // to be part of the condition.
  const bool finished = std::string(c.result) == "finished" && c.ready;
  EXPECT_EQ(main->afterView, finished ? 1 : 0);
  EXPECT_EQ(stageSet().phase(), finished ? STAGE_BASE::STAT_SCENARIO_3 : STAGE_BASE::STAT_SCENARIO_2);
  // After a canceled or failed video the phase and afterView are unchanged and there is nothing
  // more to follow. The checks below belong to the after-story that a finished video starts.
  if (!finished) return;
  // The separator is the last log entry at this point because the after-story's own line has not
  // been played yet.
  EXPECT_EQ(logEntries(s.note()->logStr()).back().text, std::string(46, '-'));
  EXPECT_EQ(main->saveDataManager->getAfterViewed(1), 1);
  EXPECT_FALSE(s.slot()->visible);
  ASSERT_TRUE(runTo(GameScene::STAT_SCENARIO_3, 200)) << "when the offer has closed";
  nextLine();
  frames(1);
  ASSERT_TRUE(s.result());
  // The same result dialog opens again at the end of the after-story, told apart from the earlier
  // one by its timing frame.
  EXPECT_EQ(resultTiming(s), Tables::RESULT_TIMING_AFTER);
}

// Shared by the offer and the notebook, so both kinds of video are held to the same outcomes: no
// notice when finished, form 2 when canceled, form 1 when failed or not ready.
const auto kVideoCases = ::testing::Values(
    VideoCase{"finished", true, false, "finished", 0}, VideoCase{"canceled", true, false, "canceled", 2},
    VideoCase{"failed", true, false, "failed", 1}, VideoCase{"notReady", false, false, "finished", 1},
    VideoCase{"finishedLater", true, true, "finished", 0}, VideoCase{"canceledLater", true, true, "canceled", 2});
// The labels become part of the test names, so they must be unique and made of letters, digits or
// underscores.
auto videoName = [](const ::testing::TestParamInfo<VideoCase>& p) { return std::string(p.param.label); };

INSTANTIATE_TEST_SUITE_P(Scene, AfterStoryVideo, kVideoCases, videoName);

class HintVideo : public StageEnd, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(HintVideo, TheNotebooksVideoEachWay) {
  const VideoCase& c = GetParam();
  GameScene& s = play();
  sceneAd->rewardReady = c.ready;
  sceneAd->rewardLater = c.later;
  sceneAd->rewardResult = c.result;
  s.note()->notifyParentAdView(1);
  frames(1);
  // The overload without arguments reads the request back; 0 means the scene has taken it and will
  // not start a second video for it.
  EXPECT_EQ(s.note()->notifyParentAdView(), 0);
  if (c.later) {
    EXPECT_FALSE(s.note()->mouseChildren) << "the notebook is inert while the video plays";
    sceneAd->endReward();
    frames(1);
  }
  EXPECT_EQ(sceneAd->rewardEvents, c.ready ? std::vector<std::string>{"StageHint"} : std::vector<std::string>{});
  EXPECT_EQ(failureForm(), c.failure);
  // Checked for each outcome, since a notebook left inert after a canceled or failed video would
  // block the player.
  EXPECT_TRUE(s.note()->mouseChildren) << "enabled again";
  const bool finished = std::string(c.result) == "finished" && c.ready;
  EXPECT_EQ(main->saveDataManager->getHintAnsStat(1), finished ? 1 : 0) << "the hint unlocked only by a finished video";
}

INSTANTIATE_TEST_SUITE_P(Scene, HintVideo, kVideoCases, videoName);

TEST_F(StageEnd, TheHintVideosEventNameFollowsTheHintState) {
  GameScene& s = play();
  sceneAd->rewardReady = true;
  sceneAd->rewardResult = "canceled";  // nothing unlocked by the videos themselves
  for (int stat = 0; stat <= 2; ++stat) {
    // Raises the hint state by hand between requests, so the three passes meet states 0, 1 and 2
    // in turn.
    if (stat > 0) main->saveDataManager->changedHintAnsStat(1);
    s.note()->notifyParentAdView(1);
    frames(1);
  }
  EXPECT_EQ(sceneAd->rewardEvents, (std::vector<std::string>{"StageHint", "StageAnser", ""}));
}

// The state of stage 2 when the button is pressed, and which of the two reactions is expected.
// Both can be false, which means that the button does nothing.
struct NextCase {
  int nextStat;
  bool changes;
  bool replay;
};

class NextStage : public StageEnd, public ::testing::WithParamInterface<NextCase> {};

TEST_P(NextStage, TheNextStageButtonByTheNextStagesState) {
  const NextCase& c = GetParam();
  GameScene& s = closing(false);
  ASSERT_EQ(main->saveDataManager->getStageStat(1), Tables::STEP_CLEAR_TAIKI);
  // The first clear released 2 to 4 (release pending); stage 2 is brought on to the case's state.
  stageTo(2, c.nextStat);
  s.result()->notifyParentStageNextFlg = 1;
  frames(1);
  EXPECT_EQ(s.result()->notifyParentStageNextFlg, 0);
  EXPECT_EQ(changingTo(2), c.changes);
  // The current stage is settled only when the scene really changes. In the other cases it keeps
  // its pending clear, including when the replay choice opens.
  EXPECT_EQ(main->saveDataManager->getStageStat(1), c.changes ? Tables::STEP_CLEAR : Tables::STEP_CLEAR_TAIKI)
      << "a clear-pending stage left through next-stage is cleared at once";
  if (c.changes) {
    EXPECT_EQ(main->saveDataManager->getStageStat(2), Tables::STEP_TAIKI) << "released and seen";
  }
  // The choice dialog is created on demand, so the pointer is tested before its state.
  EXPECT_EQ(s.storySkip() && s.storySkip()->stat() > 0, c.replay);
  if (c.replay) {
    EXPECT_EQ(s.storySkip()->stageNo(), 2);
  }
}

// States 1 to 3 lead straight on to stage 2, state 4 does nothing, and state 5 opens the replay
// choice.
INSTANTIATE_TEST_SUITE_P(Scene, NextStage,
                         ::testing::Values(NextCase{1, true, false}, NextCase{2, true, false},
                                           NextCase{3, true, false}, NextCase{4, false, false}, NextCase{5, false, true}),
                         [](const ::testing::TestParamInfo<NextCase>& p) { return "state" + std::to_string(p.param.nextStat); });

TEST_F(StageEnd, TheNextStageButtonDoesNothingBeforeAnUnreleasedStage) {
  // Stage 4 played before its release: its clear changes nothing and stage 5 is not released.
  GameScene& s = closing(false, 4);
  // Makes sure the precondition holds: if clearing stage 4 had released stage 5, the checks below
  // would be testing another case.
  ASSERT_EQ(main->saveDataManager->getStageStat(5), Tables::STEP_MIKAIHO);
  s.result()->notifyParentStageNextFlg = 1;
  frames(1);
  EXPECT_FALSE(sc().changing());
  EXPECT_FALSE(s.storySkip());
}

// A choice with the video's behaviour, and the two skip flags expected for the next scene. The
// beginning sets neither, the puzzle sets storySkipFlg and the after-story sets gimicSkipFlg.
struct ReplayCase {
  const char* label;
  int choice;  // 1 beginning, 2 puzzle, 3 after-story
  bool ready;
  const char* result;
  int storySkip, gimicSkip;
  bool changes;
};

class ReplayChoice : public StageEnd, public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(ReplayChoice, TheThreeWaysOfTheReplayChoice) {
  const ReplayCase& c = GetParam();
  GameScene& s = closing(false);
  // The replay choice appears only for a next stage that is already cleared, so stage 2 is raised
  // to that state first.
  stageTo(2, Tables::STEP_CLEAR);
  s.result()->notifyParentStageNextFlg = 1;
  frames(1);
  ASSERT_TRUE(s.storySkip());
  settlePop(*s.storySkip());
  sceneAd->rewardReady = c.ready;
  sceneAd->rewardResult = c.result;
  if (c.choice == 1) s.storySkip()->notifyParentBeginning = 1;
  if (c.choice == 2) s.storySkip()->notifyParentGimic = 1;
  if (c.choice == 3) s.storySkip()->notifyParentAfter = 1;
  frames(1);
  EXPECT_EQ(changingTo(2), c.changes);
  EXPECT_EQ(main->pro->storySkipFlg, c.storySkip);
  EXPECT_EQ(main->pro->gimicSkipFlg, c.gimicSkip);
  // Form 0 goes with a scene change. Otherwise a canceled video that was ready gives 2 and the
  // rest give 1: afterNoVideo says "finished" but is not ready, so it expects 1.
  EXPECT_EQ(failureForm(s), c.changes ? 0 : std::string(c.result) == "canceled" && c.ready ? 2 : 1);
  if (c.changes) {
    // The change replaces the scene that s refers to, so from here on the new one is fetched
    // through scene().
    ASSERT_TRUE(settle("GameScene")) << "the scene's own class";
    EXPECT_EQ(scene().playedStage(), 2);
  }
}

// The first two rows have no video ready and still change scene, which shows that the beginning
// and the puzzle are free of charge; the after-story needs a finished video.
INSTANTIATE_TEST_SUITE_P(Scene, ReplayChoice,
                         ::testing::Values(ReplayCase{"beginning", 1, false, "finished", 0, 0, true},
                                           ReplayCase{"puzzle", 2, false, "finished", 1, 0, true},
                                           ReplayCase{"after", 3, true, "finished", 0, 1, true},
                                           ReplayCase{"afterCanceled", 3, true, "canceled", 0, 0, false},
                                           ReplayCase{"afterFailed", 3, true, "failed", 0, 0, false},
                                           ReplayCase{"afterNoVideo", 3, false, "finished", 0, 0, false}),
                         [](const ::testing::TestParamInfo<ReplayCase>& p) { return std::string(p.param.label); });

TEST_F(StageEnd, TheLateDialogsStackInTheirOrderAndClosingTheChoiceBringsBackTheRectangle) {
  GameScene& s = closing(true);
  settlePop(*s.afterVideo());
  s.afterVideo()->notifyParentNotInterested = 1;
  frames(1);
  stageTo(2, Tables::STEP_CLEAR);
  s.result()->notifyParentStageNextFlg = 1;
  frames(1);
  // With no video ready, choosing the after-story brings up the failure notice, the fourth and
  // topmost of the late dialogs.
  sceneAd->rewardReady = false;
  s.storySkip()->notifyParentAfter = 1;
  frames(1);
  ASSERT_TRUE(s.adFailure());
  // Filled in the expected order from the bottom up, so sorted indices mean correct stacking. The
  // last one must also be the scene's top child.
  std::vector<int> order;
  for (const auto& pop : {std::static_pointer_cast<rt::DisplayObject>(s.afterVideo()),
                          std::static_pointer_cast<rt::DisplayObject>(s.result()),
                          std::static_pointer_cast<rt::DisplayObject>(s.storySkip()),
                          std::static_pointer_cast<rt::DisplayObject>(s.adFailure())})
    order.push_back(s.getChildIndex(pop.get()));
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << "offer, result, choice, failure from the bottom";
  EXPECT_EQ(order.back(), s.numChildren() - 1);
  EXPECT_GT(order.front(), s.getChildIndex(s.menu().get())) << "above every placed dialog";
  s.storySkip()->notifyParentAdActivate(1);
  frames(1);
  EXPECT_EQ(s.storySkip()->notifyParentAdActivate(), 0);
}

TEST_F(StageEnd, TheMenusSpeedReachesTheWindow) {
  GameScene& s = play();
  // Each speed differs from the one before it, so a window that missed an update would still show
  // the old value and fail.
  for (int speed : {1, 3, 2}) {
    // The saved speed is changed before the report, and the expected value is read from the data
    // table afterwards, so the test does not fix the actual speeds.
    main->saveDataManager->changeWriteSpeedStat(speed);
    s.menu()->notifyParentChangeWriteSpeed = speed;
    frames(1);
    EXPECT_EQ(s.menu()->notifyParentChangeWriteSpeed, 0);
    EXPECT_EQ(s.window()->currentWriteSpeed(), main->dataTable->getWriteSpeed()) << "speed " << speed;
  }
}

TEST_F(StageEnd, TheBackKeyLeadsToTheSelectSceneWithAnyDialogOpen) {
  GameScene& s = play("GameScene");
  s.menu()->popOpen();
  s.hako()->popOpen();
  frames(2);
  // The key is only queued here; the turn that follows delivers it, and the scene change must have
  // begun by the end of that turn.
  rt->postKey(rt::Keyboard::BACK);
  rt->runTurn();
  EXPECT_TRUE(sc().changing());
  EXPECT_TRUE(settle("SelectScene"));
}

TEST_F(StageEnd, AfterTheSceneIsDeletedNothingOfItStaysAliveOrRegistered) {
  GameScene& s = closing(true);
  settlePop(*s.afterVideo());
  s.afterVideo()->notifyParentNotInterested = 1;
  frames(1);
  // Weak pointers watch the parts without owning them; shared ones would keep alive the very
  // objects whose release is being checked.
  std::vector<std::weak_ptr<rt::DisplayObject>> parts;
  auto keep = [&](const auto& part) { parts.push_back(std::static_pointer_cast<rt::DisplayObject>(part)); };
  keep(s.shared_from_this());
  keep(s.window());
  keep(s.stage());
  keep(s.slot());
  keep(s.swipe());
  keep(s.hako());
  keep(s.hako()->box());
  keep(s.item());
  keep(s.note());
  keep(s.menu());
  keep(s.result());
  keep(s.afterVideo());
  keep(s.header());
  keep(s.footer());
  sc().toScene("SelectScene");
  ASSERT_TRUE(settle("SelectScene"));
  // Gives objects still held for the last steps of the change time to be let go. The reference s
  // must not be used after the change.
  frames(2);
  for (size_t i = 0; i < parts.size(); ++i) EXPECT_TRUE(parts[i].expired()) << "part " << i;
}

}  // namespace
}  // namespace scenetest
