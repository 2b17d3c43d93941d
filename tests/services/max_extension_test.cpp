/*
 * Checks the ad wrapper MaxExtension from three sides: the parser that turns a status text into an
 * event, the phone path and the desktop path. On the phone path a fake native side records calls
 * in a shared MaxCalls, and its status reports wait in the extension bridge until it is polled. On
 * the desktop path a MaxStub draws substitute ads in a layer on the stage and raises its events
 * inside the calls, with no poll. The device texts pick the path, so they are set before a
 * MaxExtension is constructed.
 */
#include <gtest/gtest.h>

#include "platform/app/services.h"
#include "platform/display/stage.h"
#include "platform/sys/random.h"
#include "services/native_ext/MaxExtension.h"
#include "services/native_ext/MaxStub.h"
#include "max_support.h"
#include "services_support.h"
#include "support/test_context.h"

namespace {

using servicetest::DeviceTexts;
using servicetest::MaxCalls;

// ---- status reports

struct LevelCase {
  const char* level;
  // Kept in the order in which the test reads the getters, since the two vectors are compared as
  // wholes.
  std::vector<std::string> fields;  // AdUnitID, AdNetworkName, Placement, CreativeId, DspName, ErrorCode, ErrorMessage
};

// A level is split at commas, white space next to a comma is dropped, and a piece containing a key
// gives as value the piece with the key text cut out. So " AdUnitID:u1" keeps its leading space,
// and "xAdUnitID:aPlacement:p" answers to two keys: cutting the first leaves "xaPlacement:p",
// cutting the second "xAdUnitID:ap". Keys are case-sensitive, empty pieces and unknown keys are
// skipped, a later duplicate wins (b over a), and a comma inside a message ends it early, as in
// "no fill".
TEST(MaxStatus, LevelsBecomeTheSevenFields) {
  const LevelCase cases[] = {
      {"AdUnitID:u1 , AdNetworkName:net ,", {"u1", "net", "", "", "", "", ""}},
      {" AdUnitID:u1", {" u1", "", "", "", "", "", ""}},
      {"AdUnitID: u1", {" u1", "", "", "", "", "", ""}},
      {"ErrorCode:-1,ErrorMessage:no fill, try later", {"", "", "", "", "", "-1", "no fill"}},
      {"", {"", "", "", "", "", "", ""}},
      {",,AdUnitID:a,,,Placement:p,,", {"a", "", "p", "", "", "", ""}},
      {"DspName:d,CreativeId:c", {"", "", "", "c", "d", "", ""}},
      {"AdUnitID:a\t,\nAdUnitID:b", {"b", "", "", "", "", "", ""}},
      {"xAdUnitID:aPlacement:p", {"xaPlacement:p", "", "xAdUnitID:ap", "", "", "", ""}},
      {"Other:1,adunitid:z", {"", "", "", "", "", "", ""}},
  };
  for (const LevelCase& c : cases) {
    auto e = MaxExtension::toEvent("didLoad", c.level);
    // Stops the test on null, because the getters below dereference the event.
    ASSERT_TRUE(e) << c.level;
    const std::vector<std::string> got = {e->adUnitID(),  e->adNetworkName(), e->placement(),   e->creativeId(),
                                          e->dspName(),   e->errorCode(),     e->errorMessage()};
    EXPECT_EQ(got, c.fields) << "level: " << c.level;
    EXPECT_EQ(e->type(), "didLoad");
  }
  // An empty code gives no event, however well formed the level is.
  EXPECT_FALSE(MaxExtension::toEvent("", "AdUnitID:a"));
}

// ---- the phone side, through a fake native extension

class MaxPhone : public testsupport::GameTest {
 protected:
  // The fake must be registered before a test constructs its MaxExtension, and the bridge is
  // reached through rt, so the base SetUp runs first.
  void SetUp() override {
    GameTest::SetUp();
    calls = servicetest::installFakeMax(*rt->services().extensions);
  }
  // Shared with the registered provider and the native object it makes, so the record stays
  // readable after the extension is disposed.
  std::shared_ptr<MaxCalls> calls;
  testing_support::CapturedLog log;
};

// Runs the table against one instance and expects exactly one native call per row, compared by
// name and whole argument list. Defaults count too: initialize() without an argument still sends
// false.
TEST_F(MaxPhone, EachOperationCallsItsFunctionWithTheArgumentsInOrder) {
  DeviceTexts android("android");
  MaxExtension max(stage());
  ASSERT_TRUE(max.hasContext());
  EXPECT_FALSE(max.usesStub());
  using Args = rt::ExtArgs;
  struct Case {
    // Captures max by reference, so the table must not outlive it.
    std::function<void()> op;
    const char* function;
    Args args;
  };
  const Case cases[] = {
      {[&] { max.initialize(); }, "ZNTMaxInitializeSdk", {false}},
      {[&] { max.initialize(true); }, "ZNTMaxInitializeSdk", {true}},
      {[&] { max.setHasUserConsent(true); }, "ZNTMaxSetHasUserConsent", {true}},
      {[&] { max.setIsAgeRestrictedUser(false); }, "ZNTMaxSetIsAgeRestrictedUser", {false}},
      {[&] { max.setDoNotSell(true); }, "ZNTMaxSetDoNotSell", {true}},
      {[&] { max.mute(); }, "ZNTMaxMute", {}},
      {[&] { max.unmute(); }, "ZNTMaxUnmute", {}},
      {[&] { max.showMediationDebugger(); }, "ZNTMaxShowMediationDebugger", {}},
      {[&] { max.enableCreativeDebugger(); }, "ZNTMaxEnableCreativeDebugger", {}},
      {[&] { max.disableCreativeDebugger(); }, "ZNTMaxDisableCreativeDebugger", {}},
      {[&] { max.initInterstitialAd("i1"); }, "ZNTMaxInitInterstitialAd", {"i1"}},
      {[&] { max.loadInterstitialAd(); }, "ZNTMaxLoadInterstitialAd", {}},
      {[&] { max.initRewardedAd("r1"); }, "ZNTMaxInitRewardedAd", {"r1"}},
      {[&] { max.loadRewardedAd(); }, "ZNTMaxLoadRewardedAd", {}},
      {[&] { max.createBanner("b1", MaxAdViewPosition::BOTTOM_CENTER); }, "ZNTMaxCreateBanner", {"b1", "bottom_center"}},
      {[&] { max.showBanner("b1"); }, "ZNTMaxShowBanner", {"b1"}},
      {[&] { max.hideBanner("b1"); }, "ZNTMaxHideBanner", {"b1"}},
      {[&] { max.destroyBanner("b1"); }, "ZNTMaxDestroyBanner", {"b1"}},
      {[&] { max.createMRec("m1"); }, "ZNTMaxCreateMRec", {"m1"}},
      {[&] { max.updateMRecPosition("m1", 0.9375, 320, 500); }, "ZNTMaxUpdateMRecPosition", {"m1", 0.9375, 320, 500}},
      {[&] { max.showMRec("m1"); }, "ZNTMaxShowMRec", {"m1"}},
      {[&] { max.hideMRec("m1"); }, "ZNTMaxHideMRec", {"m1"}},
      {[&] { max.destroyMRec("m1"); }, "ZNTMaxDestroyMRec", {"m1"}},
  };
  for (const Case& c : cases) {
    // Drops what earlier rows or the constructor recorded, so the count below belongs to this
    // operation alone.
    calls->calls.clear();
    c.op();
    ASSERT_EQ(calls->calls.size(), 1u) << c.function;
    EXPECT_EQ(calls->calls[0].function, c.function);
    EXPECT_EQ(calls->calls[0].args, c.args) << c.function;
  }
  // The real is a double and the centre ints, as the native side reads them.
  max.updateMRecPosition("m1", 1, 3, 4);
  // The ratio is written as the whole number 1 here and must still arrive as a Double.
  EXPECT_EQ(calls->calls.back().args[1].kind(), rt::ExtValue::Kind::Double);
  EXPECT_EQ(calls->calls.back().args[2].kind(), rt::ExtValue::Kind::Int);
}

// The answers table is left empty, so the fake says true to the names beginning with Is, Show or
// Set after the common prefix. A true result therefore shows that the native reply was passed
// through, also for a setter, where the desktop answers false.
TEST_F(MaxPhone, BooleanAnswersComeFromTheNativeSide) {
  DeviceTexts android("android");
  MaxExtension max(stage());
  EXPECT_TRUE(max.isInitializedSdk());
  EXPECT_TRUE(max.isReadyInterstitialAd());
  EXPECT_TRUE(max.isReadyRewardedAd());
  EXPECT_TRUE(max.showInterstitialAd());
  EXPECT_TRUE(max.showRewardedAd());
  EXPECT_TRUE(max.isMuted());
  EXPECT_TRUE(max.setDoNotSell(true));
  EXPECT_EQ(calls->calls.back().function, "ZNTMaxSetDoNotSell");
}

// dispatchStatus() puts a report in the queue and poll() delivers it. Of the four reports sent
// first, two arrive: the empty code makes no event, and no listener is registered for the unknown
// one.
TEST_F(MaxPhone, StatusReportsReachTheListenersOfTheirTypeUntilDispose) {
  DeviceTexts android("android");
  MaxExtension max(stage());
  std::vector<std::string> got;
  for (auto type : MaxEvent::ALL_TYPES)
    max.addEventListener(std::string(type), [&](const MaxEvent& e) { got.push_back(e.type() + ":" + e.adUnitID()); });
  // The fake sets this pointer when the bridge creates it, so a non-null value also shows that the
  // constructor opened the native context.
  ASSERT_NE(calls->events, nullptr);
  calls->events->dispatchStatus("didLoad", "AdUnitID:i1,AdNetworkName:n");
  calls->events->dispatchStatus("didRewardUser", "AdUnitID:r1");
  calls->events->dispatchStatus("", "AdUnitID:x");
  calls->events->dispatchStatus("unknownCode", "AdUnitID:x");
  rt->services().extensions->poll();
  EXPECT_EQ(got, (std::vector<std::string>{"didLoad:i1", "didRewardUser:r1"}));
  // Queued before dispose() but polled after it, so this report must be dropped although it was
  // sent in time.
  calls->events->dispatchStatus("didLoad", "AdUnitID:late");
  max.dispose();
  rt->services().extensions->poll();
  EXPECT_EQ(got.size(), 2u);
  // Cleared first, so that the empty record below speaks of loadInterstitialAd() alone: after
  // dispose() an operation no longer reaches the native side.
  calls->calls.clear();
  max.loadInterstitialAd();
  EXPECT_TRUE(calls->calls.empty());
}

// These texts match neither a phone nor the desktop that gets the stub, so operations are dropped
// and questions answer false. The fake is installed all the same, which makes its empty record
// meaningful, and no ad layer may appear on the stage.
TEST_F(MaxPhone, AnUnsupportedPlatformReachesNothing) {
  Device::setTexts("Linux 6.1", "Some Linux box");
  {
    // The block ends the extension's life while the Linux texts are still in force.
    MaxExtension max(stage());
    EXPECT_TRUE(log.contains("[MaxExtension] Unsupported platform. All calls will be ignored."));
    EXPECT_FALSE(max.hasContext());
    EXPECT_FALSE(max.usesStub());
    max.initialize();
    max.createBanner("b", MaxAdViewPosition::BOTTOM_CENTER);
    EXPECT_FALSE(max.isReadyRewardedAd());
    EXPECT_FALSE(max.showRewardedAd());
    EXPECT_TRUE(calls->calls.empty());
    EXPECT_EQ(stage().getChildByName(MaxStub::AD_LAYER), nullptr);
  }
  // The texts are global and would leak into later tests. The checks above are EXPECTs, so a
  // failed one still lets control get here.
  Device::reset();
}

// The version is static and needs no instance: it is read from the registered provider, here the
// 2.1.0 given by installFakeMax().
TEST_F(MaxPhone, TheVersionComesFromTheDescriptorOrReadsError) {
  EXPECT_EQ(MaxExtension::extensionVersion(), "2.1.0");
  // A fresh bridge has no provider registered, which turns the lookup into "ERROR" plus a log line
  // instead of an exception.
  rt->services().extensions = std::make_unique<rt::ExtensionBridge>();
  EXPECT_EQ(MaxExtension::extensionVersion(), "ERROR");
  EXPECT_TRUE(log.contains("[MaxExtension] <ERROR> getExtensionVersion() @ "));
}

// ---- the desktop substitute

class MaxDesktop : public testsupport::GameTest {
 protected:
  // Ad events and the stage's activate and deactivate go into the one list got, so that tests can
  // check their order relative to each other. The listeners are added before initialize(), because
  // the stub raises its events inside the calls.
  void SetUp() override {
    GameTest::SetUp();
    max = std::make_unique<MaxExtension>(stage());
    for (auto type : MaxEvent::ALL_TYPES)
      max->addEventListener(std::string(type), [this](const MaxEvent& e) { got.push_back(e.type() + ":" + e.adUnitID()); });
    activations = stage().addEventListener(rt::EventType::ACTIVATE, [this](rt::Event&) { got.push_back("activate"); });
    deactivations =
        stage().addEventListener(rt::EventType::DEACTIVATE, [this](rt::Event&) { got.push_back("deactivate"); });
  }
  // The extension holds views on the stage, so it goes before the base class takes the runtime
  // down.
  void TearDown() override {
    max.reset();
    GameTest::TearDown();
  }
  // Valid only while usesStub() is true; after dispose() there is no stub to dereference.
  MaxStub& stub() { return *max->stub(); }
  // Looked up on the stage at each use; gives null when the layer is absent or is not a container.
  std::shared_ptr<rt::DisplayObjectContainer> layer() {
    return std::dynamic_pointer_cast<rt::DisplayObjectContainer>(stage().getChildByName(MaxStub::AD_LAYER));
  }
  // Presses and releases the centre of a page button.
  void pressButton(const std::string& name) {
    auto b = stub().videoView()->getChildByName(name);
    // An ASSERT in a helper leaves the helper only, so the calling test goes on and its event
    // check fails as well.
    ASSERT_NE(b, nullptr) << name;
    // Bounds are taken in stage space, the space press() and release() use, so the page's own
    // position is included.
    const rt::Rect r = b->getBounds(nullptr);
    press(r.x + r.width / 2, r.y + r.height / 2);
    release(r.x + r.width / 2, r.y + r.height / 2);
  }
  // Gives both kinds of video a page and a unit id, then forgets the events this raised, such as
  // didInitializeSdk.
  void setUpVideos() {
    max->initialize();
    max->initInterstitialAd("inter");
    max->initRewardedAd("reward");
    got.clear();
  }

  // A member, so the desktop texts are in place before SetUp() runs; declared before max, so they
  // also outlast it.
  DeviceTexts windows{"windows"};
  std::unique_ptr<MaxExtension> max;
  std::vector<std::string> got;
  rt::ScopedConnection activations, deactivations;
  testing_support::CapturedLog log;
};

TEST_F(MaxDesktop, EventsComeInsideTheCallsThatCauseThem) {
  ASSERT_TRUE(max->usesStub());
  ASSERT_NE(layer(), nullptr);
  // The layer itself takes no mouse input, while its children still do: the button and banner
  // tests press through it.
  EXPECT_FALSE(layer()->mouseEnabled);
  max->initialize();
  // An event raised without a unit id reads "null". No frame has run and nothing was polled, so
  // the event came from inside initialize().
  EXPECT_EQ(got, std::vector<std::string>{"didInitializeSdk:null"});
  EXPECT_TRUE(max->isInitializedSdk());
  EXPECT_TRUE(max->isReadyInterstitialAd());
  max->initInterstitialAd("inter");
  got.clear();
  max->loadInterstitialAd();
  EXPECT_EQ(got, std::vector<std::string>{"didLoad:inter"});
  // The rewarded unit was not initialised, so the load still reports success, but under the id
  // "null".
  max->loadRewardedAd();
  EXPECT_EQ(got.back(), "didLoad:null");
}

// Contrast with the phone, where the same setters hand back the native true: here nothing receives
// them and they answer false.
TEST_F(MaxDesktop, ConsentMuteAndDebuggerOperationsAreNoOpsAndShowsAnswerTheSubstitutesAnswer) {
  EXPECT_FALSE(max->setHasUserConsent(true));
  EXPECT_FALSE(max->setIsAgeRestrictedUser(true));
  EXPECT_FALSE(max->setDoNotSell(true));
  EXPECT_FALSE(max->isMuted());
  max->mute();
  max->showMediationDebugger();
  // The substitute's answer comes through: without its page a show is refused, with no event.
  EXPECT_FALSE(max->showInterstitialAd());
  EXPECT_FALSE(max->showRewardedAd());
  EXPECT_TRUE(got.empty());
  // Making the page is enough for the show to be accepted; initialize() was not called in this
  // test.
  max->initRewardedAd("reward");
  EXPECT_TRUE(max->showRewardedAd());
}

// One page object serves both kinds of video. The stage is deactivated after didDisplay and
// activated again before the closing event, and a reward is reported after didHide, so a listener
// sees the page hidden before it grants anything.
TEST_F(MaxDesktop, EachPageButtonEndsTheVideoItsWay) {
  struct Case {
    bool rewarded;
    const char* button;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {false, "button_close", {"didDisplay:inter", "deactivate", "activate", "didHide:inter"}},
      {false, "button_closeMark", {"didDisplay:inter", "deactivate", "activate", "didHide:inter"}},
      {false, "button_failed", {"didDisplay:inter", "deactivate", "activate", "didFailToDisplay:inter"}},
      {true, "button_reward",
       {"didDisplay:reward", "deactivate", "activate", "didHide:reward", "didRewardUser:reward"}},
      {true, "button_cancel", {"didDisplay:reward", "deactivate", "activate", "didHide:reward"}},
      {true, "button_closeMark", {"didDisplay:reward", "deactivate", "activate", "didHide:reward"}},
      {true, "button_failed", {"didDisplay:reward", "deactivate", "activate", "didFailToDisplay:reward"}},
  };
  setUpVideos();
  for (const Case& c : cases) {
    got.clear();
    EXPECT_TRUE(c.rewarded ? stub().showRewardedAd() : stub().showInterstitialAd());
    auto page = stub().videoView();
    EXPECT_EQ(page->parent(), layer().get());
    EXPECT_EQ(page->title(), c.rewarded ? "ダミー動画リワード (VideoAd)" : "ダミー動画インタースティシャル (VideoAd)");
    // Both buttons exist on the page in either mode and are switched by visibility, so lookup by
    // name works for both.
    EXPECT_EQ(page->getChildByName("button_reward")->visible, c.rewarded);
    EXPECT_EQ(page->getChildByName("button_close")->visible, !c.rewarded);
    pressButton(c.button);
    EXPECT_EQ(got, c.events) << c.button;
    EXPECT_EQ(page->parent(), nullptr);
  }
}

// The first press settles the video, and the page stays settled until the next show. Without that,
// the cancel press would append another didHide.
TEST_F(MaxDesktop, ASecondPressIsIgnored) {
  setUpVideos();
  stub().showRewardedAd();
  auto page = stub().videoView();
  pressButton("button_reward");
  const size_t after = got.size();
  // The first press took the page off the layer; it must be back on the stage for a press to hit
  // it.
  layer()->addChild(page);  // the same page, pressed again before the next show
  pressButton("button_cancel");
  EXPECT_EQ(got.size(), after);
}

// On the 640 x 1120 stage the centre is (320, 560), and the expected places follow: close mark at
// x 570, close button at y 610, failure button at y 710. Reward ends at x 310 and cancel starts at
// 330, leaving 20 units between them. The page exists right after initRewardedAd(), before a show.
TEST_F(MaxDesktop, ThePageHasTheStageSizeAndItsButtonsTheirPlaces) {
  max->initRewardedAd("reward");
  auto page = stub().videoView();
  EXPECT_EQ(page->name, "MaxExtension_VIDEO_AD");
  EXPECT_DOUBLE_EQ(page->width(), 640);
  EXPECT_DOUBLE_EQ(page->height(), 1120);
  auto at = [&](const char* name) { return page->getChildByName(name)->getBounds(page.get()); };
  EXPECT_NEAR(at("button_closeMark").x, 640 - 50 - 20, 1.5);
  EXPECT_NEAR(at("button_close").y, 560 + 50, 1.5);
  EXPECT_NEAR(at("button_reward").x + at("button_reward").width, 320 - 10, 1.5);
  EXPECT_NEAR(at("button_cancel").x, 320 + 10, 1.5);
  EXPECT_NEAR(at("button_failed").y, 560 + 50 + 50 + 50, 1.5);
}

// The name says 320x50, but the view is twice that in stage units, 640 x 100. Bottom is therefore
// y 1120 - 100 = 1020 and centred is 560 - 50 = 510. The pointer taken after the first call sees
// the later moves, so a repeated create reuses the view.
TEST_F(MaxDesktop, TheBannerSitsByItsPositionAndAnUnsupportedOneIsRefused) {
  max->createBanner("banner", MaxAdViewPosition::BOTTOM_CENTER);
  EXPECT_EQ(got, std::vector<std::string>{"didLoad:banner"});
  auto banner = stub().bannerView();
  EXPECT_EQ(banner->name, "MaxExtension_320x50");
  EXPECT_DOUBLE_EQ(banner->y, 1120 - 100);
  EXPECT_DOUBLE_EQ(banner->width(), 640);
  max->createBanner("banner", MaxAdViewPosition::TOP_CENTER);
  EXPECT_DOUBLE_EQ(banner->y, 0);
  max->createBanner("banner", MaxAdViewPosition::CENTERED);
  EXPECT_DOUBLE_EQ(banner->y, 560 - 50);
  got.clear();
  // Refused as a whole: no didLoad is sent, and the reason goes to the log.
  max->createBanner("banner", MaxAdViewPosition::TOP_LEFT);
  EXPECT_TRUE(got.empty());
  EXPECT_TRUE(log.contains("Not supported ad position. adPosition: top_left"));
}

TEST_F(MaxDesktop, TheBannerShowsHidesAndChangesLayoutByTimerAndTap) {
  // Fixes the refresh's layout draws: 0.1 x 3 gives layout 0, and the second value would give 0.9
  // x 3 = 2.7, layout 2.
  rt->services().random = std::make_unique<rt::ScriptedRandom>(std::vector<double>{0.1, 0.9});
  max->createBanner("banner", MaxAdViewPosition::BOTTOM_CENTER);
  got.clear();
  // Hiding a banner that was not shown yet still reports the collapse.
  max->hideBanner("banner");
  EXPECT_EQ(got, std::vector<std::string>{"didAdCollapsed:banner"});
  auto banner = stub().bannerView();
  EXPECT_EQ(banner->layoutIndex(), 1);
  EXPECT_DOUBLE_EQ(banner->face()->scaleX, 0.7);
  // At scale 0.7 the face is 448 wide, so centring it leaves 96 on either side.
  EXPECT_DOUBLE_EQ(banner->face()->x, (640 - 0.7 * 640) / 2);
  max->showBanner("banner");
  EXPECT_EQ(got.back(), "didAdExpanded:banner");
  EXPECT_EQ(banner->parent(), layer().get());
  // The stage runs at 24 frames a second: 15 seconds are 360 frames, with two to spare.
  frames(15 * 24 + 2);
  EXPECT_EQ(banner->layoutIndex(), 0);  // 0.1 x 3
  EXPECT_DOUBLE_EQ(banner->face()->scaleX, 1);
  // A tap steps the layout and stops the refresh until the next show.
  press(320, 1050);
  // The point (320, 1050) lies inside the bottom banner, which covers y 1020 to 1120. Layouts step
  // 0, 1, 2 and back to 0.
  release(320, 1050);
  EXPECT_EQ(banner->layoutIndex(), 1);
  EXPECT_FALSE(banner->autoRefreshing());
  press(320, 1050);
  release(320, 1050);
  EXPECT_EQ(banner->layoutIndex(), 2);
  // Layout 2 sets the reduced face on the lower edge: 100 - 70 = 30.
  EXPECT_DOUBLE_EQ(banner->face()->y, 100 - 0.7 * 100);
  press(320, 1050);
  release(320, 1050);
  EXPECT_EQ(banner->layoutIndex(), 0);
  // Longer than one refresh period. A timer still running would have drawn 0.9 and moved to layout
  // 2.
  frames(16 * 24);
  EXPECT_EQ(banner->layoutIndex(), 0);
  max->showBanner("banner");
  EXPECT_TRUE(banner->autoRefreshing());
  max->hideBanner("banner");
  EXPECT_FALSE(banner->autoRefreshing());
  EXPECT_EQ(banner->parent(), nullptr);
}

// 300 x 250 becomes 600 x 500 stage units. The update takes a width as a fraction of the stage and
// a centre: 0.9375 x 640 = 600, so the left edge is 320 - 300 = 20 and the top 500 - 250 = 250.
TEST_F(MaxDesktop, TheRectangleIsSizedAndPlacedInStageUnits) {
  max->createMRec("mrec");
  EXPECT_EQ(got, std::vector<std::string>{"didLoad:mrec"});
  auto rect = stub().mrecView();
  EXPECT_EQ(rect->name, "MaxExtension_300x250");
  EXPECT_EQ(rect->adWidth(), 600);
  EXPECT_EQ(rect->adHeight(), 500);
  max->updateMRecPosition("mrec", 0.9375, 320, 500);
  EXPECT_DOUBLE_EQ(rect->width(), 600);
  EXPECT_DOUBLE_EQ(rect->height(), 500);
  EXPECT_DOUBLE_EQ(rect->x, 20);
  EXPECT_DOUBLE_EQ(rect->y, 250);
  max->updateMRecPosition("mrec", 0.5, 100, 200);
  EXPECT_DOUBLE_EQ(rect->width(), 320);
  // Half of 320 is 160, so the left edge is -60: the rectangle is not pushed back onto the stage.
  EXPECT_DOUBLE_EQ(rect->x, 100 - 160);
  EXPECT_DOUBLE_EQ(rect->y, 200 - 250.0 * 320 / 600);
  got.clear();
  max->hideMRec("mrec");
  max->showMRec("mrec");
  EXPECT_EQ(rect->parent(), layer().get());
  max->hideMRec("mrec");
  EXPECT_EQ(got, (std::vector<std::string>{"didAdCollapsed:mrec", "didAdExpanded:mrec", "didAdCollapsed:mrec"}));
  EXPECT_EQ(rect->parent(), nullptr);
}

// Dispose takes the shown views off without reporting a collapse, and the layer stays on the
// stage, empty. TearDown() destroys the object afterwards, so that order is exercised too.
TEST_F(MaxDesktop, DisposeDropsTheViewsAndSendsNothingMore) {
  setUpVideos();
  max->createBanner("banner", MaxAdViewPosition::BOTTOM_CENTER);
  max->showBanner("banner");
  max->createMRec("mrec");
  max->showMRec("mrec");
  got.clear();
  max->dispose();
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(layer()->numChildren(), 0);
  EXPECT_FALSE(max->usesStub());
}

}  // namespace
