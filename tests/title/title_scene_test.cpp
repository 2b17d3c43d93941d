// The title scene of the shipped art in the whole game (Main with a stand-in ad front): its buttons
// by taps at their stage points, the latch rules by the handlers the buttons call.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "frame/frame_fixture.h"
#include "platform/app/services.h"
#include "platform/sys/url.h"
#include "save/BaseSharedObject.h"
#include "save/Pro.h"
#include "save/SaveDataManager.h"
#include "screens/TitleScene.h"
#include "screens/pop/LineAtPop.h"
#include "screens/pop/SharePop.h"
#include "stage/stage_fixture.h"
#include "support/golden.h"

namespace {

// Starts the whole game for each test and hands over a title that is settled and uncovered, so a
// test's first tap is acted on. Helpers either tap a button by its path or fetch the scene so that
// a handler can be called directly.
class TitleSceneTest : public frametest::MainTest {
 protected:
  void SetUp() override {
    MainTest::SetUp();
    start();
    ASSERT_TRUE(settle("TitleScene"));
    untilUncovered();
    // The watch starts last, so sounds of the start-up stay out of the counts.
    sounds = std::make_unique<stagetest::SoundWatch>(*main->soundMaster->sm);
  }
  void TearDown() override {
    // The watch was built on an object belonging to main, so it goes before the base takes the
    // game down.
    sounds.reset();
    MainTest::TearDown();
  }
  // Frames until the own full-screen ad of the first title has closed (its page fails at once).
  void untilUncovered() {
    // The 200 frames are a limit that turns an ad that never closes into a failed assertion, not
    // an endless loop.
    for (int i = 0; i < 200 && ad()._is_disp_jishaZengamen(); ++i) frames(1);
    ASSERT_FALSE(ad()._is_disp_jishaZengamen());
    frames(2);
  }
  // Looked up on each call, so after reenter() it gives the scene now on display; the result is
  // null when that is not a title.
  std::shared_ptr<TitleScene> title() {
    return std::dynamic_pointer_cast<TitleScene>(main->getChildByName("TitleScene"));
  }
  // Neither the title nor the child is tested for null, so both must exist.
  rt::DisplayObject& part(const std::string& name) { return *title()->getChildByName(name); }
  // A tap on the centre of the object at the path of child names under the title.
  void tapAt(const std::string& path) {
    rt::DisplayObjectPtr obj = title();
    // Goes down one name at a time, as in "pop_share/mc_dialog/button_close". A name that is not
    // found, or a parent that is no container, leaves obj null, which ends the loop and fails the
    // assertion with the path.
    for (size_t from = 0; obj;) {
      const size_t slash = path.find('/', from);
      auto* c = dynamic_cast<rt::DisplayObjectContainer*>(obj.get());
      // For the last name slash is npos; the count is then larger than the rest of the string, and
      // substr stops at its end.
      obj = c ? c->getChildByName(path.substr(from, slash - from)) : nullptr;
      if (slash == std::string::npos) break;
      from = slash + 1;
    }
    ASSERT_TRUE(obj) << path;
    const rt::Rect r = obj->getBounds(nullptr);
    press(r.x + r.width / 2, r.y + r.height / 2);
    release(r.x + r.width / 2, r.y + r.height / 2);
  }
  // A tap on the child, then frames past the buttons' guard.
  void tapTitle(const std::string& path) {
    tapAt(path);
    frames(3);
  }
  // The title again, as from the select screen.
  void reenter() {
    sc().toScene("TitleScene");
    ASSERT_TRUE(settle("TitleScene"));
    frames(2);
  }
  // The tests run with an opener that records addresses. The list grows through a test, so checks
  // look at its last entry or compare its size with an earlier one. Any other opener makes the
  // cast throw.
  std::vector<std::string> opened() { return dynamic_cast<rt::RecordingUrlOpener&>(*rt->services().urls).opened(); }
  int count(const std::vector<std::string>& ids, const std::string& id) {
    return static_cast<int>(std::count(ids.begin(), ids.end(), id));
  }
  // Both ends are included, and a range such as 1 to 0 clears nothing.
  void clearStages(int from, int to) {
    for (int no = from; no <= to; ++no) {
      main->saveDataManager->setStageSelectNo(no);
      main->saveDataManager->changedStageStatClear(no);
      ASSERT_EQ(main->saveDataManager->getStageStat(no), 4) << no;
    }
  }
  // The golden's name also names the temporary picture, so each picture in a test run needs its
  // own.
  void shoot(const std::string& golden) {
    const std::string png = testing_support::tempPath(golden);
    ASSERT_TRUE(rt->screenshot(png));
    EXPECT_TRUE(testing_support::matchesGolden(png, golden));
  }

  std::unique_ptr<stagetest::SoundWatch> sounds;
};

TEST_F(TitleSceneTest, OnAFreshSaveTheStartLeadsIntoTheTutorialAndClicksOnce) {
  EXPECT_TRUE(lib().missing().empty()) << *lib().missing().begin();
  ASSERT_EQ(main->saveDataManager->getStageStat(1), 2) << "new";
  // take() hands over the sounds so far and empties the list; discarding them here leaves only
  // those of the tap.
  sounds->take();
  // Holds the scene itself, because the checks below still need it while the change to the next
  // scene is under way.
  const auto scene = title();
  tapAt("button_start");
  // A tap only leaves a code, which the scene acts on in its next frame.
  frames(1);
  EXPECT_TRUE(sc().changing());
  EXPECT_EQ(scene->sceneStat(), TitleScene::SCENE_STAT_END);
  EXPECT_EQ(main->saveDataManager->stageSelectNo(), 1);
  EXPECT_EQ(main->saveDataManager->lastStageNo(), 1);
  EXPECT_EQ(main->saveDataManager->getStageStat(1), 3) << "released by its selection";
  EXPECT_EQ(count(sounds->take(), "SE_BUTTON"), 1);
  // A later code does nothing.
  rt::Event tap(rt::EventType::MOUSE_UP);
  // Calling the handler skips the button, so it is the scene's END state that has to turn the code
  // away.
  scene->onShare(tap);
  frames(1);
  EXPECT_FALSE(scene->getChildByName("pop_share"));
  EXPECT_EQ(count(sounds->take(), "SE_BUTTON"), 0);
  EXPECT_TRUE(until("GameScene"));
}

TEST_F(TitleSceneTest, AfterTheTutorialsClearTheStartLeadsToTheStageSelect) {
  // Clearing stage 1 alone ends the tutorial; the same button then leads elsewhere.
  clearStages(1, 1);
  ASSERT_TRUE(main->saveDataManager->isTutorialEnd());
  tapTitle("button_start");
  EXPECT_TRUE(until("SelectScene"));
}

TEST_F(TitleSceneTest, TheEndBackgroundShowsOnceTheLastStageIsDone) {
  // The counts are totals. Each case clears only what is new, for example stages 2 to 49 in the
  // third, and 49 against 50 marks the exact border.
  struct Case {
    int clears;
    bool ended;
  } cases[] = {{0, false}, {1, false}, {49, false}, {50, true}};
  int cleared = 0;
  for (const Case& c : cases) {
    clearStages(cleared + 1, c.clears);
    cleared = c.clears;
    reenter();
    EXPECT_EQ(main->saveDataManager->isGameEnd(), c.ended);
    EXPECT_EQ(part("mc_haikeiMC").visible, !c.ended) << c.clears;
    EXPECT_EQ(part("mc_haikeiLastMC").visible, c.ended) << c.clears;
    EXPECT_EQ(part("mc_mirteLast").visible, c.ended) << c.clears;
    EXPECT_TRUE(part("mc_titleLogo").visible);
  }
  // The picture shows the state the last case left, with all 50 stages cleared.
  shoot("title_end.png");
}

TEST_F(TitleSceneTest, TheOwnFullScreenAdOpensOnlyAtTheFirstTitleOfARun) {
  EXPECT_EQ(ad().zengamenCnt, 1) << "the first title started it";
  sc().toScene("SelectScene");
  ASSERT_TRUE(settle("SelectScene"));
  // The title is entered a second time in the same run, and the count must stay at 1.
  reenter();
  EXPECT_EQ(ad().zengamenCnt, 1);
  EXPECT_FALSE(ad()._is_disp_jishaZengamen());
  // A reboot to the title counts from 0 again.
  ad().zengamenCnt = 0;
  reenter();
  EXPECT_EQ(ad().zengamenCnt, 1);
}

TEST_F(TitleSceneTest, CodesWaitWhileAnOwnAdOrTheStillInterstitialCoversTheTitle) {
  // The probe: the privacy code opens a page when it is acted on.
  enum class Cover { None, ShowsWithTheTap, Shown, ClosesWithTheTap };
  struct Case {
    const char* label;
    Cover cover;
    bool acted;
  } cases[] = {{"uncovered", Cover::None, true},
               {"the frame in which the wall shows", Cover::ShowsWithTheTap, true},
               {"while the wall shows", Cover::Shown, false},
               {"the frame in which the wall closes", Cover::ClosesWithTheTap, false}};
  rt::Event tap(rt::EventType::MOUSE_UP);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The frame run here lets the title notice the wall and enter its waiting state before the
    // tap.
    if (c.cover == Cover::Shown || c.cover == Cover::ClosesWithTheTap) {
      ad().showWall();
      frames(1);
      ASSERT_EQ(title()->sceneStat(), TitleScene::SCENE_STAT_JISHA_TAIKI);
    }
    // No frame passes between this change and the code. The title still has the state of the frame
    // before, so a wall that has just opened does not stop the code, and one that has just closed
    // still does.
    if (c.cover == Cover::ShowsWithTheTap) ad().showWall();
    if (c.cover == Cover::ClosesWithTheTap) ad()._stop_jishaWall();
    const size_t before = opened().size();
    title()->onPraivacy(tap);
    frames(1);
    EXPECT_EQ(opened().size(), before + (c.acted ? 1 : 0));
    // Stopping the wall again where it is already gone does no harm to the checks, and two frames
    // bring every case back to SCENE_STAT_TAIKI for the next.
    ad()._stop_jishaWall();
    frames(2);
    EXPECT_EQ(title()->sceneStat(), TitleScene::SCENE_STAT_TAIKI);
  }
  // The full-screen ad and the still interstitial hold the title the same way.
  ad().showOwnFullScreenAd();
  frames(1);
  EXPECT_EQ(title()->sceneStat(), TitleScene::SCENE_STAT_JISHA_TAIKI);
  ad()._stop_jishaZengamen();
  ASSERT_TRUE(ad()._start_interAdMC());
  frames(2);
  // Two frames were enough above to leave this state once nothing covered the title, so staying in
  // it shows that the interstitial holds it.
  EXPECT_EQ(title()->sceneStat(), TitleScene::SCENE_STAT_JISHA_TAIKI);
}

TEST_F(TitleSceneTest, TheStoredTestSwitchSetsTheTestModeAndTheSkipModeAtEveryStart) {
  struct Case {
    // The switch may be stored as text or as a number, and both must read alike.
    SaveValue stored;
    int mode;
  } cases[] = {{SaveValue(std::string("1")), 1}, {SaveValue(std::string("0")), 0}, {SaveValue(1), 1}, {SaveValue(0), 0}};
  for (const Case& c : cases) {
    // Written before the title is entered, since the scene takes the switch over as it starts.
    main->so->data["isNoAd"] = c.stored;
    reenter();
    auto& test = dynamic_cast<rt::MovieClip&>(part("button_testAd"));
    EXPECT_EQ(main->pro->testMode(), c.mode);
    EXPECT_EQ(ad().isVideoAdSkipMode(), c.mode > 0);
    // Frames count from 1, so mode 0 shows frame 1 and mode 1 frame 2.
    EXPECT_EQ(test.currentFrame(), c.mode + 1);
    EXPECT_FALSE(test.visible);
    EXPECT_FALSE(test.mouseEnabled);
  }
  // The code of the switch (never tapped in play) flips the stored switch and the skip mode.
  rt::Event tap(rt::EventType::MOUSE_UP);
  title()->onTestAd(tap);
  frames(1);
  // The last case stored 0, so one flip gives 1.
  EXPECT_EQ(main->so->data["isNoAd"].toInt(), 1);
  EXPECT_EQ(main->pro->testMode(), 1);
  EXPECT_TRUE(ad().isVideoAdSkipMode());
  EXPECT_EQ(dynamic_cast<rt::MovieClip&>(part("button_testAd")).currentFrame(), 2);
}

TEST_F(TitleSceneTest, TheButtonsOpenThePrivacyPageTheDialogsAndTheWall) {
  tapTitle("button_privacy");
  ASSERT_FALSE(opened().empty());
  EXPECT_EQ(opened().back(), "https://www.mirte-do.jp/app_p/privacy.html");

  tapTitle("button_share");
  auto share = std::dynamic_pointer_cast<SharePop>(title()->getChildByName("pop_share"));
  ASSERT_TRUE(share);
  EXPECT_EQ(share->stat(), 1);
  // Only the opening of the text is compared: rfind with position 0 is a prefix test.
  EXPECT_EQ(share->shareText().rfind("ステージ型謎解きストーリー「ミルテ堂」\n", 0), 0u);
  // The back key leaves the title and its dialogs as they are.
  frames(12);
  rt->postKey(rt::Keyboard::BACK);
  frames(2);
  EXPECT_EQ(share->stat(), 1);
  EXPECT_FALSE(sc().changing());
  tapAt("pop_share/mc_dialog/button_close");
  // Closing takes some frames; the loop gives it at most 20, and the check below reports a dialog
  // still open.
  for (int i = 0; i < 20 && share->stat() > 0; ++i) frames(1);
  EXPECT_EQ(share->stat(), 0);
  frames(3);
  tapTitle("button_share");
  EXPECT_EQ(title()->getChildByName("pop_share"), share) << "made once";
  EXPECT_EQ(share->stat(), 1);
  EXPECT_EQ(share->shareText().rfind("ステージ型謎解きストーリー", 0), 0u);
  frames(12);
  tapAt("pop_share/mc_dialog/button_close");
  frames(12);
  ASSERT_EQ(share->stat(), 0);

  tapTitle("button_lineAt");
  auto lineAt = std::dynamic_pointer_cast<LineAtPop>(title()->getChildByName("pop_lineAt"));
  ASSERT_TRUE(lineAt);
  EXPECT_EQ(lineAt->stat(), 1);
  frames(12);
  tapAt("pop_lineAt/mc_dialog/button_add");
  frames(2);
  EXPECT_EQ(opened().back(), "http://127.0.0.1:1/zt-friend?191-banner");
  tapAt("pop_lineAt/mc_dialog/button_close");
  frames(12);

  // The wall comes last because the title takes no codes while it is covered.
  tapTitle("button_osusume");
  EXPECT_TRUE(ad()._is_disp_jishaWall());
}

// The counterpart of title_end.png: a fresh save with no stage cleared.
TEST_F(TitleSceneTest, TheTitleLooksAsItsGolden) { shoot("title.png"); }

}  // namespace
