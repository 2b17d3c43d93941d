/*
 * Checks which ping MyDB sends at a start of the app and what it stores afterwards. Each call of
 * start() builds a fresh runtime and ping object over the same store, so only the saved labels
 * carry over from one run to the next. Without a saved install mark it sends mode ini; later, when
 * the day differs from the saved one, mode act. The store changes after a good reply, so a failed
 * ping is sent again at the next start.
 */
#include <gtest/gtest.h>

#include "platform/app/runtime.h"
#include "services/MyDB.h"
#include "services_support.h"
#include "support/http_peer.h"
#include "support/standin_runtime.h"

namespace {

using servicetest::MemoryStore;
using standin::Fault;

constexpr int64_t kDay = 24LL * 3600 * 1000;
constexpr int64_t kDay1 = 1767268800000;  // 2026-01-01 12:00 UTC

class InstallPing : public testsupport::StandinRuntimeTest {
 protected:
  void SetUp() override {
    // The day labels depend on the time zone, and fixing it makes them the same on any machine.
    servicetest::useUtc();
    StandinRuntimeTest::SetUp();
  }
  // A start-up of the app at the wall time: a fresh runtime and ping object over the same store.
  MyDB& start(int64_t wallMs, const std::string& base = "") {
    // The ping object goes before the runtime it was working with.
    db.reset();
    rt.reset();
    rt::RuntimeOptions o;
    o.headless = true;
    o.startWallMs = wallMs;
    rt = std::make_unique<rt::Runtime>(o);
    context->runtime = rt.get();  // the services reach the runtime through the context
    db = std::make_unique<MyDB>();
    db->_install(&store, servicetest::serverAt(base.empty() ? server->baseUrl() : base));
    return *db;
  }
  // install_chu falls to 0 when a ping ends, whether it worked or not. With nothing due it stays
  // at 1, so runs without a ping must not wait here.
  void settle() { turnUntil([&] { return db->install_chu() == 0; }); }
  std::vector<standin::RecordedCall> pings() { return server->calls().calls("/install/mirte_install.php"); }
  void TearDown() override {
    db.reset();
    StandinRuntimeTest::TearDown();
  }

  MemoryStore store;
  std::unique_ptr<MyDB> db;
};

TEST_F(InstallPing, OfflineTheInstallPingIsSentAgainAtTheNextStart) {
  start(kDay1, "http://127.0.0.1:" + std::to_string(testsupport::unusedLoopbackPort()) + "/");
  settle();
  // The failed ping left no mark, and that makes the next start send it again.
  EXPECT_EQ(store.text("install"), "<absent>");
  start(kDay1 + 1000);
  settle();
  ASSERT_EQ(pings().size(), 1u);
  EXPECT_EQ(pings()[0].fields["mode"], "ini");
  EXPECT_EQ(pings()[0].fields["app_id"], "191");
  EXPECT_EQ(pings()[0].fields["os"], "2");
  EXPECT_EQ(pings()[0].fields.count("install_date"), 0u);
  EXPECT_EQ(store.text("install"), "1");
}

TEST_F(InstallPing, OneInstallPingThenOneActivityPingADay) {
  start(kDay1);
  settle();
  EXPECT_EQ(store.text("install_date_label"), "2026-01-01");
  EXPECT_EQ(store.text("active_label"), "2026-01-01");
  start(kDay1 + 3600 * 1000);
  EXPECT_EQ(db->install_chu(), 1) << "nothing due: it stays 1 for the run";
  turnUntil([] { return true; });
  EXPECT_EQ(pings().size(), 1u) << "nothing more that day";

  start(kDay1 + kDay);
  settle();
  ASSERT_EQ(pings().size(), 2u);
  EXPECT_EQ(pings()[1].fields["mode"], "act");
  // The activity ping carries the stored install date, which the first ping could not have yet.
  EXPECT_EQ(pings()[1].fields["install_date"], "2026-01-01");
  EXPECT_EQ(store.text("install_date_label"), "2026-01-01");
  EXPECT_EQ(store.text("active_label"), "2026-01-02");
  start(kDay1 + kDay + 1000);
  EXPECT_EQ(pings().size(), 2u);

  // A day counts as new when it differs from the saved label, not just when it is later: three
  // days back from 2026-01-01 gives 2025-12-29, and a ping is sent.
  start(kDay1 - 3 * kDay);  // the device's clock set back
  settle();
  ASSERT_EQ(pings().size(), 3u);
  EXPECT_EQ(pings()[2].fields["mode"], "act");
  EXPECT_EQ(store.text("active_label"), "2025-12-29");
}

TEST_F(InstallPing, WithoutAnInstallDateNothingIsSent) {
  // The app counts as installed but has no date label, so neither kind of ping is sent.
  store.data["install"] = SaveValue("1");  // as read back after a restart
  start(kDay1);
  EXPECT_EQ(db->install_chu(), 1);
  for (int i = 0; i < 24; ++i) rt->runTurn();
  EXPECT_TRUE(pings().empty());
}

TEST_F(InstallPing, AnErrorPageIsNoPing) {
  server->setFault("/install/mirte_install.php", Fault::Error500);
  start(kDay1);
  // The error page ends the ping, but its labels stay absent.
  settle();
  EXPECT_EQ(store.text("install"), "<absent>");
  EXPECT_EQ(store.text("active_label"), "<absent>");
  server->setFault("/install/mirte_install.php", Fault::None);
  start(kDay1 + 1000);
  settle();
  EXPECT_EQ(pings().at(0).fields["mode"], "ini");
  EXPECT_EQ(store.text("install"), "1");
}

TEST_F(InstallPing, AReplyAfterTheThirtySecondAbortChangesNothing) {
  server->setFault("/install/mirte_install.php", Fault::Hold);
  start(kDay1);
  // The request must have reached the server before the clock jumps, so that there is a reply left
  // to come late.
  untilHeld(1);
  rt->virtualClock()->jump(MyDB::kTimeoutMs);
  rt->runTurn();
  EXPECT_EQ(db->install_chu(), 0) << "aborted";
  // This releases the held reply, which now finds its request given up and must not mark the app
  // as installed.
  server->setFault("/install/mirte_install.php", Fault::None);
  for (int i = 0; i < 24; ++i) rt->runTurn();
  EXPECT_EQ(store.text("install"), "<absent>");
}

}  // namespace
