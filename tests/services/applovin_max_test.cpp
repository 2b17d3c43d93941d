/*
 * Drives AppLovinMax with a fake ad SDK that records the native calls, while the tests feed SDK
 * events back in and FakeFront notes what the game is told. The SDK starts once both the server's
 * id reply and the identifier are there; its didInitializeSdk event then leads to the loads, and
 * after that videos can be played and the rectangle placed. Time is virtual, so waits for retries
 * and results are run through as frames. The last desktop tests use the built-in substitute in
 * place of recorded calls.
 */
#include <gtest/gtest.h>

#include "frame/MainShori.h"
#include "max_support.h"
#include "platform/app/services.h"
#include "platform/core/clocks.h"
#include "services/AppLovinMax.h"
#include "services/native_ext/MaxStub.h"
#include "services_support.h"
#include "support/standin_runtime.h"
#include "support/test_context.h"

namespace {

using servicetest::DeviceTexts;
using servicetest::MaxCalls;

// The ad front as the mediation control sees it: every call recorded in order.
struct FakeFront : MaxFront {
  std::vector<std::string> calls;
  void willPlayInterstitialCallback() override { calls.push_back("willIS"); }
  void willPlayRewardedAdCallback() override { calls.push_back("willRV"); }
  void finishedInterstitialCallback(const std::string& r) override { calls.push_back("IS:" + r); }
  void finishedRewardedAdCallback(const std::string& r) override { calls.push_back("RV:" + r); }
  void tapVideoAdCallback() override { calls.push_back("tap"); }
};

class Mediation : public testsupport::StandinRuntimeTest {
 protected:
  void SetUp() override {
    StandinRuntimeTest::SetUp();
    calls = servicetest::installFakeMax(*rt->services().extensions);
  }
  void TearDown() override {
    // The control goes first, while the runtime it works with still exists.
    max.reset();
    StandinRuntimeTest::TearDown();
  }
  // Assigning builds the new object before the old one is destroyed, so a test that makes a second
  // one resets max first.
  void make() { max = std::make_unique<AppLovinMax>(front, false, nullptr, servicetest::serverAt(server->baseUrl())); }
  // Until the id reply has been read one way or the other.
  void untilReply() {
    // An unusable reply never sets isCompletedApi, so the handler's log line ends the wait as
    // well. An old line of that kind would end it at once, which is why a loop over cases clears
    // the log.
    turnUntil([&] { return max->isCompletedApi() || log.contains("apiSuccessHandler() @"); }, 2000);
  }
  // The phone's SDK started with the stand-in's Android ids, its loads still running.
  void startPhone() {
    make();
    // Given before the reply, the identifier is already there when the ids arrive, so reading the
    // reply starts the SDK.
    max->setIDFA("idfa-1234");
    untilReply();
    ASSERT_TRUE(max->extension());
    calls->events->dispatchStatus("didInitializeSdk", "");
    // The event is queued by the dispatch and reaches the control in this turn.
    rt->runTurn();
    ASSERT_TRUE(max->isInitializedSDK());
  }
  void status(const std::string& code, const std::string& id) {
    calls->status(code, id);
    rt->runTurn();
  }
  // Moves the virtual clock without a frame.
  void advance(double ms) { static_cast<rt::VirtualClock&>(rt->clock()).advanceMs(ms); }
  // Runs the virtual clock on by whole seconds.
  void seconds(double s) { frames(static_cast<int>(s * 24)); }

  std::shared_ptr<MaxCalls> calls;
  FakeFront front;
  // Declared after front, which it reports to, so that it is destroyed before it.
  std::unique_ptr<AppLovinMax> max;
};

const char* IS = "standin-in-and";
const char* RV = "standin-re-and";
const char* BN = "standin-ban-and";
const char* MR = "standin-rec-and";

TEST_F(Mediation, IdRepliesDecideWhichKindsExist) {
  struct Case {
    const char* name;
    std::optional<std::string> reply;
    bool noAds;
    bool completed;
    bool interstitial, rewarded;
  };
  // One id for the running system is enough to complete. In "some kinds" the empty max_re_and
  // counts as no id and the ios key is passed over, which leaves the interstitial alone.
  const Case cases[] = {
      {"all", std::nullopt, false, true, true, true},
      {"no ads", std::nullopt, true, false, false, false},
      {"empty", std::string(""), false, false, false, false},
      {"blank", std::string(" \r\n"), false, false, false, false},
      {"some kinds", std::string("max_in_and=i1&max_re_and=&max_in_ios=x"), false, true, true, false},
      {"other system only", std::string("max_in_ios=i1&max_re_ios=r1"), false, false, false, false},
  };
  DeviceTexts android("android");
  for (const Case& c : cases) {
    standin::ServerOptions o;
    o.noAds = c.noAds;
    o.maxReply = c.reply;
    startServer(o);
    log.lines.clear();
    calls->calls.clear();
    make();
    max->setIDFA("id");
    untilReply();
    EXPECT_EQ(max->isCompletedApi(), c.completed) << c.name;
    EXPECT_EQ(max->adUnitIdIS().has_value(), c.interstitial) << c.name;
    EXPECT_EQ(max->adUnitIdRV().has_value(), c.rewarded) << c.name;
    // With no usable id the SDK is not started at all, although the identifier is there.
    EXPECT_EQ(calls->count("ZNTMaxInitializeSdk"), c.completed ? 1 : 0) << c.name;
    if (!c.completed) {
      EXPECT_FALSE(max->isReadyInterstitial());
      EXPECT_FALSE(max->isReadyRewardedAd());
      max->showBanner();
      EXPECT_TRUE(log.contains("showBanner() @ 利用不可"));
      const size_t replies = log.lines.size();
      // Twelve seconds of frames without a new log line show that an empty reply is taken as
      // final, unlike the garbage in the next test, which is asked for again.
      frames(24 * 12);
      EXPECT_EQ(log.lines.size(), replies) << c.name << ": no further request";
    }
    // The control goes before its server stops, so it cannot run into a dead address and log an
    // error in the next case.
    max.reset();
    server->stop();
  }
}

TEST_F(Mediation, AnUnparsableReplyIsRetried) {
  DeviceTexts android("android");
  server->setFault("/api_v1/get_max.php", standin::Fault::Garbage);
  make();
  turnUntil([&] { return log.contains("apiSuccessHandler() @ 受信データが不正。リトライします。"); }, 2000);
  EXPECT_FALSE(max->isCompletedApi());
  server->setFault("/api_v1/get_max.php", standin::Fault::None);
  // Ten seconds of turns leave room for the wait before the next request.
  turnUntil([&] { return max->isCompletedApi(); }, 24 * 10);
  EXPECT_EQ(*max->adUnitIdIS(), IS);
}

TEST_F(Mediation, TheSdkStartsOnTheLaterOfIdsAndIdentifierAndNeverLogsTheIdentifier) {
  DeviceTexts android("android");
  make();
  untilReply();
  // The ids came first here, so the start is tried and put off until setIDFA.
  EXPECT_TRUE(log.contains("initSDK() @ スキップ: IDFA を取得できていない。"));
  EXPECT_EQ(calls->count("ZNTMaxInitializeSdk"), 0);
  max->setIDFA("secret-idfa-value");
  EXPECT_EQ(calls->count("ZNTMaxInitializeSdk"), 1);
  max.reset();
  calls->calls.clear();
  // The second round turns the order round: the identifier comes first and the reply starts the
  // SDK.
  make();
  max->setIDFA("secret-idfa-value");
  EXPECT_TRUE(log.contains("initSDK() @ スキップ: サーバーから AdUnitId を取得できていない。"));
  EXPECT_EQ(calls->count("ZNTMaxInitializeSdk"), 0);
  untilReply();
  EXPECT_EQ(calls->count("ZNTMaxInitializeSdk"), 1);
  // The log is not cleared between the rounds, so this covers both orders.
  EXPECT_FALSE(log.contains("secret-idfa-value"));
  EXPECT_TRUE(log.contains("IDFA: 設定済み"));
}

TEST_F(Mediation, TheSdkStartPreparesEveryConfiguredKind) {
  DeviceTexts android("android");
  // With no ad in stock of either kind, the start has to ask for both loads.
  calls->answers["ZNTMaxIsReadyInterstitialAd"] = calls->answers["ZNTMaxIsReadyRewardedAd"] = false;
  startPhone();
  // The readiness questions are left out, since how often they are asked is not part of the
  // expected order.
  std::vector<std::string> names;
  for (const auto& c : calls->calls)
    if (c.function != "ZNTMaxIsReadyInterstitialAd" && c.function != "ZNTMaxIsReadyRewardedAd") names.push_back(c.function);
  // A kind is set up before it is loaded, and the banner and the rectangle are hidden straight
  // after their creation, so neither shows until it is asked for.
  const std::vector<std::string> want = {"ZNTMaxInitializeSdk",    "ZNTMaxInitInterstitialAd", "ZNTMaxLoadInterstitialAd",
                                         "ZNTMaxInitRewardedAd",   "ZNTMaxLoadRewardedAd",     "ZNTMaxCreateBanner",
                                         "ZNTMaxHideBanner",       "ZNTMaxCreateMRec",         "ZNTMaxHideMRec"};
  EXPECT_EQ(names, want);
  EXPECT_EQ(calls->last("ZNTMaxCreateBanner")->args, (rt::ExtArgs{BN, "bottom_center"}));
}

TEST_F(Mediation, FailedLoadsBackOffAndASuccessResetsTheCount) {
  DeviceTexts android("android");
  calls->answers["ZNTMaxIsReadyInterstitialAd"] = false;
  startPhone();
  // The wait doubles with each failure in a row and stops growing at 16 s: the first failure gives
  // 2000 ms, the fourth 16000 ms and the fifth 16000 ms again.
  const int delays[] = {2, 4, 8, 16, 16};
  for (int i = 0; i < 5; ++i) {
    const int loads = calls->count("ZNTMaxLoadInterstitialAd");
    status("didFailToLoad", IS);
    EXPECT_TRUE(log.contains("(試行回数:" + std::to_string(i + 1) + ", 遅延:" + std::to_string(delays[i] * 1000)));
    // Stops half a second short of the delay, and the next step ends half a second past it. For
    // the 2 s delay the checks fall at 1.5 s and 2.5 s.
    seconds(delays[i] - 0.5);
    EXPECT_EQ(calls->count("ZNTMaxLoadInterstitialAd"), loads) << "not before " << delays[i] << " s";
    seconds(1);
    EXPECT_EQ(calls->count("ZNTMaxLoadInterstitialAd"), loads + 1) << "after " << delays[i] << " s";
  }
  status("didLoad", IS);
  // The very first failure logged the same text, so without this the check below would pass on the
  // old line.
  log.lines.clear();
  status("didFailToLoad", IS);
  EXPECT_TRUE(log.contains("(試行回数:1, 遅延:2000"));
}

TEST_F(Mediation, AFailureWhilePausedIsHeldAndLoadedAtTheResume) {
  DeviceTexts android("android");
  calls->answers["ZNTMaxIsReadyRewardedAd"] = false;
  startPhone();
  // The flag at 1 stands for the paused game; the failure below is noted but no retry timer is
  // started.
  context->chudanFlg = 1;
  const int loads = calls->count("ZNTMaxLoadRewardedAd");
  status("didFailToLoad", RV);
  EXPECT_FALSE(log.contains("retryLoadRewardedAd() @ リワードの読み込み再試行"));
  // Longer than the longest delay of 16 s, so a running retry would have shown itself.
  seconds(40);
  EXPECT_EQ(calls->count("ZNTMaxLoadRewardedAd"), loads);
  context->chudanFlg = 0;
  // The held load is made up for inside this call, without another delay.
  max->onActivate();
  EXPECT_EQ(calls->count("ZNTMaxLoadRewardedAd"), loads + 1);
  // The held failure did not count: the next one waits 2 s.
  status("didFailToLoad", RV);
  EXPECT_TRUE(log.contains("(試行回数:1, 遅延:2000"));
}

TEST_F(Mediation, RewardedResultsByTimeRewardAndTap) {
  struct Case {
    const char* name;
    double watchSec;
    const char* during;  // an event while it plays, or none
    const char* afterClose;  // within the second after the close
    const char* result;
  };
  // Fifteen seconds of watching are enough, with the limit included: 14900 ms is canceled and
  // 15000 ms is finished. A reward or a tap finishes the video after 3 s just as well.
  const Case cases[] = {
      {"closed at 14.9 s", 14.9, nullptr, nullptr, "RV:canceled"},
      {"closed at 15.0 s", 15.0, nullptr, nullptr, "RV:finished"},
      {"reward within the second", 3, nullptr, "didRewardUser", "RV:finished"},
      {"reward event", 3, "didRewardUser", nullptr, "RV:finished"},
      {"tap", 3, "didClick", nullptr, "RV:finished"},
  };
  DeviceTexts android("android");
  startPhone();
  for (const Case& c : cases) {
    front.calls.clear();
    ASSERT_TRUE(max->playRewardedAd()) << c.name;
    if (c.during) status(c.during, RV);
    // The clock is moved directly because seconds() works in whole frames: 14.9 s would become 357
    // frames, or 14.875 s.
    advance(c.watchSec * 1000);
    calls->status("didHide", RV);
    // Delivers the close event without running a frame, so that the watching time stays exactly as
    // set above.
    rt->services().extensions->poll();
    EXPECT_TRUE(max->isPlayingVideoAd()) << c.name << ": the result wait still counts as playing";
    if (c.afterClose) status(c.afterClose, RV);
    // The result is held back for a second after the close, so that a reward event arriving late
    // still counts.
    seconds(1.1);
    EXPECT_FALSE(max->isPlayingVideoAd());
    ASSERT_FALSE(front.calls.empty());
    // Just the first and last calls are compared, which leaves room for others between them, such
    // as a tap.
    EXPECT_EQ(front.calls.back(), c.result) << c.name;
    EXPECT_EQ(front.calls.front(), "willRV");
  }
}

TEST_F(Mediation, InterstitialsAndDisplayFailures) {
  DeviceTexts android("android");
  startPhone();
  ASSERT_TRUE(max->playInterstitial());
  status("didClick", IS);
  status("didHide", IS);
  // An interstitial reports its result as soon as it is hidden, without the second of waiting that
  // a rewarded video has.
  EXPECT_EQ(front.calls, (std::vector<std::string>{"willIS", "tap", "IS:finished"}));
  front.calls.clear();
  max->playInterstitial();
  status("didFailToDisplay", IS);
  EXPECT_EQ(front.calls.back(), "IS:failed");
  max->playRewardedAd();
  // The watching time outweighs a display failure: after 15 s the result is still finished, while
  // the same event straight after the start below gives failed.
  advance(15000);
  status("didFailToDisplay", RV);
  EXPECT_EQ(front.calls.back(), "RV:finished");
  max->playRewardedAd();
  status("didFailToDisplay", RV);
  EXPECT_EQ(front.calls.back(), "RV:failed");
}

TEST_F(Mediation, PlayRequestsAreRefusedWhileAVideoPlaysOrWaits) {
  DeviceTexts android("android");
  startPhone();
  ASSERT_TRUE(max->playRewardedAd());
  // The close opens the one-second wait for the result, and during it the interstitial is refused
  // as if the video were still playing.
  status("didHide", RV);
  EXPECT_FALSE(max->playInterstitial());
  EXPECT_TRUE(log.contains("playInterstitial() @ 既に再生中のため再生不可"));
  seconds(1.1);
  // The refused interstitial left no willIS behind.
  EXPECT_EQ(front.calls, (std::vector<std::string>{"willRV", "RV:canceled"}));
  // Nothing plays any more, so this refusal comes from the empty stock alone.
  calls->answers["ZNTMaxIsReadyInterstitialAd"] = false;
  EXPECT_FALSE(max->playInterstitial());
  EXPECT_TRUE(log.contains("playInterstitial() @ インステ在庫なし"));
}

TEST_F(Mediation, AShowTheSdkRefusesEndsTheVideoAtOnce) {
  DeviceTexts android("android");
  startPhone();
  calls->answers["ZNTMaxShowRewardedAd"] = false;
  // The request itself was accepted, hence true. The front hears of the start and of the failure
  // before the call returns.
  EXPECT_TRUE(max->playRewardedAd());
  EXPECT_FALSE(max->isPlayingVideoAd());
  EXPECT_EQ(front.calls, (std::vector<std::string>{"willRV", "RV:failed"}));
}

TEST_F(Mediation, TheRectangleIsSentAsAFractionAndInScreenPixels) {
  struct Case {
    const char* system;
    double scale, resX, resY, origW, origH, stageW, stageH;
    int x, y;
  };
  // The fraction is 600 / 640 = 0.9375. In the second iOS case the letterbox is (780 - 640) / 2 =
  // 70 and (1688 - 1120) / 2 = 284, so x is 390 * 1.5 = 585 and y is 784 * 1.5 = 1176. In the
  // second Android case x is 320 * 1.5 = 480 plus (1080 - 960) / 2 = 60, so 540, and y is 750 +
  // 360 = 1110.
  const Case cases[] = {
      // iOS: shift by the letterbox, then scale.
      {"ios", 2, 1280, 2240, 640, 1120, 640, 1120, 640, 1000},
      {"ios", 1.5, 1170, 2532, 780, 1688, 640, 1120, (320 + 70) * 3 / 2, (500 + 284) * 3 / 2},
      // Android: scale, then centre in the screen, then back by the stage's offset.
      {"android", 2, 1280, 2240, 640, 1120, 1280, 2240, 640, 1000},
      {"android", 1.5, 1080, 2400, 720, 1600, 1080, 2400, 480 + 60 - 0, 750 + 360 - 0},
  };
  for (const Case& c : cases) {
    DeviceTexts texts(c.system);
    MainShori::screenScale = c.scale;
    MainShori::screenResolutionX = c.resX;
    MainShori::screenResolutionY = c.resY;
    MainShori::originalDisplayWidth = c.origW;
    MainShori::originalDisplayHeight = c.origH;
    MainShori::STAGE_WIDTH = c.stageW;
    MainShori::STAGE_HEIGHT = c.stageH;
    calls->calls.clear();
    startPhone();
    // The reply holds separate ids for the two systems, and the events must carry the one in use.
    const std::string mr = std::string(c.system) == "ios" ? "standin-rec-ios" : MR;
    status("didLoad", mr);
    ASSERT_TRUE(calls->last("ZNTMaxUpdateMRecPosition"));
    EXPECT_EQ(calls->last("ZNTMaxUpdateMRecPosition")->args, (rt::ExtArgs{mr, 1.0, 0, 0})) << "before any placement";
    max->showMRec(600, 320, 500);
    EXPECT_EQ(calls->last("ZNTMaxUpdateMRecPosition")->args, (rt::ExtArgs{mr, 0.9375, c.x, c.y})) << c.system << c.scale;
    // Show is the last call, so the rectangle is already in its place when it becomes visible.
    EXPECT_EQ(calls->calls.back().function, "ZNTMaxShowMRec");
    // A later load repeats the last placement, so new content does not fall back to the corner.
    status("didLoad", mr);
    EXPECT_EQ(calls->last("ZNTMaxUpdateMRecPosition")->args, (rt::ExtArgs{mr, 0.9375, c.x, c.y})) << "resent";
    max.reset();
  }
  // These fields are static and outlive the test, so the usual 640 by 1120 stage is put back for
  // the tests that follow.
  MainShori::screenScale = 1;
  MainShori::screenResolutionX = MainShori::STAGE_WIDTH = MainShori::originalDisplayWidth = 640;
  MainShori::screenResolutionY = MainShori::STAGE_HEIGHT = MainShori::originalDisplayHeight = 1120;
}

TEST_F(Mediation, OnTheDesktopTheRectangleLandsOnItsPlaceholderAtAnyWindowSize) {
  DeviceTexts windows("windows");
  MainShori::screenScale = 0.75;
  MainShori::screenResolutionX = MainShori::STAGE_WIDTH = 1000;
  MainShori::screenResolutionY = MainShori::STAGE_HEIGHT = 840;
  make();
  max->setIDFA("");
  untilReply();
  ASSERT_TRUE(max->isInitializedSDK());  // the substitute starts inside the call
  max->showMRec(600, 320, 500);
  auto rect = max->extension()->stub()->mrecView();
  // The view lies in stage units around the point given: 320 - 600 / 2 = 20. A rectangle ad is 300
  // by 250, so at 600 wide it is 500 high and its top is 500 - 250 = 250. The scale of 0.75 does
  // not enter into it.
  EXPECT_DOUBLE_EQ(rect->x, 20);
  EXPECT_DOUBLE_EQ(rect->y, 250);
  EXPECT_DOUBLE_EQ(rect->width(), 600);
  MainShori::screenScale = 1;
  MainShori::screenResolutionX = MainShori::STAGE_WIDTH = 640;
  MainShori::screenResolutionY = MainShori::STAGE_HEIGHT = 1120;
}

TEST_F(Mediation, DesktopVideosRunTheirRealPathsThroughThePageButtons) {
  DeviceTexts windows("windows");
  make();
  max->setIDFA("id");
  untilReply();
  ASSERT_TRUE(max->isReadyRewardedAd());
  ASSERT_TRUE(max->playRewardedAd());
  auto page = max->extension()->stub()->videoView();
  // The bounds are taken without a parent, and the press goes to the middle of the button, so the
  // real touch path is used.
  auto b = page->getChildByName("button_reward")->getBounds(nullptr);
  press(b.x + b.width / 2, b.y + b.height / 2);
  release(b.x + b.width / 2, b.y + b.height / 2);
  // The reward is on record by now, but the result still waits out its second.
  seconds(1.1);
  EXPECT_EQ(front.calls, (std::vector<std::string>{"willRV", "RV:finished"}));
}

TEST_F(Mediation, ARestartEndsTheVideoInPlayAndClearsLoadsAndRetries) {
  DeviceTexts android("android");
  calls->answers["ZNTMaxIsReadyInterstitialAd"] = false;
  startPhone();
  status("didFailToLoad", IS);  // a retry waits
  ASSERT_TRUE(max->playRewardedAd());
  // A new identifier restarts the SDK, and the video in play is reported as failed inside the
  // call, so the front is not left waiting for a result.
  max->setIDFA("another");
  EXPECT_EQ(front.calls, (std::vector<std::string>{"willRV", "RV:failed"}));
  EXPECT_FALSE(max->isPlayingVideoAd());
  const int before = calls->count("ZNTMaxLoadInterstitialAd");
  calls->events->dispatchStatus("didInitializeSdk", "");
  rt->runTurn();
  // The new connection loads at once: nothing in flight or waiting blocks it.
  const int loads = calls->count("ZNTMaxLoadInterstitialAd");
  EXPECT_EQ(loads, before + 1);
  // The old retry was due 2 s after its failure, so 3 s would have brought it out.
  seconds(3);
  EXPECT_EQ(calls->count("ZNTMaxLoadInterstitialAd"), loads) << "the old retry is gone";
}

}  // namespace
