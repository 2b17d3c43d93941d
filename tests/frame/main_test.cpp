/*
 * Follows Main from its start-up steps to its part in scene changes: whether an interstitial may
 * show, what the back key does, and which overlays lie above the scenes. Most tests call start(),
 * which creates Main on a headless runtime with a fake ad front, then settle(), which runs frames
 * until the wanted scene has started and the curtain is gone. Scene changes are requested through
 * the scene controller, and the tests then read the state Main keeps, such as afterView and
 * lastCMTime. The two tables hold one row for each rule or step, so a failure names the case that
 * broke.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frame/BitmapDataMaster.h"
#include "frame/McInBmpDisposer.h"
#include "frame/MainShori.h"
#include "frame/ObiMC.h"
#include "frame_fixture.h"
#include "platform/text/text_field.h"
#include "save/BaseSharedObject.h"
#include "save/DataIkouPop.h"
#include "save/SaveValue.h"
#include "save/Pro.h"
#include "save/Tables.h"
#include "save/TextManager.h"
#include "services/MyDB.h"
#include "services/MyOptIn.h"

using frametest::MainTest;

TEST_F(MainTest, StartUpRunsInItsFixedOrder) {
  std::vector<std::string> steps;
  MainOptions o;
  // Called after each start-up step. Besides what the step made, most branches check that the
  // object of a later step is still absent, so moving a step fails at that point and not only in
  // the final list.
  o.onStep = [&](std::string_view s) {
    steps.emplace_back(s);
    // The fixture's own pointer is assigned only when Main::create() returns, so during start-up
    // the object has to be reached through getInstance().
    Main& m = *Main::getInstance();
    MainShori& shori = *m.mainShori;
    if (s == "so") {
      EXPECT_TRUE(m.so);
      EXPECT_FALSE(shori.optIn) << "the lifecycle's init comes after the store";
    } else if (s == "mainShori") {
      EXPECT_TRUE(shori.optIn && shori.analytics && shori.share && shori.pushNotification && shori.notification &&
                  shori.tenjin);
      EXPECT_EQ(m.fps, 24);
      EXPECT_FALSE(m.adManager);
    } else if (s == "adManager") {
      ASSERT_TRUE(m.adManager);
      EXPECT_EQ(m.getChildIndex(m.adManager->interAdMC().get()), 0) << "the still interstitial lies at the bottom";
      EXPECT_FALSE(m.adManager->_is_disp_interAdMC());
      EXPECT_FALSE(m.adManager->getChudanFukkiOn());
      EXPECT_FALSE(m.sceneController);
    } else if (s == "sceneController") {
      EXPECT_EQ(m.sceneController->registry(), (std::vector<SceneClass>{"TitleScene", "SelectScene", "GameScene"}));
      EXPECT_FALSE(m.pro);
    } else if (s == "myClickManager") {
      EXPECT_TRUE(m.myClickManager);
      EXPECT_FALSE(m.pro);
    } else if (s == "pro") {
      EXPECT_EQ(m.pro->testMode(), 1);
      EXPECT_FALSE(m.saveDataManager);
    } else if (s == "saveDataManager") {
      EXPECT_TRUE(m.saveDataManager);
      EXPECT_FALSE(m.soundMaster);
    } else if (s == "soundMaster") {
      EXPECT_TRUE(m.soundMaster);
      EXPECT_FALSE(m.bitmapDataMaster);
    } else if (s == "bitmapDataMaster") {
      EXPECT_TRUE(m.bitmapDataMaster);
      EXPECT_FALSE(m.dataTable);
    } else if (s == "dataTable") {
      EXPECT_FALSE(m.textManager);
    } else if (s == "textManager") {
      EXPECT_TRUE(m.textManager->allLoaded()) << "the three files are loaded before any lookup";
      EXPECT_TRUE(m.dataTable->dataOk());
      EXPECT_FALSE(m.dataTable->stageParsed());
      EXPECT_FALSE(m.mcInBmpDisposer);
    } else if (s == "buttonManager") {
      EXPECT_TRUE(m.buttonManager);
      EXPECT_FALSE(m.mcInBmpDisposer);
    } else if (s == "mcInBmpDisposer") {
      EXPECT_TRUE(m.mcInBmpDisposer);
      EXPECT_EQ(m.so->data.count("ini"), 0u) << "first-run defaults come later";
    } else if (s == "createSaveData") {
      EXPECT_EQ(m.so->data["ini"].toInt(), 1);
      // Still 0 here and 1 after the next step, which shows that the install ping waits for the
      // first-run defaults.
      EXPECT_EQ(m.myDB->install_chu(), 0);
    } else if (s == "install") {
      EXPECT_EQ(m.myDB->install_chu(), 1) << "the install ping is under way";
    } else if (s == "firstGate") {
      // The gate is passed before any scene change begins; the curtain first shows in the step
      // after it.
      EXPECT_FALSE(m.sceneController->changing());
    } else if (s == "toScene") {
      EXPECT_TRUE(m.sceneController->changing());
      EXPECT_TRUE(m.sceneController->loading->isShown());
    }
  };
  start(std::move(o));
  EXPECT_EQ(steps, (std::vector<std::string>{"so", "mainShori", "keyDown", "adManager", "sceneController",
                                             "myClickManager", "pro", "saveDataManager", "soundMaster",
                                             "bitmapDataMaster", "dataTable", "textManager", "buttonManager",
                                             "mcInBmpDisposer", "createSaveData", "install", "firstGate", "toScene"}));
  EXPECT_EQ(main->dataTable->stageNum(), 50);
  EXPECT_TRUE(settle("TitleScene"));
  EXPECT_TRUE(lib().missing().empty());
}

TEST_F(MainTest, ASecondEntryObjectStartsNothing) {
  start();
  MainOptions o;
  bool stepped = false;
  o.onStep = [&](std::string_view) { stepped = true; };
  // The fixture still holds the first Main, so this one finds the place taken and keeps its
  // members empty.
  auto second = Main::create(std::move(o));
  EXPECT_FALSE(stepped);
  EXPECT_EQ(second->so, nullptr);
  EXPECT_EQ(Main::getInstance(), main.get());
  EXPECT_EQ(GameContext::current(), static_cast<GameContext*>(main.get()));
  // Raised so that a destructor that resets the static flag would be noticed.
  MainShori::chudanSystemFlg = true;
  second.reset();
  EXPECT_EQ(Main::getInstance(), main.get()) << "the second one leaves the first one's context alone";
  EXPECT_TRUE(MainShori::chudanSystemFlg);
  // The flag is static and outlives this test, so it must be put back for the tests that follow in
  // the same process.
  MainShori::chudanSystemFlg = false;
}

namespace {
struct DecisionCase {
  const char* label;
  SceneClass previous, next;
  // Main's afterView before the call; 1 means the after-story has just been seen.
  int afterView;
  int clears;
  // Age of the last yes in seconds; the test subtracts it from the present time to get lastCMTime.
  int64_t secondsSince;
  bool answer;
  const char* logText;
};
}  // namespace

// MainTest is already a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class Decision : public MainTest, public ::testing::WithParamInterface<DecisionCase> {};

TEST_P(Decision, FirstMatchingRuleAnswers) {
  const DecisionCase& c = GetParam();
  start();
  setClears(c.clears);
  // The expected stamp is compared with this value exactly, so no frames may run between here and
  // the call.
  const int64_t now = rt::wallMs() / 1000;
  main->lastCMTime = now - c.secondsSince;
  main->afterView = c.afterView;
  // The first scene change has already asked this question during start(), and its log lines could
  // satisfy the check below.
  log.lines.clear();
  EXPECT_EQ(main->interAdCheckCallback(c.previous, c.next), c.answer);
  EXPECT_TRUE(log.contains(std::string("[Main] ") + c.logText)) << c.logText;
  EXPECT_EQ(main->afterView, 0) << "every call consumes the flag";
  EXPECT_EQ(main->lastCMTime, c.answer ? now : now - c.secondsSince);
}

// The rows follow the order of the rules. Those that test an early rule use 50 clears and 10000
// seconds, so nothing later could cause the no. The limits are tested on both sides: 2 clears
// against 3, and 119 seconds against 120.
INSTANTIATE_TEST_SUITE_P(
    Rules, Decision,
    ::testing::Values(
        DecisionCase{"first", "", "TitleScene", 0, 50, 10000, false, "前回シーンがないので初回起動"},
        DecisionCase{"toTitle", "GameScene", "TitleScene", 0, 50, 10000, false,
                     "タイトルがからむ移動時は出さない: maeScene=GameScene, tugiScene=TitleScene"},
        DecisionCase{"fromTitle", "TitleScene", "GameScene", 0, 50, 10000, false, "タイトルがからむ移動時は出さない"},
        DecisionCase{"selectToGame", "SelectScene", "GameScene", 0, 50, 10000, false, "セレクトからゲームに移動時は出さない"},
        DecisionCase{"afterView", "GameScene", "SelectScene", 1, 50, 10000, false, "アフターを見た直後なので出さない"},
        DecisionCase{"twoClears", "GameScene", "SelectScene", 0, 2, 10000, false,
                     "ステージクリア数が INTER_AD_TIMING ステージ未満である clearNum=2"},
        DecisionCase{"119s", "GameScene", "SelectScene", 0, 3, 119, false, "前回の表示から時間が経ってない"},
        DecisionCase{"120s", "GameScene", "SelectScene", 0, 3, 120, true, "インステを出す"},
        DecisionCase{"nextStage", "GameScene", "GameScene", 0, 3, 500, true, "インステを出す"}),
    [](const ::testing::TestParamInfo<DecisionCase>& p) { return std::string(p.param.label); });

TEST_F(MainTest, AYesRestartsTheWaitEvenWithoutAnAd) {
  start();
  ASSERT_TRUE(settle("TitleScene"));
  setClears(3);
  sc().toScene("GameScene");
  ASSERT_TRUE(settle("GameScene"));
  // Three clears and a lastCMTime of 0 would otherwise allow an ad, so the flag alone causes the
  // no. It is used up by that call, and the same move later gets a yes.
  main->afterView = 1;
  sc().toScene("SelectScene");
  EXPECT_EQ(main->afterView, 0);
  EXPECT_EQ(main->lastCMTime, 0) << "the after-story answered no";
  ASSERT_TRUE(settle("SelectScene"));
  sc().toScene("GameScene");
  ASSERT_TRUE(settle("GameScene"));
  sc().toScene("SelectScene");
  EXPECT_EQ(main->lastCMTime, rt::wallMs() / 1000) << "yes, though no ad is in stock";
  EXPECT_FALSE(sc().showInterFlg());
  ASSERT_TRUE(settle("SelectScene"));
  sc().toScene("GameScene");
  ASSERT_TRUE(settle("GameScene"));
  // The frames spent settling two scenes come to far less than 120 seconds, so the next request
  // must leave this stamp as it is.
  const int64_t stamped = main->lastCMTime;
  sc().toScene("SelectScene");
  EXPECT_EQ(main->lastCMTime, stamped) << "within 120 s: no";
}

namespace {
// What lies over the scene when the key is pressed. One press has to close the cover and leave the
// scene alone.
enum class Cover { None, FullScreenAd, Still, Wall };
struct BackCase {
  const char* label;
  SceneClass started;
  Cover cover;
  // With no cover the key goes one scene back, from GameScene to SelectScene and from there to
  // TitleScene.
  SceneClass goesTo;  // "" when no change follows
};
}  // namespace

class BackKey : public MainTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackKey, FirstMatchingStepActs) {
  const BackCase& c = GetParam();
  start();
  ASSERT_TRUE(settle("TitleScene"));
  // start() already ends on the title, so only the other scenes need a change of their own.
  if (c.started != "TitleScene") {
    sc().toScene(c.started);
    ASSERT_TRUE(settle(c.started));
  }
  if (c.cover == Cover::FullScreenAd) ad().showOwnFullScreenAd();
  if (c.cover == Cover::Wall) ad().showWall();
  if (c.cover == Cover::Still) {
    ASSERT_TRUE(ad()._start_interAdMC());
  }
  rt->postKey(rt::Keyboard::BACK);
  frames(1);
  // Holds for the rows without a cover too, so the key must not open anything either.
  EXPECT_FALSE(ad()._is_disp_jishaZengamen() || ad()._is_disp_interAdMC() || ad()._is_disp_jishaWall());
  if (c.goesTo.empty()) {
    EXPECT_EQ(scene(), c.started) << "no change";
    EXPECT_FALSE(sc().changing());
  } else {
    EXPECT_TRUE(sc().changing());
    EXPECT_TRUE(until(c.goesTo));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, BackKey,
    ::testing::Values(BackCase{"titleNothing", "TitleScene", Cover::None, ""},
                      BackCase{"selectToTitle", "SelectScene", Cover::None, "TitleScene"},
                      BackCase{"gameToSelect", "GameScene", Cover::None, "SelectScene"},
                      BackCase{"fullScreenAdFirst", "TitleScene", Cover::FullScreenAd, ""},
                      BackCase{"stillOverSelect", "SelectScene", Cover::Still, ""},
                      BackCase{"wallOverGame", "GameScene", Cover::Wall, ""}),
    [](const ::testing::TestParamInfo<BackCase>& p) { return std::string(p.param.label); });

TEST_F(MainTest, BackKeyDuringAChangeAndOtherKeys) {
  start();
  ASSERT_TRUE(settle("TitleScene"));
  sc().toScene("SelectScene");
  // Three frames are too few to close the curtain, so the key arrives in the middle of the change.
  frames(3);
  rt->postKey(rt::Keyboard::BACK);
  frames(1);
  EXPECT_TRUE(until("SelectScene")) << "no started scene: the key changes nothing";
  EXPECT_FALSE(stage().keyDown('A')) << "the default action of every key is cancelled";
  EXPECT_FALSE(stage().keyDown(rt::Keyboard::BACK));
}

TEST_F(MainTest, BandOverlayIsMadeOnceAndKeptOnTop) {
  start();
  // Waits with until() and not settle(), because the order check below needs the curtain still on
  // display.
  ASSERT_TRUE(until("TitleScene"));
  ASSERT_TRUE(main->obiMC);
  // The title's full-screen ad may come above it; the curtain may not.
  EXPECT_GT(main->getChildIndex(main->obiMC.get()), main->getChildIndex(sc().loading.get())) << "above the opening curtain";
  EXPECT_TRUE(sc().loading->isShown());
  auto obi = main->obiMC;
  // A new child lands above the band, so obiAdd() has to raise the band again; the second call
  // shows that repeating it adds no second one.
  main->addChild(std::make_shared<rt::Sprite>());
  main->obiAdd();
  main->obiAdd();
  EXPECT_EQ(main->obiMC, obi);
  int count = 0;
  for (auto& c : main->children()) count += std::dynamic_pointer_cast<ObiMC>(c) != nullptr;
  EXPECT_EQ(count, 1);
  EXPECT_EQ(main->getChildIndex(obi.get()), main->numChildren() - 1);
  // The band stays on top of everything, so if it took the mouse it would swallow touches meant
  // for the scene below.
  EXPECT_FALSE(obi->mouseEnabled);
  EXPECT_FALSE(obi->mouseChildren);
}

TEST_F(MainTest, EditorGuidesLeaveTheRunningApp) {
  start();
  auto holder = std::make_shared<rt::Sprite>();
  auto guide = lib().create("600x500位置合わせ用");
  auto dummy = lib().create("背景サイズダミー");
  holder->addChild(guide);
  holder->addChild(dummy);
  stage().addChild(holder);
  // The two symbols are dealt with once they are on the stage and a frame has run. The first is
  // only hidden and keeps its parent, while the second is hidden and also removed.
  frames(1);
  EXPECT_FALSE(guide->visible);
  EXPECT_EQ(guide->parent(), holder.get());
  EXPECT_FALSE(dummy->visible);
  EXPECT_EQ(dummy->parent(), nullptr);
}

TEST_F(MainTest, TouchPartsSeeTheEntryObjectThroughTheContext) {
  start();
  // The null check matters at the end of the test, where the lambda is called after the context
  // has gone.
  auto covered = [] { return GameContext::current() && GameContext::current()->screenCovered(); };
  EXPECT_TRUE(covered()) << "the curtain is up while the first change runs";
  ASSERT_TRUE(settle("TitleScene"));
  EXPECT_FALSE(covered());
  EXPECT_EQ(GameContext::currentFps(), 24);
  GameContext& context = *GameContext::current();
  EXPECT_TRUE(context.isRoot(*main));
  EXPECT_TRUE(context.isScene(*main->getChildByName("TitleScene")));
  EXPECT_FALSE(context.isScene(*main->obiMC));
  ASSERT_TRUE(ad()._start_interAdMC());
  EXPECT_TRUE(covered());
  // The stage holds a reference as well, so Main is destroyed only after both the stage and the
  // fixture let go.
  stage().removeChild(main);
  main.reset();
  EXPECT_EQ(GameContext::current(), nullptr) << "the context goes with the entry object";
  EXPECT_FALSE(covered());
  // With no entry object to ask, the rate falls back to 24 instead of reading through a null
  // context.
  EXPECT_EQ(GameContext::currentFps(), 24);
}

TEST_F(MainTest, TheTransferDialogShowsAfterEveryChangeWhileASentSaveWaitsAndClosesOtherwise) {
  start();
  ASSERT_TRUE(settle("TitleScene"));
  EXPECT_FALSE(DataIkouPop::isShown());
  // Setting the value shows nothing by itself; the dialog is opened or closed by the next scene
  // change, which is why one follows each write.
  main->so->data["dataikou"] = SaveValue(1);
  sc().toScene("SelectScene");
  ASSERT_TRUE(settle("SelectScene"));
  EXPECT_TRUE(DataIkouPop::isShown());
  ASSERT_TRUE(DataIkouPop::instance()->popMc());
  EXPECT_EQ(DataIkouPop::instance()->popMc()->parent(), main.get()) << "shown over the scenes";
  main->so->data["dataikou"] = SaveValue(0);
  sc().toScene("TitleScene");
  ASSERT_TRUE(settle("TitleScene"));
  EXPECT_FALSE(DataIkouPop::isShown());
}
