/*
 * Drives MyHTTP against loopback peers that answer, stay silent or hang up, and checks both what
 * reaches the peer and what comes back to the caller. A test passes a reply function to _request,
 * then turns the runtime loop by hand until that function has put its record into the fixture's
 * replies. Time is counted in those turns, so the five-second limit is 120 turns of 1/24 s. Peers
 * get their handlers before start, and the replies vector is cleared or counted onwards between
 * requests.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/app/services.h"
#include "services/MyHTTP.h"
#include "support/http_peer.h"
#include "support/runtime_fixture.h"
#include "support/test_context.h"

namespace {

using testsupport::HttpPeer;

class MyHTTPTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // One value is drawn for each request, so a test can predict the cache buster of its first and
    // second request.
    rt->services().random = std::make_unique<rt::ScriptedRandom>(std::vector<double>{0.0, 0.99999});
  }

  // Turns the loop until `count` replies came (or a bound is reached); each turn is 1/24 s.
  void turnUntil(size_t count, int maxTurns = 600) {
    // The count is the total held in replies, not the number still to come, so a second wait
    // without a clear passes 2. Reaching the bound (600 turns, 25 s) fails nothing here; callers
    // assert the size themselves.
    for (int i = 0; i < maxTurns && replies.size() < count; ++i) rt->runTurn();
  }
  MyHTTP::ReplyFunc collect() {
    // The function captures the fixture, so the record outlives the call that delivered it: r is
    // copied into replies.
    return [this](const MyHTTPReply& r) { replies.push_back(r); };
  }
  static std::string base(const HttpPeer& peer) { return peer.url("/"); }

  // Lets the time-out test check that a save key never reaches the log.
  testing_support::CapturedLog log;
  std::vector<MyHTTPReply> replies;
};

TEST_F(MyHTTPTest, PostsTheFieldsWithTheCacheBusterAfterTheRightSeparator) {
  HttpPeer peer;
  peer.post(R"(/ikou_ver2/.*)", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("res_stat=ok", "text/plain");
  });
  peer.start();
  MyHTTP http(base(peer));

  ASSERT_TRUE(http._request("ikou_ver2/save_get.php", {{"savekey", "AB CD+&="}, {"app_id", "7"}}, collect()));
  turnUntil(1);
  // This path already ends in a question mark, unlike the first one, so the two requests cover
  // both separators.
  ASSERT_TRUE(http._request("ikou_ver2/get_savekey.php?", {{"app_id", "7"}}, collect()));
  turnUntil(2);

  ASSERT_EQ(replies.size(), 2u);
  auto seen = peer.requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].contentType, "application/x-www-form-urlencoded");
  // Pairs keep the order given and values are percent-encoded: the space becomes %20 rather than a
  // plus, and the plus, ampersand and equals sign become %2B, %26 and %3D, so they can't be taken
  // for form syntax.
  EXPECT_EQ(seen[0].body, "savekey=AB%20CD%2B%26%3D&app_id=7");
  const auto query = [](const testsupport::RecordedRequest& r, const char* name) {
    // A missing parameter reads as a dash, which fails the comparison instead of dereferencing the
    // end iterator.
    auto it = r.params.find(name);
    return it == r.params.end() ? std::string("-") : it->second;
  };
  // The random fraction 0 gives 1 and 0.99999 gives 10000; the time is the wall clock in ms.
  EXPECT_EQ(query(seen[0], "xram"), "1");
  EXPECT_EQ(query(seen[1], "xram"), "10000");
  EXPECT_EQ(query(seen[0], "xtime"), std::to_string(1767225600000));
  // After the existing question mark the next parameter is joined with an ampersand, not a second
  // question mark. Here url() gives the address of the latest request.
  EXPECT_NE(http.url().find("/ikou_ver2/get_savekey.php?&xram=10000&xtime="), std::string::npos) << http.url();
  EXPECT_EQ(seen[1].path, "/ikou_ver2/get_savekey.php");
}

TEST_F(MyHTTPTest, RepliesBecomeRecordsOfFormPairsOverTheStatus) {
  struct Case {
    const char* body;
    int status;
    std::vector<std::pair<std::string, std::string>> expect;
  };
  // The status pairs come first and the body's pairs are laid over them, so a body with as_stat=5
  // replaces the 1 of a completed request. Blank text, including the wide space U+3000, and text
  // that is no form add nothing. With status 500 the body is dropped, even a well-formed one.
  const std::vector<Case> cases = {
      {"res_stat=ok&savekey=AB%2BC&jsonStr=QQ%3D%3D", 200,
       {{"as_stat", "1"}, {"http_stat", "complete"}, {"res_stat", "ok"}, {"savekey", "AB+C"}, {"jsonStr", "QQ=="}}},
      {" \r\n\t\u3000 ", 200, {{"as_stat", "1"}, {"http_stat", "complete"}}},
      {"\n res_stat=ok \n", 200, {{"as_stat", "1"}, {"http_stat", "complete"}, {"res_stat", "ok"}}},
      {"res_stat=ok&as_stat=5", 200, {{"as_stat", "5"}, {"http_stat", "complete"}, {"res_stat", "ok"}}},
      {"<html>not a form</html>", 200, {{"as_stat", "1"}, {"http_stat", "complete"}}},
      {"res_stat=ok", 500, {{"as_stat", "9"}, {"http_stat", "error"}}},
  };
  // The handler reads this index by reference when a request arrives, so it may move on only after
  // that case's reply. It is declared before the peer in order to outlive it.
  size_t next = 0;
  HttpPeer peer;
  peer.post("/r", [&](const httplib::Request&, httplib::Response& res) {
    res.status = cases[next].status;
    res.set_content(cases[next].body, "text/plain");
  });
  peer.start();
  MyHTTP http(base(peer));
  for (; next < cases.size(); ++next) {
    replies.clear();
    ASSERT_TRUE(http._request("r", {}, collect()));
    turnUntil(1);
    ASSERT_EQ(replies.size(), 1u) << "case " << next;
    // The whole map is compared, so an unexpected extra field fails the case too.
    std::map<std::string, std::string> want(cases[next].expect.begin(), cases[next].expect.end());
    EXPECT_EQ(replies[0].fields, want) << "case " << next;
  }
  // Both records say res_stat=ok and differ only in as_stat, which shows that res_stat alone
  // doesn't make a success.
  const MyHTTPReply replaced{{{"as_stat", "5"}, {"res_stat", "ok"}}};
  const MyHTTPReply complete{{{"as_stat", "1"}, {"res_stat", "ok"}}};
  EXPECT_FALSE(replaced.succeeded());
  EXPECT_TRUE(complete.succeeded());
}

TEST_F(MyHTTPTest, OneRequestAtATimeAndExactlyOneReplyEach) {
  HttpPeer peer;
  peer.post("/r", [](const httplib::Request&, httplib::Response& res) { res.set_content("res_stat=ok", "text/plain"); });
  peer.start();
  MyHTTP http(base(peer));

  ASSERT_TRUE(http._request("r", {{"n", "1"}}, collect()));
  EXPECT_TRUE(http.is_setuzokuchu());
  // A refused call returns false and its reply function is dropped; the single reply and single
  // recorded request below confirm that it was neither sent nor queued.
  EXPECT_FALSE(http._request("r", {{"n", "2"}}, collect())) << "refused while busy";
  turnUntil(1);
  // 200 turns are about 8.3 s.
  frames(200);  // past the time-out: nothing more arrives
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].value("res_stat"), "ok");
  EXPECT_EQ(peer.requests().size(), 1u);
  EXPECT_FALSE(http.is_setuzokuchu());

  // A reply function may start the next request at once.
  ASSERT_TRUE(http._request("r", {}, [&](const MyHTTPReply& r) {
    replies.push_back(r);
    // This works only if the busy state is cleared before the reply function runs. With the
    // earlier reply still in the vector, the outer and inner ones bring the total to 3.
    EXPECT_TRUE(http._request("r", {}, collect()));
  }));
  turnUntil(3);
  EXPECT_EQ(replies.size(), 3u);
}

TEST_F(MyHTTPTest, NoReplyWithinFiveSecondsIsATimeoutAndEachRequestGetsItsOwnFiveSeconds) {
  testsupport::SilentPeer silent;
  MyHTTP http(silent.url("/"));
  ASSERT_TRUE(http._request("ikou_ver2/save_get.php", {{"savekey", "SECRETKY"}}, collect()));
  const double start = rt->clock().nowMs();
  while (replies.empty() && rt->clock().nowMs() - start < 6000) rt->runTurn();
  ASSERT_EQ(replies.size(), 1u);
  const double took = rt->clock().nowMs() - start;
  EXPECT_GE(took, 5000);
  // The limit is noticed on a turn of the loop, so the reply may come up to one turn late: 5000 +
  // 41.7 ms, plus 1 ms for rounding.
  EXPECT_LT(took, 5000 + 1000.0 / 24 + 1);
  EXPECT_EQ(replies[0].value("as_stat"), "8");
  EXPECT_EQ(replies[0].value("http_stat"), "timeout");
  EXPECT_FALSE(log.contains("SECRETKY"));

  frames(24);  // one second later a new request has the full five seconds again
  ASSERT_TRUE(http._request("r", {}, collect()));
  const double second = rt->clock().nowMs();
  // 4.9 * 24 is 117.6, cut to 117 turns or 4875 ms, just short of the limit. Time carried over
  // from the first request would end this one early.
  frames(static_cast<int>(4.9 * 24));
  EXPECT_EQ(replies.size(), 1u);
  while (replies.size() < 2 && rt->clock().nowMs() - second < 6000) rt->runTurn();
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(replies[1].value("as_stat"), "8");
  EXPECT_GE(rt->clock().nowMs() - second, 5000);
}

TEST_F(MyHTTPTest, FailedAndRefusedRequestsAreErrors) {
  testsupport::ClosingPeer closing;
  const std::vector<std::string> hosts = {
      "http://127.0.0.1:" + std::to_string(testsupport::unusedLoopbackPort()),  // refused connection
      closing.url(""),                                                          // closed without a reply
      "http://transfer.example.com",  // plain HTTP off the loopback: never sent
      "not a url at all",
  };
  for (const auto& host : hosts) {
    replies.clear();
    MyHTTP http(host);
    // The call is accepted even for a host that can't be reached or used; the failure arrives
    // through the reply function, as an ordinary record.
    ASSERT_TRUE(http._request("ikou_ver2/save_get.php", {}, collect())) << host;
    turnUntil(1);
    ASSERT_EQ(replies.size(), 1u) << host;
    EXPECT_EQ(replies[0].value("as_stat"), "9") << host;
    EXPECT_EQ(replies[0].value("http_stat"), "error") << host;
  }
  // A bare host gets https and a closing slash, while an explicit loopback http address keeps its
  // scheme, port and path.
  EXPECT_EQ(MyHTTP("app.example.com").getRootURL(), "https://app.example.com/");
  EXPECT_EQ(MyHTTP("http://127.0.0.1:8080/root").getRootURL(), "http://127.0.0.1:8080/root/");
}

TEST_F(MyHTTPTest, ATransportDestroyedMidRequestNeverCallsBack) {
  testsupport::SilentPeer silent;
  // Declared outside the block so that a late callback would still write to a living variable and
  // be caught.
  bool called = false;
  {
    MyHTTP http(silent.url("/"));
    ASSERT_TRUE(http._request("r", {}, [&](const MyHTTPReply&) { called = true; }));
    frames(3);
  }
  // 144 turns, or 6 s, go past the moment when the abandoned request would have timed out.
  frames(24 * 6);
  EXPECT_FALSE(called);
  // Destroying the MyHTTP must also take its request out of the shared HTTP service, not just
  // silence the callback.
  EXPECT_EQ(rt->services().http->pending(), 0u);
}

}  // namespace
