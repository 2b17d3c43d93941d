/*
 * Checks how events are queued, stored, sent one after another and retried. The tests keep one
 * store across several MyAnalytics objects, so destroying one and making the next acts as a
 * restart of the app. What was sent is read from the server's record of calls, and what still
 * waits from the queue or its stored text. Sending needs turns of the runtime, so a test can look
 * at the queue before anything has left it.
 */
#include <gtest/gtest.h>

#include "services/MyAnalytics.h"
#include "services_support.h"
#include "support/standin_runtime.h"

namespace {

using servicetest::DeviceTexts;
using servicetest::MemoryStore;
using standin::Fault;

const std::string kEventPath = "/api_v1/send_event_ver2.php";

class Analytics : public testsupport::StandinRuntimeTest {
 protected:
  // The constructor loads the stored queue, so a test has to fill the store before calling this.
  std::unique_ptr<MyAnalytics> make() { return std::make_unique<MyAnalytics>(false, servicetest::serverAt(server->baseUrl()), &store); }
  // Names in order of arrival. A call answered by the Error500 fault isn't recorded and doesn't
  // appear here.
  std::vector<std::string> sentNames() {
    std::vector<std::string> out;
    for (auto& call : server->calls().calls(kEventPath)) out.push_back(call.fields["prefix"]);
    return out;
  }
  void untilSent(size_t n) { turnUntil([&] { return sentNames().size() >= n; }); }
  // Used where nothing more should happen: it gives an unwanted send the chance to show up.
  void idle(int turns = 24) {
    for (int i = 0; i < turns; ++i) rt->runTurn();
  }

  DeviceTexts android{"android"};
  MemoryStore store;
};

TEST_F(Analytics, NamesAreNormalisedAndCheckedAndSentWithTheAppsFields) {
  store.data["event_user_kubun"] = SaveValue("1");
  store.data["install"] = SaveValue("1");
  store.data["install_date_label"] = SaveValue("2026-01-01");
  auto a = make();
  a->sendEvent("Stage_Clear_001");
  // Underscores become hyphens, but a space, an ampersand, an at sign or an empty name gets the
  // event refused.
  for (const char* bad : {"event 01", "event&01", "event@01", ""}) a->sendEvent(bad);
  EXPECT_TRUE(log.contains("[MyAnalytics] <WARNING> sendEvent() @ 使用不可の文字が含まれているためイベントのため送信しません。 Event: event&01"));
  // No turn has run yet, so the one good event is still waiting.
  EXPECT_EQ(a->waitingQueue().size(), 1u);
  untilSent(1);
  idle();
  ASSERT_EQ(sentNames(), std::vector<std::string>{"Stage-Clear-001"});
  auto call = server->calls().calls(kEventPath)[0];
  EXPECT_EQ(call.fields["app_id"], "191");
  EXPECT_EQ(call.fields["os"], "2");
  EXPECT_EQ(call.fields["v_no"], "1.0.0");
  EXPECT_EQ(call.fields["event_user_kubun"], "1");
  EXPECT_EQ(call.fields["install_date"], "2026-01-01");
  EXPECT_EQ(call.fields.count("rnd"), 1u);
}

TEST_F(Analytics, AUniqueEventGoesOutOncePerInstall) {
  auto a = make();
  a->sendEventUnique("StageClear-012");
  a->sendEventUnique("StageClear-012");
  untilSent(1);
  idle();
  EXPECT_EQ(sentNames().size(), 1u) << "the second copy is dropped at its turn";
  EXPECT_EQ(store.text(MyAnalytics::KEY_SENT_UNIQUE), "StageClear-012");
  a.reset();
  auto again = make();  // a restart
  again->sendEventUnique("StageClear-012");
  idle();
  EXPECT_EQ(sentNames().size(), 1u);
  // The event is queued again after the restart, then dropped at its turn because the store
  // already names it as sent.
  EXPECT_TRUE(again->waitingQueue().empty());
}

TEST_F(Analytics, APauseInFlightStoresTheQueueWhichTheNextStartLoads) {
  server->setFault(kEventPath, Fault::Hold);
  auto a = make();
  a->sendEventUnique("First-Run");
  a->sendEvent("AfterPart-007");
  untilHeld(1);
  a->onDeactivate();
  // Entries are joined by commas, with an asterisk before a unique one. The event in flight is
  // stored first, since no answer for it has come.
  EXPECT_EQ(store.text(MyAnalytics::KEY_WAITING), "*First-Run,AfterPart-007");
  server->setFault(kEventPath, Fault::None);
  // The held request reaches the stand-in when let go, after the client has given it up.
  untilRecorded(kEventPath, 1);
  a.reset();
  auto next = make();
  ASSERT_EQ(next->waitingQueue().size(), 2u);
  EXPECT_TRUE(next->waitingQueue()[0].isUnique);
  EXPECT_EQ(next->waitingQueue()[0].eventName, "First-Run");
  EXPECT_EQ(next->waitingQueue()[1].eventName, "AfterPart-007");
  untilSent(3);
  // The unique event arrives twice because its first sending was never confirmed to the client and
  // so wasn't marked as sent.
  EXPECT_EQ(sentNames(), (std::vector<std::string>{"First-Run", "First-Run", "AfterPart-007"}));
  idle();
  EXPECT_EQ(store.text(MyAnalytics::KEY_WAITING), "") << "stored as sent: the next start sends nothing again";
}

TEST_F(Analytics, TheQueueIsStoredWhenItChangesNotOnlyAtAPause) {
  server->setFault(kEventPath, Fault::Error500);
  auto a = make();
  a->sendEvent("Raised-Then-Killed");
  // Stored within sendEvent itself, before any turn, so a run that ends abruptly loses nothing.
  EXPECT_EQ(store.text(MyAnalytics::KEY_WAITING), "Raised-Then-Killed");
  a.reset();  // the run ends without a pause
  auto next = make();
  ASSERT_EQ(next->waitingQueue().size(), 1u);
}

TEST_F(Analytics, AStoredStageEntryLoadsWithItsFullName) {
  store.data[MyAnalytics::KEY_WAITING] = SaveValue("#F012C,T003B,*U-1,plain");
  auto a = make();
  ASSERT_EQ(a->waitingQueue().size(), 4u);
  const MyAnalyticsEvent& stage = a->waitingQueue()[0];
  EXPECT_TRUE(stage.isStageEvent);
  // The short name is spelled out by parts: F gives First, 012 stays, C gives Clear. The hash sign
  // marks a stage entry in the stored text and is no part of the short name.
  EXPECT_EQ(stage.eventName, "Stage-First-012-Clear");
  EXPECT_EQ(stage.shortName, "F012C");
  EXPECT_EQ(stage.toString(), "#F012C");
  EXPECT_EQ(MyAnalyticsEvent::fullNameOf("T003B"), "Stage-Total-003-Begin");
  EXPECT_EQ(a->waitingQueue()[2].toLogString(), "U-1(Unique)");
}

TEST_F(Analytics, AnEventWaitsBehindAFailingOne) {
  server->setFault(kEventPath, Fault::Error500);
  auto a = make();
  a->sendEvent("First-Event");
  a->sendEvent("Second-Event");
  // Waits for the first retry, with a limit of 1680 turns.
  turnUntil([&] { return log.contains("retryHandler() @ Retrying... (1)"); }, 24 * 70);
  EXPECT_TRUE(sentNames().empty());
  ASSERT_TRUE(a->currentSendingEvent());
  EXPECT_EQ(a->currentSendingEvent()->eventName, "First-Event");
  // The failing event has left the queue and is held as the current one, so just the second is
  // counted.
  EXPECT_EQ(a->waitingQueue().size(), 1u);
  server->setFault(kEventPath, Fault::None);
  turnUntil([&] { return sentNames().size() == 2; }, 24 * 70);
  EXPECT_EQ(sentNames(), (std::vector<std::string>{"First-Event", "Second-Event"}));
}

TEST_F(Analytics, TheDesktopCountsEveryEventAsSentAtOnce) {
  // Made after the fixture's android text and before the sender, so the sender sees a desktop.
  DeviceTexts desktop("windows");
  auto a = make();
  a->sendEventUnique("StageClear-001");
  a->sendEvent("AfterPart-001");
  idle(3);
  EXPECT_TRUE(a->waitingQueue().empty());
  // Counted as sent although no request went out, so the queue empties here as it does on a phone.
  EXPECT_EQ(store.text(MyAnalytics::KEY_SENT_UNIQUE), "StageClear-001");
  EXPECT_TRUE(log.contains("iOS または Android 環境ではないので実際には送信しません。"));
  EXPECT_TRUE(sentNames().empty());
}

}  // namespace
