/*
 * Drives MyOptIn through its steps: the tracking prompt, the fetch of the advertising identifier
 * and, on iOS, the push registration. Fakes for tracking and notification hold the callbacks they
 * are given, so a test decides when the phone answers. They are put into the global
 * ServicePlatform before an opt-in is made, while the finished registration goes over HTTP to a
 * local peer. The saved pushFlg decides whether a later run registers again.
 */
#include <gtest/gtest.h>

#include "services/MyOptIn.h"
#include "services/ServicePlatform.h"
#include "services/ZxPushIOS.h"
#include "services_support.h"
#include "support/http_peer.h"
#include "support/test_context.h"

namespace {

using servicetest::DeviceTexts;
using servicetest::MemoryStore;

// The tracking service of a phone: answers when the test says.
class FakeTracking : public TrackingService {
 public:
  std::string version() const override { return "2.0.0"; }
  bool isSupported() const override { return true; }
  TrackingStatus status() const override { return status_; }
  // Keeps the callback without calling it; a second request would replace the first one's.
  void requestAuthorisation(std::function<void(TrackingStatus)> changed) override {
    ++prompts;
    changed_ = std::move(changed);
  }
  void getIdentifier(std::function<void(const std::string&, bool)> complete, std::function<void()> error) override {
    ++asks;
    complete_ = std::move(complete);
    error_ = std::move(error);
  }
  // The status changes before the callback runs, so code that reads status() inside it sees the
  // new value. The callback is moved out first, so a request made from within it can store a new
  // one. Needs an earlier requestAuthorisation(), as an empty function would throw.
  void answer(TrackingStatus s) {
    status_ = s;
    auto c = std::move(changed_);
    c(s);
  }
  // Call this or fail() only after getIdentifier(), which supplies the callbacks.
  void identifier(const std::string& id) { complete_(id, false); }
  void fail() { error_(); }

  TrackingStatus status_ = TrackingStatus::NotDetermined;
  int prompts = 0, asks = 0;

 private:
  std::function<void(TrackingStatus)> changed_;
  std::function<void(const std::string&, bool)> complete_;
  std::function<void()> error_;
};

class FakeNotifier : public RemoteNotifier {
 public:
  int supportedStyles() const override { return 7; }
  // The commented-out development entry stands before the real one, so a reader that ignores XML
  // comments would pick the wrong environment. The iOS test expects "production" to be sent.
  std::string appDescriptor() const override {
    return "<application>\n <iPhone>\n  <Entitlements>\n   <key>aps-environment</key>\n"
           "   <!--<string>development</string>-->\n   <string>production</string>\n"
           "  </Entitlements>\n </iPhone>\n</application>";
  }
  void subscribe(std::function<void(const std::string&)> token) override {
    ++subscriptions;
    token_ = std::move(token);
  }
  void token(const std::string& t) { token_(t); }
  int subscriptions = 0;

 private:
  std::function<void(const std::string&)> token_;
};

class OptIn : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ServicePlatform::current().tracking = tracking;
    ServicePlatform::current().remoteNotifier = notifier;
    peer.get("/APN/regist.php", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    peer.start();
  }
  // The platform table is global; left filled, it would hand these fakes to later tests.
  void TearDown() override {
    ServicePlatform::current() = {};
    GameTest::TearDown();
  }
  // Builds an opt-in on the fixture's store and peer, so what one run saves is visible to the
  // next.
  std::unique_ptr<MyOptIn> make() {
    return std::make_unique<MyOptIn>([this](const std::string& id) { ids.push_back(id); }, false, nullptr,
                                     MyOptIn::PushSettings{"zt-mirte", "1", peer.url("/")}, &store);
  }

  std::shared_ptr<FakeTracking> tracking = std::make_shared<FakeTracking>();
  std::shared_ptr<FakeNotifier> notifier = std::make_shared<FakeNotifier>();
  testsupport::HttpPeer peer;
  MemoryStore store;
  std::vector<std::string> ids;
  testing_support::CapturedLog log;
};

TEST_F(OptIn, TheDesktopCompletesOneSecondAfterTheCallWithTheDummyId) {
  DeviceTexts desktop("windows");
  auto o = make();
  int done = 0;
  o->call([&] { ++done; });
  // At 24 frames a second the delay ends on frame 24, so 23 frames must leave it open and one more
  // completes it.
  frames(23);
  EXPECT_FALSE(o->optInCompleted());
  frames(1);
  EXPECT_TRUE(o->optInCompleted());
  EXPECT_EQ(ids, std::vector<std::string>{"Dummy_IDFA"});
  EXPECT_EQ(done, 1);
  EXPECT_EQ(tracking->asks, 0);
  log.lines.clear();
  o->call([&] { ++done; });
  frames(30);
  EXPECT_TRUE(log.lines.empty()) << "the title left again: nothing, not even a log line";
  EXPECT_EQ(done, 1);
}

// The order is fixed: prompt, answer, identifier, completion, then one push subscription with
// pushFlg saved as "1". The flag is already stored before the token arrives.
TEST_F(OptIn, IosFirstRunPromptsThenRegistersForPushOnce) {
  DeviceTexts ios("ios");
  auto o = make();
  o->call();
  EXPECT_EQ(tracking->prompts, 1);
  EXPECT_EQ(tracking->asks, 0) << "the identifier waits for the answer";
  tracking->answer(TrackingStatus::Authorised);
  tracking->identifier("6D92078A-8246-4BA4-AE5B-76104861E7DC");
  EXPECT_TRUE(o->optInCompleted());
  EXPECT_EQ(ids, std::vector<std::string>{"6D92078A-8246-4BA4-AE5B-76104861E7DC"});
  EXPECT_EQ(notifier->subscriptions, 1);
  EXPECT_EQ(store.text("pushFlg"), "1");
  notifier->token("a1b2 c3&d4");
  // The token travels over a real connection, so frames are run until it is reported sent, 200 at
  // most. pushRegistration() is tested for null before use.
  for (int i = 0; i < 200 && !(o->pushRegistration() && o->pushRegistration()->tokenSent()); ++i) frames(1);
  auto seen = peer.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].params.find("registration_id")->second, "a1b2 c3&d4") << "percent-encoded on the way";
  EXPECT_EQ(seen[0].params.find("apn_div")->second, "production");
  EXPECT_EQ(seen[0].params.find("app_id")->second, "zt-mirte");
  EXPECT_FALSE(log.contains("6D92078A")) << "no identifier in the log";
  EXPECT_FALSE(log.contains("a1b2")) << "no token in the log";
}

// The status is settled, so no prompt is shown, and the stored flag suppresses the subscription. A
// failed identifier still completes the opt-in.
TEST_F(OptIn, IosLaterRunsNeitherPromptNorRegister) {
  DeviceTexts ios("ios");
  store.data["pushFlg"] = SaveValue("1");
  tracking->status_ = TrackingStatus::Denied;
  auto o = make();
  o->call();
  EXPECT_EQ(tracking->prompts, 0);
  tracking->fail();
  EXPECT_TRUE(o->optInCompleted());
  EXPECT_EQ(ids, std::vector<std::string>{""}) << "an identifier error gives \"\"";
  EXPECT_EQ(notifier->subscriptions, 0);
}

// There is no prompt and no subscription here, and the flag is left unwritten: only the identifier
// is waited for.
TEST_F(OptIn, AndroidFetchesTheIdentifierAndEndsThePushStepAtOnce) {
  DeviceTexts android("android");
  auto o = make();
  o->call();
  EXPECT_EQ(tracking->prompts, 0);
  EXPECT_FALSE(o->optInCompleted());
  tracking->identifier("38400000-8cf0-11bd-b23e-10b96e40000d");
  EXPECT_TRUE(o->optInCompleted());
  EXPECT_EQ(notifier->subscriptions, 0);
  EXPECT_EQ(store.text("pushFlg"), "<absent>");
}

// The minute counts from the accepted registration. The attempt at 59 seconds is ignored and does
// not restart the wait, so the one at 60 seconds subscribes.
TEST_F(OptIn, ARegistrationWithinAMinuteSubscribesOnce) {
  ZxPushIOS push("zt-mirte", "1", peer.url("/"), notifier);
  push._regist();
  rt->virtualClock()->jump(59000);
  push._regist();
  EXPECT_EQ(notifier->subscriptions, 1);
  rt->virtualClock()->jump(1000);
  push._regist();
  EXPECT_EQ(notifier->subscriptions, 2);
}

}  // namespace
