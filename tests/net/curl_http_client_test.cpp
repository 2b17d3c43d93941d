/*
 * Runs the libcurl client against local peers that answer, stay silent, drop the connection or
 * present a self-signed certificate, and also without a usable library. Starting a request never
 * calls back; results arrive inside poll, so the tests pump poll and then read what Results
 * collected. Timeouts follow a clock that the tests move by hand, which lets a long deadline pass
 * without waiting. Other tests cover refused URLs, aborts and what may reach the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/curl_http_client.h"
#include "platform/net/curl_library.h"
#include "support/http_peer.h"
#include "support/log_capture.h"
#include "support/manual_clock.h"

namespace {

using rt::HttpOutcome;
using rt::HttpResult;
using testsupport::HttpPeer;

constexpr double kLongTimeoutMs = 60000;  // the manual clock never reaches it unless a test moves it

struct Results {
  std::vector<HttpResult> got;
  rt::HttpCallback callback() {
    // The callback keeps a pointer to this object, so a Results must stay in place until its
    // requests are delivered or the client is gone.
    return [this](const HttpResult& r) { got.push_back(r); };
  }
};

class CurlHttpClientTest : public ::testing::Test {
 protected:
  // Turns of a headless loop: a few ms of real wait for network activity per turn, no sleeping.
  void pollUntil(const Results& r, std::size_t count, int maxTurns = 4000) {
    // The turn limit makes a stuck request fail the test instead of hanging it: 4000 turns of up
    // to 5 ms are about 20 seconds.
    for (int i = 0; i < maxTurns && r.got.size() < count; ++i) client.poll(5);
    ASSERT_EQ(r.got.size(), count);
  }
  HttpResult roundTrip(rt::HttpRequest request) {
    Results r;
    client.send(std::move(request), r.callback());
    pollUntil(r, 1);
    // A failed ASSERT in pollUntil returns from that helper alone, so the list can still be empty
    // here and front() would be undefined.
    return r.got.empty() ? HttpResult{} : r.got.front();
  }

  // Declared before the client that is built on it, so it is destroyed after it.
  testsupport::ManualClock clock;
  rt::CurlHttpClient client{clock};
};

TEST_F(CurlHttpClientTest, PostSendsPercentEncodedFormFields) {
  HttpPeer peer;
  peer.post("/ikou_ver2/save_json.php", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content("res_stat=ok&savekey=" + req.get_param_value("savekey"), "text/plain");
  });
  peer.start();

  // The values cover multi-byte UTF-8, Base64 characters, form separators and an empty value. An
  // unescaped "+" would be read back as a space and an unescaped "&" would split the field.
  const rt::FormFields fields{{"savekey", "ミルテ堂"}, {"jsonStr", "QUJD+/=="}, {"odd", "a&b=c d?#%"}, {"e", ""}};
  const HttpResult r = roundTrip({rt::HttpMethod::Post, peer.url("/ikou_ver2/save_json.php?xram=7"), fields,
                                  kLongTimeoutMs});

  EXPECT_EQ(r.outcome, HttpOutcome::Complete);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "res_stat=ok&savekey=ミルテ堂");
  const auto seen = peer.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].contentType, "application/x-www-form-urlencoded");
  // Escaping works byte by byte, so one kana becomes three escapes. A space is sent as %20, and
  // the empty field keeps its "e=".
  EXPECT_EQ(seen[0].body,
            "savekey=%E3%83%9F%E3%83%AB%E3%83%86%E5%A0%82&jsonStr=QUJD%2B%2F%3D%3D&odd=a%26b%3Dc%20d%3F%23%25&e=");
  for (const auto& [name, value] : fields) EXPECT_EQ(seen[0].params.find(name)->second, value) << name;
  // The query already in the URL stays there and is not moved into the body.
  EXPECT_EQ(seen[0].params.find("xram")->second, "7");
}

TEST_F(CurlHttpClientTest, GetPutsFieldsIntoTheQuery) {
  HttpPeer peer;
  peer.get("/api_v1/get_max.php", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("ids", "text/plain");
  });
  peer.start();

  // The URL already has a query, so the fields have to be appended to it. The "&" inside the last
  // value must arrive as data, not as a separator.
  const HttpResult r = roundTrip({rt::HttpMethod::Get, peer.url("/api_v1/get_max.php?app_id=12"),
                                  {{"rnd", "5"}, {"q", "黒猫 & co"}}, kLongTimeoutMs});

  EXPECT_EQ(r.outcome, HttpOutcome::Complete);
  EXPECT_EQ(r.body, "ids");
  const auto seen = peer.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].params.find("app_id")->second, "12");
  EXPECT_EQ(seen[0].params.find("rnd")->second, "5");
  EXPECT_EQ(seen[0].params.find("q")->second, "黒猫 & co");
}

TEST_F(CurlHttpClientTest, StatusOutsideTwoHundredsIsAFailure) {
  HttpPeer peer;
  peer.get("/status/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
    // The peer answers with whatever status the path names, so one handler serves the whole table.
    res.status = std::stoi(req.matches[1]);
    if (res.status == 301) res.set_header("Location", "/moved");
    // A 204 reply has no body by definition.
    if (res.status != 204) res.set_content("reply " + std::string(req.matches[1]), "text/plain");
  });
  peer.get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_content("moved", "text/plain"); });
  peer.start();

  struct Case {
    int status;
    HttpOutcome outcome;
    const char* body;
  } cases[] = {
      {200, HttpOutcome::Complete, "reply 200"},
      {204, HttpOutcome::Complete, ""},
      {500, HttpOutcome::HttpError, "reply 500"},
      {404, HttpOutcome::HttpError, "reply 404"},
      {301, HttpOutcome::HttpError, "reply 301"},  // redirects are not followed
  };
  for (const auto& c : cases) {
    const HttpResult r =
        roundTrip({rt::HttpMethod::Get, peer.url("/status/" + std::to_string(c.status)), {}, kLongTimeoutMs});
    EXPECT_EQ(r.outcome, c.outcome) << c.status;
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.body, c.body) << c.status;
  }
  // The 301 reply did carry a Location header, so this shows that the client left it alone.
  for (const auto& seen : peer.requests()) EXPECT_NE(seen.path, "/moved");
}

TEST_F(CurlHttpClientTest, SilentPeerTimesOutOnTheInjectedClock) {
  testsupport::SilentPeer peer;
  Results r;
  clock.set(1000);
  // Sent at 1000 with a limit of 5000, the request is due at 6000: still pending at 5999, timed
  // out at 6000.
  client.post(peer.url("/ikou_ver2/get_savekey.php"), {{"app_id", "1"}}, 5000, r.callback());

  // Real time passes in these polls while the manual clock stands still, and that must not count
  // towards the timeout.
  for (int i = 0; i < 20; ++i) client.poll(1);
  clock.set(5999);
  client.poll(1);
  EXPECT_TRUE(r.got.empty());
  EXPECT_EQ(client.pending(), 1u);

  clock.set(6000);
  client.poll(0);
  ASSERT_EQ(r.got.size(), 1u);
  EXPECT_EQ(r.got[0].outcome, HttpOutcome::Timeout);
  // No reply came, so there is no status to report.
  EXPECT_EQ(r.got[0].status, 0);
  EXPECT_EQ(client.pending(), 0u);

  // Later polls must not deliver the finished request again.
  clock.advance(100000);
  client.poll(1);
  EXPECT_EQ(r.got.size(), 1u);
}

TEST_F(CurlHttpClientTest, DroppedAndRefusedConnectionsAreNetworkErrors) {
  testsupport::ClosingPeer closing;
  // The first peer takes the connection and drops it; on the second port nobody listens. Both must
  // end the same way.
  const std::string urls[] = {
      closing.url("/install/mirte_install.php"),
      "http://127.0.0.1:" + std::to_string(testsupport::unusedLoopbackPort()) + "/",
  };
  for (const auto& url : urls) {
    const HttpResult r = roundTrip({rt::HttpMethod::Post, url, {{"mode", "ini"}}, kLongTimeoutMs});
    EXPECT_EQ(r.outcome, HttpOutcome::NetworkError) << url;
    EXPECT_FALSE(r.error.empty());
  }
  // Proves that the first URL really reached its peer.
  EXPECT_GE(closing.accepted(), 1);
}

TEST_F(CurlHttpClientTest, SelfSignedCertificateIsRejected) {
  testsupport::TlsPeer peer;
  peer.get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
  peer.start();

  const HttpResult r = roundTrip({rt::HttpMethod::Get, peer.url("/"), {}, kLongTimeoutMs});

  EXPECT_EQ(r.outcome, HttpOutcome::NetworkError);
  // The handshake fails before any HTTP is sent, so the peer never sees the request.
  EXPECT_TRUE(peer.requests().empty());
}

TEST_F(CurlHttpClientTest, AbortIsDeliveredOnceAtTheNextPoll) {
  testsupport::SilentPeer peer;
  Results r;
  const auto id = client.get(peer.url("/"), kLongTimeoutMs, r.callback());
  // Gets the transfer going, so the abort hits a running request and not just a queued one.
  client.poll(1);

  EXPECT_TRUE(client.abort(id));
  EXPECT_TRUE(r.got.empty());  // never inside abort
  EXPECT_TRUE(client.abort(id));  // still undelivered
  client.poll(0);
  ASSERT_EQ(r.got.size(), 1u);
  EXPECT_EQ(r.got[0].outcome, HttpOutcome::Aborted);
  // Once delivered, the id is as unknown as 9999, which was never handed out.
  EXPECT_FALSE(client.abort(id));
  EXPECT_FALSE(client.abort(9999));
  // Moves past the original deadline: an aborted request must not time out as well.
  clock.advance(kLongTimeoutMs * 2);
  client.poll(0);
  EXPECT_EQ(r.got.size(), 1u);
  EXPECT_EQ(client.pending(), 0u);
}

TEST_F(CurlHttpClientTest, CallbacksRunOnlyInsidePoll) {
  Results r;
  // The policy refuses plain http to a remote host without any network wait, yet even this result
  // is held back until poll.
  client.get("http://example.com/", kLongTimeoutMs, r.callback());
  EXPECT_TRUE(r.got.empty());
  client.poll(0);
  ASSERT_EQ(r.got.size(), 1u);
  EXPECT_EQ(r.got[0].outcome, HttpOutcome::RefusedByPolicy);
}

TEST_F(CurlHttpClientTest, CallbackMayAbortAQueuedResultOrStartANewRequest) {
  Results r;
  // Captured by reference, because the first callback is created before this id is known; it is
  // set by the time poll runs that callback.
  rt::HttpRequestId second = 0;
  rt::HttpRequestId third = 0;
  client.get("http://example.com/1", kLongTimeoutMs, [&](const HttpResult& res) {
    r.got.push_back(res);
    // The second request is due in this same poll, but the abort still wins: its result becomes
    // Aborted instead of RefusedByPolicy.
    EXPECT_TRUE(client.abort(second));
    third = client.get("http://example.com/3", kLongTimeoutMs, r.callback());
  });
  second = client.get("http://example.com/2", kLongTimeoutMs, r.callback());

  client.poll(0);
  ASSERT_EQ(r.got.size(), 2u);
  EXPECT_EQ(r.got[0].outcome, HttpOutcome::RefusedByPolicy);
  EXPECT_EQ(r.got[1].outcome, HttpOutcome::Aborted);
  EXPECT_NE(third, 0u);
  client.poll(0);  // the request started in a callback comes a poll later
  ASSERT_EQ(r.got.size(), 3u);
  EXPECT_EQ(r.got[2].outcome, HttpOutcome::RefusedByPolicy);
}

TEST_F(CurlHttpClientTest, PolicyRefusesWithoutAnyTraffic) {
  // This peer counts connections, so a count of zero shows that nothing was sent to it.
  testsupport::ClosingPeer peer;
  const std::string port = std::to_string(peer.port());
  // Other spellings of the local host, a name that merely begins with the loopback address, other
  // schemes, a remote host over plain http, and an address with no scheme. Most carry the peer's
  // port, so one let through by mistake could show up in its count.
  const std::string refused[] = {
      "http://0.0.0.0:" + port + "/",
      "http://[::ffff:127.0.0.1]:" + port + "/",
      "http://127.0.0.1.nip.io:" + port + "/",
      "ftp://127.0.0.1:" + port + "/",
      "http://example.com/",
      "file:///etc/passwd",
      "127.0.0.1:" + port,
  };
  for (const auto& url : refused) {
    for (auto method : {rt::HttpMethod::Get, rt::HttpMethod::Post}) {
      const HttpResult r = roundTrip({method, url, {{"a", "1"}}, kLongTimeoutMs});
      EXPECT_EQ(r.outcome, HttpOutcome::RefusedByPolicy) << url;
    }
  }
  EXPECT_EQ(peer.accepted(), 0);

  // The same peer is reachable through the loopback names.
  for (const std::string host : {"127.0.0.1", "localhost"}) {
    const HttpResult r = roundTrip({rt::HttpMethod::Get, "http://" + host + ":" + port + "/", {}, kLongTimeoutMs});
    // NetworkError is the wanted result: the policy let the request through and the peer then
    // closed the connection.
    EXPECT_EQ(r.outcome, HttpOutcome::NetworkError) << host;
  }
  EXPECT_GE(peer.accepted(), 1);
}

TEST_F(CurlHttpClientTest, LogsCarryNoQueryValuesOrBodies) {
  HttpPeer peer;
  peer.post("/fail", [](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content("SECRET-BODY", "text/plain");
  });
  peer.start();
  testsupport::LogCapture log;

  // The marker sits in the query, a form field and the reply body. One request fails at the server
  // and the other is refused before sending, so both ways of failing are logged.
  roundTrip({rt::HttpMethod::Post, peer.url("/fail?savekey=SECRET-Q"), {{"rand_id", "SECRET-F"}}, kLongTimeoutMs});
  roundTrip({rt::HttpMethod::Get, "http://example.com/p?savekey=SECRET-Q", {{"rand_id", "SECRET-F"}}, kLongTimeoutMs});

  // The paths must appear first; with an empty log the check for the marker would prove nothing.
  EXPECT_TRUE(log.contains("/fail")) << log.all();
  EXPECT_TRUE(log.contains("http://example.com/p")) << log.all();
  EXPECT_FALSE(log.contains("SECRET")) << log.all();
}

TEST(CurlHttpClient, DestroyingTheClientDropsPendingCallbacks) {
  testsupport::ManualClock clock;
  testsupport::SilentPeer peer;
  int calls = 0;
  {
    rt::CurlHttpClient client(clock);
    // The silent peer keeps this request open, while the next one is refused and delivered by the
    // poll. That is the single call counted before the client is destroyed.
    client.get(peer.url("/"), kLongTimeoutMs, [&](const HttpResult&) { ++calls; });
    client.get("http://example.com/", kLongTimeoutMs, [&](const HttpResult&) { ++calls; });
    client.poll(1);
    EXPECT_EQ(calls, 1);
  }
  // The client is gone here, and its open request must have ended without a callback.
  EXPECT_EQ(calls, 1);
}

// libcurl is opened at the first request; a library that cannot be opened, or lacks an entry the
// client calls, fails every request with its reason and never crashes.
TEST(CurlHttpClient, AnUnusableLibraryFailsEachRequestWithItsReason) {
  // The first name does not exist. The second is the C math library on Linux, which loads but has
  // no curl entries, so it reaches the other failure.
  const struct {
    const char* file;
    const char* reason;
  } cases[] = {
      {"libmirte-absent-curl.so.4", "libmirte-absent-curl.so.4 could not be loaded"},
      {"libm.so.6", "libm.so.6 cannot be used: no curl_global_init"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const rt::CurlLibrary curl(c.file);
    EXPECT_FALSE(curl.loaded());
    // rfind with position 0 tests for a prefix, so the loader may add its own details after the
    // reason.
    EXPECT_EQ(curl.error().rfind(c.reason, 0), 0u) << curl.error();

    testsupport::ManualClock clock;
    testsupport::LogCapture log;
    // The client gets a pointer to the library, so curl is declared first and outlives it.
    rt::CurlHttpClient client(clock, &curl);
    Results r;
    // https gets past the policy that refuses plain http to this host, so the failure comes from
    // the library. Two requests show that the second fails like the first.
    client.get("https://example.com/p?savekey=SECRET-Q", kLongTimeoutMs, r.callback());
    client.post("https://example.com/q", {{"rand_id", "SECRET-F"}}, kLongTimeoutMs, r.callback());
    EXPECT_TRUE(r.got.empty());
    EXPECT_EQ(client.pending(), 2u);
    client.poll(0);
    ASSERT_EQ(r.got.size(), 2u);
    for (const HttpResult& got : r.got) {
      EXPECT_EQ(got.outcome, HttpOutcome::NetworkError);
      EXPECT_EQ(got.error, curl.error());
    }
    EXPECT_TRUE(log.contains(curl.error())) << log.all();
    EXPECT_FALSE(log.contains("SECRET")) << log.all();
  }
}

}  // namespace
