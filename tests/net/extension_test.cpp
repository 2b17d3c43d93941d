/*
 * Runs an ExtensionBridge against FakeNative, a native side that answers a few function names and
 * reports status events. A test creates a context through the fixture's provider and calls
 * functions by name. Results come back at once as an optional ExtValue, but status events go into
 * a queue in the bridge and reach the listeners only when the test calls poll. The fixture shares
 * two things with the native: a flag that says whether it is alive, and a raw pointer to the
 * newest one. With these the tests check delivery order, changes made from inside a listener, and
 * when dispose really destroys the native.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/sys/extension.h"
#include "support/log_capture.h"

namespace {

using rt::ExtArgs;
using rt::ExtStatusEvent;
using rt::ExtValue;

// A small native side in the shape of an ad extension.
class FakeNative final : public rt::ExtensionNative {
 public:
  // The flag is set here and cleared in the destructor, so a test can see whether the native still
  // exists without touching it. A null pointer turns this tracking off.
  FakeNative(std::string contextType, rt::ExtensionEvents& events, bool* alive)
      : contextType_(std::move(contextType)), events_(events), alive_(alive) {
    if (alive_) *alive_ = true;
  }
  ~FakeNative() override {
    if (alive_) *alive_ = false;
  }

  // An empty optional means the function name is unknown, while a null ExtValue means the function
  // ran and has nothing to return. The tests depend on that difference.
  std::optional<ExtValue> call(std::string_view function, const ExtArgs& args) override {
    if (function == "ZNTMaxInitializeSdk") {
      events_.dispatchStatus("didInitializeSdk", "");
      return ExtValue();
    }
    if (function == "ZNTMaxLoadRewardedAd") {
      // One call sends two events, which lets tests check the order within a call and what happens
      // when a listener acts between them. at() throws on an empty argument list, so callers must
      // pass one value.
      events_.dispatchStatus("didLoad", "AdUnitID:" + args.at(0).asString());
      events_.dispatchStatus("didFailToLoad", "AdUnitID:other, ErrorCode:204");
      return ExtValue();
    }
    if (function == "Echo") return ExtValue(ExtValue::Array(args.begin(), args.end()));
    if (function == "ContextType") return ExtValue(contextType_);
    if (function == "Throw") throw std::runtime_error("native failure");
    if (function == "Reenter") {
      onReenter();
      // The flag is read after the callback, so the result tells whether the native outlived a
      // dispose made from inside its own call.
      return ExtValue(alive_ != nullptr && *alive_);
    }
    return std::nullopt;
  }

  // Runs in the middle of a Reenter call and does nothing until a test replaces it.
  std::function<void()> onReenter = [] {};

 private:
  std::string contextType_;
  rt::ExtensionEvents& events_;
  bool* alive_;
};

class ExtensionBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bridge.registerProvider("jp.zantoria.Max", "2.1.0",
                                        [this](std::string_view type, rt::ExtensionEvents& events) {
                                          auto native = std::make_unique<FakeNative>(std::string(type), events, &alive);
                                          // Ownership leaves with the returned pointer, so last
                                          // dangles once that native is destroyed, and the next
                                          // creation overwrites it.
                                          last = native.get();
                                          return native;
                                        }));
  }

  std::shared_ptr<rt::ExtensionContext> create() { return bridge.createContext("jp.zantoria.Max"); }

  rt::ExtensionBridge bridge;
  // Natives made by the fixture's provider share this flag, so it describes a single native only
  // in tests that create just one context.
  bool alive = false;
  FakeNative* last = nullptr;
};

TEST_F(ExtensionBridgeTest, ProvidersAreFoundByExtensionId) {
  testsupport::LogCapture log;
  EXPECT_EQ(bridge.createContext("jp.zantoria.Missing"), nullptr);
  EXPECT_EQ(bridge.extensionVersion("jp.zantoria.Missing"), std::nullopt);
  EXPECT_EQ(bridge.extensionVersion("jp.zantoria.Max"), "2.1.0");
  // A second registration under a taken id is refused and the first stays in force: the version
  // read below is still 2.1.0, not 9.
  EXPECT_FALSE(bridge.registerProvider("jp.zantoria.Max", "9", [](std::string_view, rt::ExtensionEvents&) {
    return std::unique_ptr<rt::ExtensionNative>();
  }));
  EXPECT_FALSE(bridge.registerProvider("empty", "1", nullptr));
  EXPECT_EQ(bridge.extensionVersion("jp.zantoria.Max"), "2.1.0");

  auto plain = create();
  auto typed = bridge.createContext("jp.zantoria.Max", "banner");
  ASSERT_TRUE(plain && typed);
  // Without a type argument the provider is handed an empty type.
  EXPECT_EQ(plain->call("ContextType"), ExtValue(""));
  EXPECT_EQ(typed->call("ContextType"), ExtValue("banner"));
  EXPECT_EQ(typed->extensionId(), "jp.zantoria.Max");
}

TEST_F(ExtensionBridgeTest, CallsCarryTypedValuesAndFailuresAreReturned) {
  auto context = create();
  ASSERT_TRUE(context);
  // One argument of each kind, with a null inside the nested array as well, so the echo shows that
  // nesting survives the trip.
  const ExtArgs args{true, 7, 2.5, "ミルテ堂", ExtValue::Array{1, ExtValue(), "x"}, nullptr};
  const auto echoed = context->call("Echo", args);
  ASSERT_TRUE(echoed);
  EXPECT_EQ(echoed->kind(), ExtValue::Kind::Array);
  const auto got = echoed->asArray();
  ASSERT_EQ(got.size(), args.size());
  EXPECT_EQ(got, args);
  EXPECT_TRUE(got[0].asBool());
  EXPECT_EQ(got[1].asInt(), 7);
  EXPECT_EQ(got[1].asDouble(), 7.0);
  EXPECT_EQ(got[2].asDouble(), 2.5);
  EXPECT_EQ(got[3].asString(), "ミルテ堂");
  EXPECT_TRUE(got[5].isNull());
  // Reading a value as an unrelated kind gives the fallback instead of failing: the string yields
  // -1, the integer 7 yields false. The integer read as a double above does convert, 7 to 7.0.
  EXPECT_EQ(got[3].asInt(-1), -1);
  EXPECT_FALSE(got[1].asBool());
  EXPECT_EQ(got[0].asString("none"), "none");

  testsupport::LogCapture log;
  EXPECT_EQ(context->call("ZNTMaxNoSuchFunction"), std::nullopt);
  // An exception from the native stops at the bridge. The caller gets the same empty result as for
  // an unknown function, and the log keeps the exception's text.
  EXPECT_EQ(context->call("Throw"), std::nullopt);
  EXPECT_TRUE(log.contains("ZNTMaxNoSuchFunction")) << log.all();
  EXPECT_TRUE(log.contains("native failure")) << log.all();
  // The context still works after the exception, and the null value it returns differs from
  // nullopt.
  EXPECT_EQ(context->call("ZNTMaxInitializeSdk", {false}), ExtValue());
}

TEST_F(ExtensionBridgeTest, StatusEventsWaitForPollAndKeepTheirOrder) {
  auto a = create();
  auto b = create();
  std::vector<std::string> seen;
  auto subA = a->addStatusListener([&](const ExtStatusEvent& e) { seen.push_back("a " + e.code + " " + e.level); });
  auto subB = b->addStatusListener([&](const ExtStatusEvent& e) { seen.push_back("b " + e.code + " " + e.level); });

  a->call("ZNTMaxLoadRewardedAd", {"unit-1"});
  b->call("ZNTMaxInitializeSdk", {false});
  EXPECT_TRUE(seen.empty());
  // Two events from a and one from b, none of them delivered yet.
  EXPECT_EQ(bridge.queuedEvents(), 3u);

  bridge.poll();
  // The queue is shared by both contexts, yet each event reaches just the listener of its own
  // context. The last entry ends in a space because its level is empty.
  EXPECT_EQ(seen, (std::vector<std::string>{"a didLoad AdUnitID:unit-1",
                                            "a didFailToLoad AdUnitID:other, ErrorCode:204", "b didInitializeSdk "}));
  bridge.poll();
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(ExtensionBridgeTest, ListenersMayChangeListenersWhileEventsAreDelivered) {
  auto context = create();
  std::vector<std::string> seen;
  // Declared before the first listener, whose lambda resets it by reference, and filled only
  // afterwards.
  rt::ExtensionContext::Subscription second;
  auto first = context->addStatusListener([&](const ExtStatusEvent& e) {
    seen.push_back("first " + e.code);
    second.reset();                              // removed before its turn: not called
    if (e.code == "didLoad") context->call("ZNTMaxInitializeSdk");  // delivered at the next poll
  });
  second = context->addStatusListener([&](const ExtStatusEvent& e) { seen.push_back("second " + e.code); });

  context->call("ZNTMaxLoadRewardedAd", {"u"});
  bridge.poll();
  EXPECT_EQ(seen, (std::vector<std::string>{"first didLoad", "first didFailToLoad"}));
  bridge.poll();
  EXPECT_EQ(seen.back(), "first didInitializeSdk");

  first.reset();
  context->call("ZNTMaxInitializeSdk");
  bridge.poll();
  // Still three: two from the load and one from the second poll. With both subscriptions reset,
  // the last event reaches nobody.
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(ExtensionBridgeTest, DisposeReleasesTheNativeAndDropsEvents) {
  auto context = create();
  int events = 0;
  auto sub = context->addStatusListener([&](const ExtStatusEvent&) {
    ++events;
    context->dispose();  // the second event of this call is not delivered
  });
  context->call("ZNTMaxLoadRewardedAd", {"u"});
  context->call("ZNTMaxInitializeSdk");
  EXPECT_TRUE(alive);
  bridge.poll();
  // Three events were queued, two by the load and one by the initialisation. Disposing in the
  // first drops the other two.
  EXPECT_EQ(events, 1);
  EXPECT_TRUE(context->disposed());
  EXPECT_FALSE(alive);

  testsupport::LogCapture log;
  EXPECT_EQ(context->call("ZNTMaxInitializeSdk"), std::nullopt);
  bridge.poll();
  EXPECT_EQ(events, 1);
  sub.reset();  // after dispose: harmless
}

TEST_F(ExtensionBridgeTest, DisposeDuringACallWaitsForTheCallToReturn) {
  auto context = create();
  last->onReenter = [&] { context->dispose(); };
  EXPECT_EQ(context->call("Reenter"), ExtValue(true));  // the native was still alive inside its call
  EXPECT_FALSE(alive);
}

TEST_F(ExtensionBridgeTest, EventsOfADroppedContextAreDiscarded) {
  int events = 0;
  {
    auto context = create();
    auto sub = context->addStatusListener([&](const ExtStatusEvent&) { ++events; });
    context->call("ZNTMaxInitializeSdk");
    // The subscription ends while the context still exists and its event is still queued.
    sub = {};
  }
  // The local pointer was the last owner, so leaving the block destroyed the native along with the
  // context.
  EXPECT_FALSE(alive);
  bridge.poll();
  EXPECT_EQ(events, 0);
  EXPECT_EQ(bridge.queuedEvents(), 0u);
}

TEST(ExtensionBridge, FailedCreationGivesNoContext) {
  testsupport::LogCapture log;
  rt::ExtensionBridge bridge;
  // A provider can fail by returning null or by throwing. Both must end in a null context, with
  // the exception's text in the log.
  bridge.registerProvider("null", "1", [](std::string_view, rt::ExtensionEvents&) {
    return std::unique_ptr<rt::ExtensionNative>();
  });
  bridge.registerProvider("throws", "1",
                          [](std::string_view, rt::ExtensionEvents&) -> std::unique_ptr<rt::ExtensionNative> {
                            throw std::runtime_error("no device");
                          });
  EXPECT_EQ(bridge.createContext("null"), nullptr);
  EXPECT_EQ(bridge.createContext("throws"), nullptr);
  EXPECT_TRUE(log.contains("no device"));
}

}  // namespace
