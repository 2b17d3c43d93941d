#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/services.h"
#include "platform/net/fake_http_client.h"
#include "services/ApiHelper.h"
#include "services/AppServer.h"
#include "support/standin_runtime.h"

namespace {

using standin::Fault;

class ApiHelperTest : public testsupport::StandinRuntimeTest {
 protected:
  void SetUp() override {
    StandinRuntimeTest::SetUp();
    // An attempt draws one value and makes its rnd number from it, times 1000 with the fraction
    // dropped: 0.1234 gives 123, 0.5 gives 500 and 0.999 gives 999.
    rt->services().random = std::make_unique<rt::ScriptedRandom>(std::vector<double>{0.1234, 0.5, 0.999});
    api.successHandler = [this](const std::string& reply) { replies.push_back(reply); };
    api.errorHandler = [this](const std::string& what, int status, int retries) {
      // The third part counts the retries made before this failure, so a first attempt that times
      // out reads "Timeout.|-1|0".
      errors.push_back(what + "|" + std::to_string(status) + "|" + std::to_string(retries));
    };
  }
  const std::string shinsei = "api_v1/get_shinsei.php";

  ApiHelper api{"TestApi"};
  std::vector<std::string> replies, errors;
};

TEST_F(ApiHelperTest, EachAttemptGetsItsOwnRndAfterTheRightSeparator) {
  api.setUrl(url(shinsei + "?app_id=191"), true, 10, 1);
  server->setFault("/api_v1/get_shinsei.php", Fault::Error500);
  api.sendRequest();
  EXPECT_NE(api.requestedUrl().find("get_shinsei.php?app_id=191&rnd=123"), std::string::npos) << api.requestedUrl();
  turnUntil([&] { return !errors.empty(); });
  server->setFault("/api_v1/get_shinsei.php", Fault::None);
  turnUntil([&] { return !replies.empty(); });
  EXPECT_NE(api.requestedUrl().find("&rnd=500"), std::string::npos) << "a retry draws anew";

  ApiHelper bare("Bare");
  // This address has no query, so rnd follows a question mark. Both requesters draw from the
  // runtime's one source, which is why the third scripted value turns up here.
  bare.setUrl(url("zt-friend"), true);
  bare.sendRequest();
  EXPECT_NE(bare.requestedUrl().find("/zt-friend?rnd=999"), std::string::npos) << bare.requestedUrl();
  bare.abortRequest();
}

TEST_F(ApiHelperTest, AnErrorStatusIsAFailedAttemptRetriedUntilAReplyCompletes) {
  // The version given here comes back in the final reply as sinsei_v_no=1.0.0.
  ApiHelperTest::startServer({.shinseiVersion = "1.0.0"});
  server->setFault("/api_v1/get_shinsei.php", Fault::Error500);
  api.setUrl(url(shinsei + "?app_id=191"), true, 10, 1);
  api.sendRequest();
  turnUntil([&] { return errors.size() == 2; });
  EXPECT_TRUE(replies.empty()) << "an error page is no reply";
  EXPECT_EQ(errors[0], "IOError: HTTP status 500|500|0");
  EXPECT_EQ(errors[1], "IOError: HTTP status 500|500|1");
  // A failure does not finish the request as long as another retry is due.
  EXPECT_FALSE(api.isFinished());
  EXPECT_TRUE(log.contains("[TestApi] <ERROR> error() @ IOError: HTTP status 500"));
  EXPECT_TRUE(log.contains("[TestApi] retryHandler() @ Retrying... (1)"));
  server->setFault("/api_v1/get_shinsei.php", Fault::None);
  turnUntil([&] { return !replies.empty(); });
  EXPECT_EQ(replies, std::vector<std::string>{"sinsei_v_no=1.0.0"});
  EXPECT_TRUE(api.isFinished());
  // The completed reply puts the count back to 0 after the two failures.
  EXPECT_EQ(api.retryCount(), 0);
  EXPECT_EQ(api.httpStatusCode(), 200);
  EXPECT_FALSE(log.contains("app_id=191")) << "no query value in the log";
}

TEST_F(ApiHelperTest, GarbageCompletesAndReachesTheOwnerAsReceived) {
  server->setFault("/tenjin/get_tenjin_stat.php", Fault::Garbage);
  api.setUrl(url("tenjin/get_tenjin_stat.php?app_id=191&os=2"));
  api.sendRequest();
  turnUntil([&] { return !replies.empty(); });
  // The bytes 0xff and 0xfe never occur in UTF-8, so finding them at the front shows that the body
  // is handed on without a check or conversion.
  EXPECT_EQ(replies[0].substr(0, 4), "\xff\xfe<%");
  EXPECT_TRUE(errors.empty());
}

TEST_F(ApiHelperTest, ATimedOutAttemptIsRetriedAndItsLateReplyCallsNothing) {
  server->setFault("/api_v1/get_max.php", Fault::Hold);
  api.setUrl(url("api_v1/get_max.php?app_id=191"), true, 1, 0.5);
  api.sendRequest();
  // Waiting until the server holds the request makes sure that the timeout hits an attempt that
  // really arrived.
  untilHeld(1);
  turnUntil([&] { return !errors.empty(); }, 40);
  // A timeout has no HTTP status, and the handler gets -1 in its place.
  EXPECT_EQ(errors[0], "Timeout.|-1|0");
  EXPECT_TRUE(log.contains("[TestApi] <ERROR> error() @ Timeout."));
  // The retry is held too; letting both go answers only the attempt that is still current.
  untilHeld(2);
  server->setFault("/api_v1/get_max.php", Fault::None);
  turnUntil([&] { return !replies.empty(); });
  // The extra turns give the released first reply time to arrive; a second entry in replies would
  // mean that it was still listened to.
  for (int i = 0; i < 30; ++i) rt->runTurn();
  EXPECT_EQ(replies.size(), 1u);
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(ApiHelperTest, TwoSendsInARowLeaveOnlyTheSecondAttempt) {
  auto fake = std::make_unique<rt::FakeHttpClient>();
  // The reference is taken before the client moves into the services, which own it from then on.
  rt::FakeHttpClient& http = *fake;
  rt->services().http = std::move(fake);
  api.setUrl("https://app.example/api_v1/get_max.php?app_id=1");
  api.sendRequest();
  api.sendRequest();
  ASSERT_EQ(http.sent().size(), 2u);
  EXPECT_FALSE(http.isOpen(http.sent()[0].id)) << "the first attempt is abandoned";
  EXPECT_FALSE(http.respond(http.sent()[0].id, rt::FakeHttpClient::completeWith("late")));
  http.respond(http.sent()[1].id, rt::FakeHttpClient::completeWith("ok"));
  rt->runFrames(3);
  EXPECT_EQ(replies, std::vector<std::string>{"ok"});
  EXPECT_TRUE(errors.empty());
  // A second send starts afresh and does not count as a retry.
  EXPECT_EQ(api.retryCount(), 0);
}

TEST_F(ApiHelperTest, AnAbortFromTheErrorHandlerStopsTheRetries) {
  server->setFault("/api_v1/get_max.php", Fault::Error500);
  api.errorHandler = [this](const std::string& what, int, int) {
    errors.push_back(what);
    // The abort comes while the failure is still being reported, and the 48 turns below leave time
    // for a retry to show itself.
    api.abortRequest();
  };
  api.setUrl(url("api_v1/get_max.php?app_id=191"), true, 10, 0.5);
  api.sendRequest();
  turnUntil([&] { return !errors.empty(); });
  for (int i = 0; i < 48; ++i) rt->runTurn();
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_FALSE(api.retryPending());
  EXPECT_TRUE(api.isFinished());
}

TEST_F(ApiHelperTest, RetryRequestWithRetryOffMakesOneMoreAttemptOnly) {
  server->setFault("/api_v1/get_max.php", Fault::Error500);
  api.setUrl(url("api_v1/get_max.php?app_id=191"), false, 10, 0.5);
  api.sendRequest();
  turnUntil([&] { return errors.size() == 1; });
  for (int i = 0; i < 30; ++i) rt->runTurn();
  EXPECT_EQ(errors.size(), 1u) << "retry off: no new attempt";
  // The new attempt is scheduled, not sent inside the call, and it counts as a retry: its failure
  // is reported with 1.
  api.retryRequest();
  EXPECT_TRUE(api.retryPending());
  turnUntil([&] { return errors.size() == 2; });
  for (int i = 0; i < 30; ++i) rt->runTurn();
  EXPECT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[1], "IOError: HTTP status 500|500|1");
}

TEST_F(ApiHelperTest, TheSuccessHandlerMayDisposeOfTheRequester) {
  auto owned = std::make_unique<ApiHelper>("Owned");
  int calls = 0;
  owned->successHandler = [&](const std::string&) {
    ++calls;
    // This destroys the requester, and its successHandler member with it, during its own callback.
    // ApiHelper must therefore not touch its members after the call, and the count goes up before
    // the reset because the captures may be gone afterwards.
    owned.reset();
  };
  owned->setUrl(url(shinsei + "?app_id=191"));
  owned->sendRequest();
  turnUntil([&] { return calls == 1; });
  EXPECT_FALSE(owned);
}

TEST_F(ApiHelperTest, WithoutAnAddressNothingIsSent) {
  api.sendRequest();
  EXPECT_TRUE(log.contains("[TestApi] <ERROR> sendRequest() @ URL が指定されていません。"));
  EXPECT_TRUE(api.isFinished());
}

}  // namespace

namespace {

TEST_F(ApiHelperTest, AppServerAddressesAreHttpsAndPlainHttpGoesOnlyToLoopback) {
  // A bare host gets https, while a base that names its scheme keeps it. The path may start with a
  // slash or not; the joined address has one slash either way.
  EXPECT_EQ((AppServer{"app.mirte-do.jp", 191}).url("/api_v1/get_max.php"), "https://app.mirte-do.jp/api_v1/get_max.php");
  EXPECT_EQ((AppServer{"http://127.0.0.1:8080", 191}).url("tenjin/x.php"), "http://127.0.0.1:8080/tenjin/x.php");
  api.setUrl("http://app.mirte-do.jp/api_v1/get_max.php?app_id=191", false);
  api.sendRequest();
  turnUntil([&] { return !errors.empty(); });
  // Only the first 14 characters are compared, the length of "SecurityError:", so the rest of the
  // message is free to change.
  EXPECT_EQ(errors[0].substr(0, 14), "SecurityError:");
  EXPECT_TRUE(replies.empty());
}

}  // namespace
