#include <gtest/gtest.h>

#include "platform/core/clocks.h"
#include "platform/display/stage.h"
#include "services/AdManager.h"
#include "services/native_ext/MaxExtension.h"
#include "services/native_ext/MaxStub.h"
#include "services_support.h"
#include "support/standin_runtime.h"
#include "support/test_context.h"

namespace {

using servicetest::DeviceTexts;

// The front with its pause, resume and usage events recorded in one list with the callbacks.
class RecordingFront : public AdManager {
 public:
  // While the AdManager constructor runs, virtual calls don't reach the overrides below, so the
  // list holds nothing from construction.
  RecordingFront(std::vector<std::string>& log, AppServer server) : AdManager(false, nullptr, server), seen(log) {}
  // Sets the mode directly, without the request that normally decides it.
  void setReview(bool on) { sinsaMode_ = on; }
  std::vector<std::string>& seen;

 protected:
  // None of these overrides calls the base version, so in these tests the app isn't really paused
  // and no usage event leaves the front.
  void pauseApp() override { seen.push_back("pause"); }
  void resumeApp() override { seen.push_back("resume"); }
  void sendUsageEvent(const std::string& name) override { seen.push_back("event:" + name); }
};

class AdFront : public testsupport::StandinRuntimeTest {
 protected:
  void TearDown() override {
    ad.reset();
    StandinRuntimeTest::TearDown();
  }
  // The front on the desktop substitute, its SDK started with the stand-in's ids.
  void start() {
    // Replaces any earlier front. What a test puts in the store has to be there before start,
    // which hands the store over ahead of starting the SDK.
    ad = std::make_unique<RecordingFront>(seen, servicetest::serverAt(server->baseUrl()));
    ad->useStore(&store);
    ad->useInterAdMC();
    // An empty identifier is enough to start the SDK, which then needs turns of the runtime before
    // it reports itself ready.
    ad->setIDFA("");
    turnUntil([&] { return ad->maxAd()->isInitializedSDK(); }, 2000);
  }
  MaxStub& stub() { return *ad->maxAd()->extension()->stub(); }
  rt::DisplayObjectContainer* layer() { return stub().layer().get(); }
  // A view counts as shown when its parent is the substitute's layer. A null view counts as not
  // shown.
  bool onLayer(const std::shared_ptr<rt::DisplayObject>& view) { return view && view->parent() == layer(); }
  AdManager::VideoCallback record(const std::string& name) {
    return [this, name](const std::string& result) { seen.push_back(name + ":" + result); };
  }
  // Presses and releases at the middle of the button: with x 100 and width 40 that is x 120. The
  // page must already have a child of that name.
  void pressPage(const std::string& button) {
    auto b = stub().videoView()->getChildByName(button)->getBounds(nullptr);
    press(b.x + b.width / 2, b.y + b.height / 2);
    release(b.x + b.width / 2, b.y + b.height / 2);
  }
  // The cast is unchecked, so the runtime under test has to run on a VirtualClock.
  void advance(double ms) { static_cast<rt::VirtualClock&>(rt->clock()).advanceMs(ms); }

  DeviceTexts windows{"windows"};
  servicetest::MemoryStore store;
  std::vector<std::string> seen;
  std::unique_ptr<RecordingFront> ad;
};

TEST_F(AdFront, SkipModeFinishesAtOnceWithoutPauseEventOrStamp) {
  start();
  ad->enableVideoAdSkipMode(true);
  advance(5000);
  ad->playRewardedAd("StageHint", record("hint"));
  ad->playInterstitial("SceneChange", record("scene"));
  EXPECT_EQ(seen, (std::vector<std::string>{"hint:finished", "scene:finished"}));
  // The value is the seconds since the last rewarded video. After the 5000 ms advance it would be
  // near 0 if skip mode had set the stamp.
  EXPECT_GE(ad->getLastRewardVideoSec(), 5);
  EXPECT_EQ(stub().videoView()->parent(), nullptr);
}

TEST_F(AdFront, NoStockAndFailureModeAnswerFailedAtOnce) {
  // Nothing starts the SDK on this front, so there can be no video and the answer comes inside the
  // call, with no frame turned.
  ad = std::make_unique<RecordingFront>(seen, AppServer{"http://127.0.0.1:1/", 191, "mirte", "1.0.0"});
  ad->playRewardedAd("StageHint", record("nostock"));
  EXPECT_EQ(seen, std::vector<std::string>{"nostock:failed"});
  ad.reset();
  seen.clear();
  start();
  ad->enableAdFailureMode(true);
  ad->playRewardedAd("StageHint", record("failure"));
  ad->playInterstitial("SceneChange", record("failure"));
  EXPECT_EQ(seen, (std::vector<std::string>{"failure:failed", "failure:failed"}));
  EXPECT_FALSE(ad->isReadyInterAdRectan());
}

TEST_F(AdFront, ReviewAndNoAdsModesRefuseTheViewsButNotRewardedVideos) {
  struct Case {
    const char* name;
    bool review, noAds;
  };
  const Case cases[] = {{"review", true, false}, {"no ads", false, true}};
  for (const Case& c : cases) {
    seen.clear();
    store.data.clear();
    // Has to be stored before start, which passes the store to the front.
    if (c.noAds) store.data["noad"] = SaveValue(1.0);
    start();
    ad->setReview(c.review);
    auto holder = testing_support::box("mc_adDummy", 20, 250, 600, 500);
    stage().addChildAt(holder, 0);
    ad->showFooter();
    ad->showRectan(holder.get());
    ad->showInterAdRectan(holder.get());
    EXPECT_FALSE(ad->isShownFooter()) << c.name;
    EXPECT_FALSE(ad->isShownRectan()) << c.name;
    EXPECT_FALSE(ad->isShownInterAdMRec()) << c.name;
    EXPECT_FALSE(onLayer(stub().bannerView())) << c.name;
    EXPECT_FALSE(onLayer(stub().mrecView())) << c.name;
    EXPECT_FALSE(ad->isReadyInterAdRectan()) << c.name;
    EXPECT_FALSE(ad->_start_interAdMC("Houchi")) << c.name;
    // Follows review mode alone: it stays true in the case without ads.
    EXPECT_EQ(ad->sinsaCheck(), !c.review) << c.name;
    ad->playRewardedAd("AfterStory", record("rv"));
    EXPECT_TRUE(onLayer(stub().videoView())) << c.name << ": rewarded videos still play";
    pressPage("button_reward");
    // The result arrives some frames after the press, behind the resume and the usage event, so it
    // is the last entry.
    frames(30);
    EXPECT_EQ(seen.back(), "rv:finished") << c.name;
    // The stage and the store are shared by both cases, so each one has to clear away what it
    // added.
    stage().removeChild(holder);
    ad.reset();
  }
}

TEST_F(AdFront, WantedViewsComeBackAfterHidesAndTheStillInterstitial) {
  start();
  auto holder = testing_support::box("mc_adDummy", 20, 250, 600, 500);
  stage().addChildAt(holder, 0);
  ad->showFooter();
  EXPECT_TRUE(onLayer(stub().bannerView()));
  ad->hideAllAds();
  EXPECT_FALSE(onLayer(stub().bannerView()));
  // Tells whether the footer is wanted, not whether it is visible. That is how unHideAllAds knows
  // to bring it back.
  EXPECT_TRUE(ad->isShownFooter());
  ad->unHideAllAds();
  EXPECT_TRUE(onLayer(stub().bannerView()));
  // The still interstitial hides the banner; a showFooter meanwhile waits for its close.
  ad->closeFooter();
  ASSERT_TRUE(ad->_start_interAdMC("Houchi"));
  ad->showFooter();
  EXPECT_FALSE(onLayer(stub().bannerView()));
  auto still = testing_support::box("adDummy", 20, 300, 600, 500);
  stage().addChildAt(still, 0);
  ad->showInterAdRectan(still.get());
  // The view takes its place from the holder it is given, here y 300, while the dialog's holder
  // stands at y 250.
  EXPECT_DOUBLE_EQ(stub().mrecView()->y, 300);
  // closeRectan leaves it at the still place; showRectan moves it to the dialog's at once.
  ad->closeRectan();
  EXPECT_TRUE(onLayer(stub().mrecView()));
  EXPECT_DOUBLE_EQ(stub().mrecView()->y, 300);
  ad->showRectan(holder.get());
  EXPECT_DOUBLE_EQ(stub().mrecView()->y, 250);
  // Once both calls are made, the two requests from the meantime take effect: the banner appears,
  // and the rectangle stands at the dialog's 20, 250.
  ad->closeInterAdRectan();
  ad->_stop_interAdMC();
  EXPECT_TRUE(onLayer(stub().bannerView()));
  EXPECT_TRUE(onLayer(stub().mrecView()));
  EXPECT_DOUBLE_EQ(stub().mrecView()->x, 20);
  EXPECT_DOUBLE_EQ(stub().mrecView()->y, 250);
  ad->closeAllAdsAndJisha();
  EXPECT_FALSE(onLayer(stub().bannerView()));
  EXPECT_FALSE(onLayer(stub().mrecView()));
  stage().removeChild(holder);
  stage().removeChild(still);
}

TEST_F(AdFront, EachWatchedVideoSendsOneEventAndItsCallbackRunsAfterTheResume) {
  struct Case {
    bool rewarded;
    const char* tag;
    const char* button;
    std::vector<std::string> after;  // what follows the pause
  };
  // A video watched to its end sends one event, "RV-" or "IS-" followed by the tag, and an empty
  // tag leaves the bare "RV-". Cancelled and failed videos send none.
  const Case cases[] = {
      {true, "StageHint", "button_reward", {"resume", "event:RV-StageHint", "cb:finished"}},
      {true, "", "button_reward", {"resume", "event:RV-", "cb:finished"}},
      {true, "StageHint", "button_cancel", {"resume", "cb:canceled"}},
      {true, "StageHint", "button_failed", {"resume", "cb:failed"}},
      {false, "SceneChange", "button_close", {"resume", "event:IS-SceneChange", "cb:finished"}},
      {false, "SceneChange", "button_failed", {"resume", "cb:failed"}},
  };
  start();
  for (const Case& c : cases) {
    seen.clear();
    const int64_t stamp = ad->getLastRewardVideoSec();
    // Makes the stamp check below meaningful. With a stamp of 10, a cancelled video leaves at
    // least 12, while a rewarded one brings the value below 2.
    advance(2000);
    if (c.rewarded)
      ad->playRewardedAd(c.tag, record("cb"));
    else
      ad->playInterstitial(c.tag, record("cb"), "SceneChange");
    // The call itself does no more than pause; the rest waits for a button.
    ASSERT_EQ(seen, std::vector<std::string>{"pause"}) << c.tag << c.button;
    EXPECT_TRUE(ad->isPlayingVideoAd());
    pressPage(c.button);
    frames(30);
    std::vector<std::string> want = {"pause"};
    want.insert(want.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(seen, want) << c.tag << " " << c.button;
    EXPECT_FALSE(ad->isPlayingVideoAd());
    if (c.rewarded && std::string(c.button) == "button_reward") {
      EXPECT_LT(ad->getLastRewardVideoSec(), 2);
    } else if (c.rewarded) {
      EXPECT_GE(ad->getLastRewardVideoSec(), stamp + 2);
    }
  }
}

TEST_F(AdFront, ARequestWhileOneIsPendingIsAnsweredFailedAndThePendingOneKeepsItsCallback) {
  start();
  ad->playRewardedAd("StageHint", record("first"));
  ad->playRewardedAd("StageAnser", record("second"));
  // The second request is refused inside its own call and causes no second pause.
  EXPECT_EQ(seen, (std::vector<std::string>{"pause", "second:failed"}));
  pressPage("button_reward");
  frames(30);
  // The event carries the tag of the first request, so the refused one didn't overwrite it.
  EXPECT_EQ(seen, (std::vector<std::string>{"pause", "second:failed", "resume", "event:RV-StageHint", "first:finished"}));
}

TEST_F(AdFront, TheSameIdentifierTwiceDoesNotRestartTheSdk) {
  start();
  MaxExtension* first = ad->maxAd()->extension();
  ad->setIDFA("");
  // The same pointer shows that the extension wasn't built again.
  EXPECT_EQ(ad->maxAd()->extension(), first);
  ad->setIDFA("new");
  // The address isn't compared with first, because a new object may be given the address of a
  // freed one.
  EXPECT_NE(ad->maxAd()->extension(), nullptr);
  EXPECT_EQ(ad->IDFA(), "new");
}

TEST_F(AdFront, ResetBringsTheOwnFullScreenAdBack) {
  start();
  ad->zengamenCnt = 2;
  // Calls the front's own reset. Written with a dot, as in TearDown, it would destroy the front
  // instead.
  ad->reset();
  EXPECT_EQ(ad->zengamenCnt, 0);
  EXPECT_EQ(ad->getLastInterChangeCnt(), 0);
}

}  // namespace

namespace {

class ReviewCheck : public testsupport::StandinRuntimeTest {
 protected:
  void TearDown() override {
    ad.reset();
    StandinRuntimeTest::TearDown();
  }
  std::vector<std::string> seen;
  std::unique_ptr<RecordingFront> ad;
};

TEST_F(ReviewCheck, OnIosTheReplyNamingThisVersionTurnsReviewModeOn) {
  struct Case {
    const char* shinsei;
    bool review;
  };
  // The match is exact: an empty version or one with a trailing space doesn't count as this
  // version.
  const Case cases[] = {{"1.0.0", true}, {"1.0.1", false}, {"", false}, {"1.0.0 ", false}};
  DeviceTexts ios("ios");
  for (const Case& c : cases) {
    standin::ServerOptions o;
    o.shinseiVersion = c.shinsei;
    startServer(o);
    // Without this, the line logged in the previous case would end the wait below at once, before
    // the new reply had come.
    log.lines.clear();
    ad = std::make_unique<RecordingFront>(seen, servicetest::serverAt(server->baseUrl()));
    // The request starts with the constructor, and the mode isn't settled until the reply handler
    // has logged it.
    turnUntil([&] { return log.contains("sinsaApiSuccessHandler() @ 審査モードは "); }, 2000);
    EXPECT_EQ(ad->isSinsaMode(), c.review) << "'" << c.shinsei << "'";
    EXPECT_EQ(ad->sinsaCheck(), !c.review);
    ad.reset();
  }
}

TEST_F(ReviewCheck, ElsewhereNoRequestAndReviewModeOff) {
  DeviceTexts android("android");
  ad = std::make_unique<RecordingFront>(seen, servicetest::serverAt(server->baseUrl()));
  // The line is there before any frame has turned, so the platform is looked at in the
  // constructor. The platform text therefore has to be set before the front is made.
  EXPECT_TRUE(log.contains("CheckSinsaMode() @ iOS ではないので審査モード OFF にします。"));
  // Leaves time for a late reply to change the mode before it is checked.
  frames(48);
  EXPECT_FALSE(ad->isSinsaMode());
}

}  // namespace
