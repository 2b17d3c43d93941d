#include <gtest/gtest.h>
#include <httplib.h>

#include <string>
#include <thread>

#include "StandinServer.h"
#include "support/temp_dir.h"

namespace {

using standin::Fault;

class StandinServices : public ::testing::Test {
 protected:
  void start(standin::ServerOptions o = {}) {
    o.dataDir = dir.path();
    o.log = [](std::string_view) {};
    // On a second call the new server is constructed first, the assignment then destroys the old
    // one, and the new one starts listening after that.
    server = std::make_unique<standin::StandinServer>(std::move(o));
    std::string error;
    // A fatal assertion leaves this helper alone, not a test body that called it. From SetUp it
    // does keep the test body from running.
    ASSERT_TRUE(server->start(&error)) << error;
  }
  void SetUp() override { start(); }

  struct Reply {
    int status = 0;
    std::string body;
  };
  Reply get(const std::string& target) {
    httplib::Client client("127.0.0.1", server->port());
    client.set_read_timeout(5, 0);
    auto res = client.Get(target.c_str());
    // A failed connection or a read timeout gives status 0, which no HTTP reply carries, so a test
    // can tell silence from an error reply.
    if (!res) return {};
    return {res->status, res->body};
  }

  // Declared before server, so it is destroyed after it and the server never outlives its
  // directory object.
  testsupport::TempDir dir;
  std::unique_ptr<standin::StandinServer> server;
};

TEST_F(StandinServices, EachPathAnswersInItsReplyForm) {
  struct Case {
    const char* target;
    const char* body;  // the whole reply, or the start of a page
  };
  const Case cases[] = {
      {"/api_v1/get_shinsei.php?app_id=191&rnd=5", "sinsei_v_no="},
      {"/tenjin/get_tenjin_stat.php?app_id=191&os=2&rnd=1", "1"},
      {"/api_v1/send_event_ver2.php?app_id=191&os=2&v_no=1.0.0&event_user_kubun=1&prefix=StageClear-001&rnd=3", "ok"},
      {"/install/mirte_install.php?ram=5&os=2&mode=ini&app_id=191", "ok"},
      {"/prof/index_ver3.php?app_id=191&v_no=1.0.0&width=620&height=1000&airVer=0&platform=native&xram=4",
       "<!DOCTYPE html>"},
      {"/app_cm/300x250_disp_ver2.php?app_id=191&d_h=1120&d_w=640&v_no=1.0.0&airVer=0&platform=native&xram=9",
       "<!DOCTYPE html>"},
      {"/api_v1/review.php?app_id=191", "<!DOCTYPE html>"},
      {"/zt-friend?191-banner", "<!DOCTYPE html>"},
  };
  for (const Case& c : cases) {
    const Reply r = get(c.target);
    EXPECT_EQ(r.status, 200) << c.target;
    // Compares just the first characters, as many as the expected text has, so "sinsei_v_no="
    // matches whatever version follows it.
    EXPECT_EQ(r.body.substr(0, std::string(c.body).size()), c.body) << c.target;
    if (r.body.starts_with("<!DOCTYPE")) {
      EXPECT_NE(r.body.find("<title>"), std::string::npos) << c.target;
    }
  }
  const Reply ids = get("/api_v1/get_max.php?app_id=191&rnd=2");
  for (const char* key : {"max_re_ios=", "max_in_ios=", "max_ban_ios=", "max_rec_ios=", "max_re_and=", "max_in_and=",
                          "max_ban_and=", "max_rec_and="})
    EXPECT_NE(ids.body.find(key), std::string::npos) << key;
  const Reply wall = get("/prof/index_ver3.php?app_id=191&v_no=1&width=620&height=1000");
  // The link is built from baseUrl with no separator added, so baseUrl has to end in a slash. The
  // same path is then fetched to show that the link leads somewhere.
  EXPECT_NE(wall.body.find("<a href=\"" + server->baseUrl() + "apps/1.php\">"), std::string::npos) << wall.body;
  EXPECT_EQ(get("/apps/1.php").status, 200);
}

TEST_F(StandinServices, OptionsSetTheReviewVersionTheAdsAndTheSwitch) {
  // Replaces the server from SetUp. get reads the port anew on every call, so a changed port does
  // no harm.
  start({.shinseiVersion = "1.2.0", .noAds = true, .tenjinStat = "0"});
  EXPECT_EQ(get("/api_v1/get_shinsei.php?app_id=191").body, "sinsei_v_no=1.2.0");
  EXPECT_EQ(get("/api_v1/get_max.php?app_id=191").body, "&chd=0");
  EXPECT_EQ(get("/tenjin/get_tenjin_stat.php?app_id=191&os=1").body, "0");
}

TEST_F(StandinServices, ARequestWithoutItsKeysGets400) {
  // One missing key is enough for a refusal: the install target has ram, os and app_id but no
  // mode.
  for (const char* target : {"/api_v1/get_shinsei.php", "/api_v1/get_max.php?rnd=1", "/tenjin/get_tenjin_stat.php?app_id=1",
                             "/api_v1/send_event_ver2.php?app_id=191&os=2&v_no=1&event_user_kubun=0",
                             "/install/mirte_install.php?ram=1&os=2&app_id=191", "/prof/index_ver3.php?app_id=191",
                             "/app_cm/300x250_disp_ver2.php?app_id=191", "/api_v1/review.php", "/zt-friend"})
    EXPECT_EQ(get(target).status, 400) << target;
  EXPECT_TRUE(server->calls().calls("/install/mirte_install.php").empty()) << "a refused call is not recorded";
}

TEST_F(StandinServices, EventsAndPingsAreRecordedWithTheirFields) {
  get("/install/mirte_install.php?ram=5&os=2&mode=ini&app_id=191");
  get("/install/mirte_install.php?ram=6&os=2&mode=act&app_id=191&install_date=2026-01-01");
  get("/api_v1/send_event_ver2.php?app_id=191&os=2&v_no=1&event_user_kubun=1&prefix=AfterPart-007&rnd=3");
  auto pings = server->calls().calls("/install/mirte_install.php");
  ASSERT_EQ(pings.size(), 2u);
  // A field missing from the record reads as empty text here, so the comparison fails without an
  // exception.
  EXPECT_EQ(pings[0].fields["mode"], "ini");
  EXPECT_EQ(pings[1].fields["install_date"], "2026-01-01");
  auto events = server->calls().calls("/api_v1/send_event_ver2.php");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].fields["prefix"], "AfterPart-007");
}

TEST_F(StandinServices, FaultsAnswer500OrGarbageOrHoldTheReply) {
  const std::string target = "/tenjin/get_tenjin_stat.php?app_id=191&os=2";
  // Faults are set by path alone, while the request that meets them also carries a query.
  server->setFault("/tenjin/get_tenjin_stat.php", Fault::Error500);
  EXPECT_EQ(get(target).status, 500);
  server->setFault("/tenjin/get_tenjin_stat.php", Fault::Garbage);
  const Reply garbage = get(target);
  EXPECT_EQ(garbage.status, 200);
  EXPECT_NE(garbage.body, "1");
  server->setFault("/tenjin/get_tenjin_stat.php", Fault::Hold);
  // Written by the waiter thread once get returns. The join orders that write before the final
  // checks, and the check before the release relies on the request still being held.
  Reply held;
  std::thread waiter([&] { held = get(target); });
  while (server->heldCount() == 0) std::this_thread::yield();
  EXPECT_EQ(held.status, 0) << "no reply while held";
  // Has to come within the client's five-second read timeout, or held would keep status 0. The
  // released request gets its normal reply, "1", although the fault is still set.
  server->releaseHeld();
  waiter.join();
  EXPECT_EQ(held.status, 200);
  EXPECT_EQ(held.body, "1");
  server->setFault("/tenjin/get_tenjin_stat.php", Fault::None);
  EXPECT_EQ(get(target).body, "1");
}

TEST_F(StandinServices, StoppingReleasesAHeldRequest) {
  server->setFault("/api_v1/get_max.php", Fault::Hold);
  std::thread waiter([&] { get("/api_v1/get_max.php?app_id=191"); });
  while (server->heldCount() == 0) std::this_thread::yield();
  // Stops while a request is still held. The result of this test is that both stop and join
  // return, so there is no value to compare.
  server->stop();
  waiter.join();
  SUCCEED();
}

}  // namespace
