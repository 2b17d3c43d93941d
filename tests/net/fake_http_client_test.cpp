/*
 * Checks the fake HTTP client, where a test plays the server: it answers or aborts a request by
 * its id, and the callbacks run at the next poll.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/net/fake_http_client.h"

namespace {

using rt::HttpOutcome;

TEST(FakeHttpClient, AnswersWhenToldAtTheNextPoll) {
  rt::FakeHttpClient client;
  std::vector<rt::HttpResult> got;
  auto cb = [&](const rt::HttpResult& r) { got.push_back(r); };

  const auto a = client.post("https://app.example.com/ikou_ver2/save_can.php", {{"savekey", "k"}}, 5000, cb);
  const auto b = client.get("https://app.example.com/api_v1/get_max.php?app_id=1", 10000, cb);
  const auto refused = client.get("http://app.example.com/", 10000, cb);
  // The plain http request to a remote host is refused before it is sent, so it is missing here
  // but still pending until its callback has run.
  ASSERT_EQ(client.sent().size(), 2u);
  EXPECT_EQ(client.sent()[0].request.method, rt::HttpMethod::Post);
  EXPECT_EQ(client.sent()[0].request.fields, (rt::FormFields{{"savekey", "k"}}));
  EXPECT_EQ(client.lastOpen(), b);
  EXPECT_EQ(client.pending(), 3u);

  EXPECT_TRUE(client.respond(a, rt::FakeHttpClient::completeWith("res_stat=ok")));
  EXPECT_FALSE(client.respond(a, rt::FakeHttpClient::completeWith("again")));
  EXPECT_TRUE(client.abort(b));
  EXPECT_FALSE(client.isOpen(b));
  EXPECT_TRUE(got.empty());

  client.poll(0);
  ASSERT_EQ(got.size(), 3u);  // in the order the results became ready
  // The refusal was ready as soon as get was called, so it comes ahead of the answer and the
  // abort.
  EXPECT_EQ(got[0].outcome, HttpOutcome::RefusedByPolicy);
  EXPECT_EQ(got[1].outcome, HttpOutcome::Complete);
  EXPECT_EQ(got[1].body, "res_stat=ok");
  EXPECT_EQ(got[2].outcome, HttpOutcome::Aborted);
  EXPECT_EQ(client.pending(), 0u);
  EXPECT_FALSE(client.abort(refused));
  EXPECT_EQ(rt::FakeHttpClient::completeWith("x", 500).outcome, HttpOutcome::HttpError);
}

}  // namespace
