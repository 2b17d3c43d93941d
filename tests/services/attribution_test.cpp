/*
 * Drives MyTenjin with a recorded extension. Constructing it on a phone starts the extension with
 * the key and asks the server for the switch; a connection is made once the switch is on and the
 * identifier has been given, in either order. The store is shared by the objects a test makes, so
 * a new object stands for a later start of the app, and the iOS conversion values depend on the
 * first start time kept there. On the desktop the extension is not called.
 */
#include <gtest/gtest.h>

#include "platform/app/services.h"
#include "services/MyTenjin.h"
#include "services/TenjinExtension.h"
#include "services_support.h"
#include "support/standin_runtime.h"

namespace {

using servicetest::DeviceTexts;
using servicetest::MemoryStore;

constexpr int64_t kHour = 3600 * 1000;
const std::string kKey = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";

class Attribution : public testsupport::StandinRuntimeTest {
 protected:
  void SetUp() override {
    StandinRuntimeTest::SetUp();
    calls = servicetest::installFakeTenjin(*rt->services().extensions);
  }
  std::unique_ptr<MyTenjin> make() {
    return std::make_unique<MyTenjin>(false, servicetest::serverAt(server->baseUrl()), &store, kKey);
  }
  // Until the switch reply has been read (it turned attribution on, or logged why not).
  void untilSwitch(const MyTenjin& t) {
    turnUntil([&] { return t.isEnabled() || log.contains("apiSuccessHandler() @"); });
  }

  MemoryStore store;
  std::shared_ptr<servicetest::TenjinCalls> calls;
};

TEST_F(Attribution, StartsTheExtensionWithTheKeyAndTheStoreTypeNeverLoggingTheKey) {
  DeviceTexts android("android");
  auto t = make();
  // The indexes below need two calls, and further ones may follow them.
  ASSERT_GE(calls->calls.size(), 2u);
  EXPECT_EQ(calls->calls[0].function, "ZNTTenjinInitialize");
  EXPECT_EQ(calls->calls[0].args, rt::ExtArgs{rt::ExtValue(kKey)});
  EXPECT_EQ(calls->calls[1].function, "ZNTTenjinSetAppStoreType");
  EXPECT_EQ(calls->calls[1].args, rt::ExtArgs{rt::ExtValue("googleplay")});
  EXPECT_TRUE(log.contains("[MyTenjin] Ver.1.4.2.0, Extension: 1.0.3"));
  EXPECT_FALSE(log.contains(kKey));
}

TEST_F(Attribution, ConnectsOnceWhicheverOfTheSwitchAndTheIdentifierComesSecond) {
  DeviceTexts android("android");
  {
    auto t = make();
    // The identifier comes first here, so this attempt to connect is skipped and the switch reply
    // makes the connection.
    t->setIDFA("id");
    EXPECT_TRUE(log.contains("connect() @ セットアップが完了していないのでスキップ。"));
    untilSwitch(*t);
    EXPECT_TRUE(t->isConnected());
  }
  // Lines left from the first run would end untilSwitch at once in the second.
  log.lines.clear();
  {
    auto t = make();
    untilSwitch(*t);
    EXPECT_TRUE(log.contains("connect() @ IDFA を取得できていないのでスキップ。"));
    EXPECT_FALSE(t->isConnected());
    t->setIDFA("id");
    // A repeated identifier must not connect again; the count of 2 below is one for each of the
    // two objects.
    t->setIDFA("id");
    EXPECT_TRUE(t->isConnected());
  }
  EXPECT_EQ(calls->count("ZNTTenjinConnect"), 2) << "once per run";
  EXPECT_EQ(calls->calls.back().args, rt::ExtArgs{});
}

TEST_F(Attribution, TheSwitchRepliesTrimmed) {
  DeviceTexts android("android");
  struct Case {
    std::string reply;
    bool on;
  };
  // The reply is trimmed before it is compared, so " 1\n" is on and "0\r\n" is off, and an empty
  // reply also means off.
  for (const Case& c : {Case{"", false}, Case{"0", false}, Case{"0\r\n", false}, Case{"1", true}, Case{" 1\n", true}}) {
    startServer({.tenjinStat = c.reply});
    log.lines.clear();
    auto t = make();
    // With the identifier given beforehand, isConnected follows the switch alone.
    t->setIDFA("");
    untilSwitch(*t);
    EXPECT_EQ(t->isEnabled(), c.on) << "reply '" << c.reply << "'";
    EXPECT_EQ(t->isConnected(), c.on) << "reply '" << c.reply << "'";
  }
}

TEST_F(Attribution, AnErrorPageIsRetriedNotTakenAsTheSwitch) {
  DeviceTexts android("android");
  // The fault is set before make(), because the constructor already sends the request.
  server->setFault("/tenjin/get_tenjin_stat.php", standin::Fault::Error500);
  auto t = make();
  t->setIDFA("");
  turnUntil([&] { return log.contains("error() @ IOError: HTTP status 500"); });
  EXPECT_FALSE(t->isEnabled());
  server->setFault("/tenjin/get_tenjin_stat.php", standin::Fault::None);
  // Fifteen seconds of turns cover the wait before the retry.
  turnUntil([&] { return t->isConnected(); }, 24 * 15);
}

TEST_F(Attribution, IosConversionValuesInTheFirstDayOnly) {
  DeviceTexts ios("ios");
  const int64_t first = rt->virtualClock()->wallMs();
  std::vector<int> values;
  // Five starts, counted from the first one, yield just the three values 1, 2 and 3; registration
  // happens at the first start alone.
  for (int64_t at : {int64_t{0}, 3 * kHour, 23 * kHour, 25 * kHour, 30 * 24 * kHour}) {
    calls->calls.clear();
    // jump takes a distance, so the time already reached is taken off. This way the start falls
    // exactly at first + at, even if the clock has moved on since the last one.
    rt->virtualClock()->jump(static_cast<double>(first + at - rt->virtualClock()->wallMs()));
    auto t = make();
    t->registerAppForAdNetworkAttribution();
    EXPECT_EQ(calls->count("ZNTTenjinRegisterAppForAdNetworkAttribution"), at == 0 ? 1 : 0) << at;
    for (auto& c : calls->calls)
      if (c.function == "ZNTTenjinUpdateConversionValue") {
        ASSERT_EQ(c.args.size(), 1u);
        // The value has to cross to the extension as an integer, not as a number of another kind.
        EXPECT_EQ(c.args[0].kind(), rt::ExtValue::Kind::Int);
        values.push_back(c.args[0].asInt());
      }
  }
  EXPECT_EQ(values, (std::vector<int>{1, 2, 3}));
  // The later starts leave the stored first time as it was; if one overwrote it, the elapsed time
  // would begin again from 0.
  EXPECT_EQ(static_cast<int64_t>(store.data["tenjinFirstTime"].toNumber()), first);
  EXPECT_EQ(store.flushes, 0) << "written without a flush";
}

TEST_F(Attribution, AndroidAndTheDesktopNeverRegister) {
  {
    DeviceTexts android("android");
    auto t = make();
    t->registerAppForAdNetworkAttribution();
  }
  EXPECT_EQ(calls->count("ZNTTenjinRegisterAppForAdNetworkAttribution"), 0);
  EXPECT_EQ(calls->count("ZNTTenjinUpdateConversionValue"), 0);
  // The Android texts went out of scope with the block above, so the two systems do not overlap.
  DeviceTexts desktop("windows");
  calls->calls.clear();
  auto t = make();
  t->registerAppForAdNetworkAttribution();
  t->setIDFA("Dummy_IDFA");
  // A second of turns gives a connection or a late call the chance to appear before the list is
  // checked.
  for (int i = 0; i < 24; ++i) rt->runTurn();
  EXPECT_TRUE(calls->calls.empty());
  EXPECT_TRUE(log.contains("[MyTenjin] この端末はサポートされていません。"));
  EXPECT_FALSE(t->isConnected());
}

}  // namespace
