/*
 * Runs the steps of a save transfer over HTTP: a code is issued, a save is uploaded under it,
 * fetched, compared, and then completed or cancelled. A step is a form POST whose reply becomes a
 * map of pairs, with the HTTP status added to it. The server reads its time from an atomic that
 * the tests move forward, so expiry needs no waiting. Its log lines are gathered in a string that
 * the tests search for secrets. To change options or act out a restart, a test stops the server
 * and starts another on the same directory.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "StandinServer.h"
#include "platform/net/form.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using testsupport::TempDir;

// In milliseconds, the unit of now: 3,600,000.
constexpr int64_t kHour = 3600 * 1000;

class Standin : public ::testing::Test {
 protected:
  standin::ServerOptions options() {
    standin::ServerOptions o;
    o.dataDir = dir.path();
    // Both callbacks capture this fixture, so a server made from these options must not outlive
    // it.
    o.now = [this] { return now.load(); };
    o.log = [this](std::string_view line) {
      // Log lines can come from the server's own threads while the test thread reads logs.
      std::lock_guard<std::mutex> lock(logMutex);
      logs += std::string(line) + "\n";
    };
    return o;
  }
  void startServer(standin::ServerOptions o) {
    server = std::make_unique<standin::StandinServer>(std::move(o));
    std::string error;
    ASSERT_TRUE(server->start(&error)) << error;
  }
  void SetUp() override { startServer(options()); }

  // POSTs a form to a step and reads the reply's pairs.
  std::map<std::string, std::string> post(const std::string& step, const rt::FormFields& fields) {
    httplib::Client client("127.0.0.1", server->port());
    auto res = client.Post(("/ikou_ver2/" + step + ".php?xram=1&xtime=2").c_str(), rt::buildQuery(fields),
                           "application/x-www-form-urlencoded");
    std::map<std::string, std::string> out;
    if (!res) {
      out["status"] = "none";
      return out;
    }
    // Put in before the reply's pairs, so a pair named status would replace it. If the body can't
    // be parsed, the map holds nothing else and res_stat then reads as empty, which is neither
    // "ok" nor "ng".
    out["status"] = std::to_string(res->status);
    if (auto pairs = rt::parseForm(res->body)) {
      for (auto& [k, v] : *pairs) out[k] = v;
    }
    return out;
  }
  std::map<std::string, std::string> issue(const std::string& app = "7") {
    return post("get_savekey", {{"app_id", app}, {"zt_user_id", "abcdefghijklmnop"}});
  }
  // at() throws when the reply carried no savekey or rand_id, so a test can't go on with an empty
  // code by accident.
  static rt::FormFields code(const std::map<std::string, std::string>& issued, const std::string& app = "7") {
    return {{"savekey", issued.at("savekey")}, {"rand_id", issued.at("rand_id")}, {"app_id", app}};
  }
  // Takes the form by value, so one code can be extended for several steps without growing itself.
  static rt::FormFields with(rt::FormFields f, std::string name, std::string value) {
    f.emplace_back(std::move(name), std::move(value));
    return f;
  }

  TempDir dir;
  std::atomic<int64_t> now{1'767'225'600'000};
  std::mutex logMutex;
  std::string logs;
  // Declared last and so destroyed first, while the clock, the mutex and the log string its
  // callbacks use still exist.
  std::unique_ptr<standin::StandinServer> server;
};

const std::string kSave = "U1FMaXRlIGZvcm1hdCAzAA==";  // Base64 of a few bytes

TEST_F(Standin, TheSixStepsOfOneTransfer) {
  auto issued = issue();
  ASSERT_EQ(issued["res_stat"], "ok");
  EXPECT_TRUE(std::regex_match(issued["savekey"], std::regex("[A-HJ-NP-Z2-9]{8}"))) << issued["savekey"];
  EXPECT_TRUE(std::regex_match(issued["rand_id"], std::regex("[0-9]{4}"))) << issued["rand_id"];
  const auto c = code(issued);

  auto up = post("save_json", with(c, "jsonStr", kSave));
  EXPECT_EQ(up["res_stat"], "ok");
  EXPECT_EQ(up["savekey"], issued["savekey"]);
  EXPECT_EQ(up["rand_id"], issued["rand_id"]);

  auto got = post("save_get", c);
  EXPECT_EQ(got["res_stat"], "ok");
  EXPECT_EQ(got["jsonStr"], kSave) << "Base64's + / = survive the form encoding";
  EXPECT_EQ(got["savekey"], issued["savekey"]);

  // A failed comparison must leave the transfer in place, since the next line checks the right
  // save under the same code.
  EXPECT_EQ(post("save_check", with(c, "jsonStr", "AAAA"))["res_stat"], "ng");
  EXPECT_EQ(post("save_check", with(c, "jsonStr", kSave))["res_stat"], "ok");
  EXPECT_EQ(post("save_comp", c)["res_stat"], "ok");
  EXPECT_EQ(post("save_get", c)["res_stat"], "ng") << "a completed transfer is gone";
  EXPECT_EQ(server->store().openTransfers(), 0u);

  // The lock is needed because the server is still running. Neither the code nor the save may show
  // up in the log.
  std::lock_guard<std::mutex> lock(logMutex);
  EXPECT_EQ(logs.find(issued["savekey"]), std::string::npos);
  EXPECT_EQ(logs.find(kSave), std::string::npos);
}

TEST_F(Standin, WrongOrIncompleteCodesAreRefused) {
  auto issued = issue();
  ASSERT_EQ(post("save_json", with(code(issued), "jsonStr", kSave))["res_stat"], "ok");
  const std::string key = issued["savekey"], id = issued["rand_id"];
  // Gives a well-formed id that is sure to differ from the issued one, even when that happens to
  // be "0000".
  const std::string otherId = id == "0000" ? "0001" : "0000";
  // In order: a wrong id, an unknown key, another app, a key one character short, a missing id, a
  // key with quoted text appended, and an empty form.
  const std::vector<rt::FormFields> wrong = {
      {{"savekey", key}, {"rand_id", otherId}, {"app_id", "7"}},
      {{"savekey", "AAAAAAAA"}, {"rand_id", id}, {"app_id", "7"}},
      {{"savekey", key}, {"rand_id", id}, {"app_id", "8"}},
      {{"savekey", key.substr(0, 7)}, {"rand_id", id}, {"app_id", "7"}},
      {{"savekey", key}, {"app_id", "7"}},
      {{"savekey", key + "' OR '1'='1"}, {"rand_id", id}, {"app_id", "7"}},
      {},
  };
  for (size_t i = 0; i < wrong.size(); ++i) {
    EXPECT_EQ(post("save_get", wrong[i])["res_stat"], "ng") << "case " << i;
    EXPECT_EQ(post("save_check", with(wrong[i], "jsonStr", kSave))["res_stat"], "ng") << "case " << i;
    EXPECT_EQ(post("save_can", wrong[i])["res_stat"], "ng") << "case " << i;
    EXPECT_EQ(post("save_json", with(wrong[i], "jsonStr", kSave))["res_stat"], "ng") << "case " << i;
  }
  // The loop sent cancels and uploads with the wrong codes too, so this shows that none of them
  // touched the real transfer.
  EXPECT_EQ(post("save_get", code(issued))["res_stat"], "ok") << "the right code still works";
  EXPECT_EQ(issue("")["res_stat"], "ng");
  EXPECT_EQ(post("get_savekey", {{"app_id", "7"}})["res_stat"], "ng");
}

TEST_F(Standin, CodesExpireAndAnUploadRestartsTheirLifetime) {
  auto unused = issue();
  auto issued = issue();
  // Hours since issue: upload at 71, then at 73 the unused code is refused while the uploaded one
  // still works. At 144 the uploaded one is refused as well, 73 hours after its upload but just 71
  // after the last save_get, so fetching doesn't extend the lifetime.
  now += 71 * kHour;
  ASSERT_EQ(post("save_json", with(code(issued), "jsonStr", kSave))["res_stat"], "ok");
  now += 2 * kHour;
  EXPECT_EQ(post("save_json", with(code(unused), "jsonStr", kSave))["res_stat"], "ng") << "expired before upload";
  EXPECT_EQ(post("save_get", code(issued))["res_stat"], "ok");
  now += 71 * kHour;
  EXPECT_EQ(post("save_get", code(issued))["res_stat"], "ng");
  EXPECT_EQ(server->store().openTransfers(), 0u);
}

TEST_F(Standin, ACancelDropsTheTransfer) {
  auto issued = issue();
  ASSERT_EQ(post("save_json", with(code(issued), "jsonStr", kSave))["res_stat"], "ok");
  EXPECT_EQ(post("save_can", code(issued))["res_stat"], "ok");
  EXPECT_EQ(post("save_can", code(issued))["res_stat"], "ng");
  EXPECT_EQ(post("save_get", code(issued))["res_stat"], "ng");
}

TEST_F(Standin, UploadsAreCheckedAndBounded) {
  // The limits are handed over when a server is constructed, so the one from SetUp has to be
  // replaced.
  server->stop();
  auto o = options();
  // The good save has 24 characters and fits in 30. The 44 letters below are too long, counted as
  // text or as the 33 bytes they decode to, yet their form stays under the 200 allowed for a body.
  o.maxSaveBytes = 30;
  o.maxBodyBytes = 200;
  o.limits.maxTransfers = 2;
  startServer(o);

  auto issued = issue();
  const auto c = code(issued);
  // Empty text, characters outside Base64, a trailing line break, a length that isn't a multiple
  // of four, and a save over the limit.
  for (const std::string& bad : std::vector<std::string>{"", "not base64!", "QUJD\n", "QUI", std::string(44, 'A')}) {
    EXPECT_EQ(post("save_json", with(c, "jsonStr", bad))["res_stat"], "ng") << bad;
  }
  // This form is over the body limit, so the refusal is an HTTP status and not a res_stat of "ng".
  EXPECT_EQ(post("save_json", with(c, "jsonStr", std::string(300, 'A')))["status"], "413");
  EXPECT_EQ(post("save_get", c)["res_stat"], "ng") << "nothing was kept";
  EXPECT_EQ(post("save_json", with(c, "jsonStr", kSave))["res_stat"], "ok");

  // The code issued above is still open, so this is the second transfer and the next one goes over
  // the limit.
  EXPECT_EQ(issue()["res_stat"], "ok");
  EXPECT_EQ(issue()["res_stat"], "ng") << "at most two open transfers";
}

TEST_F(Standin, KeepsItsTransfersAcrossRestartsAndListensOnLoopbackOnly) {
  auto issued = issue();
  ASSERT_EQ(post("save_json", with(code(issued), "jsonStr", kSave))["res_stat"], "ok");
  server->stop();
  startServer(options());
  // The new server shares nothing with the old one but the data directory and the fixture's
  // callbacks, so the save must have come from disk.
  EXPECT_EQ(post("save_get", code(issued))["jsonStr"], kSave);

  std::set<std::string> keys;
  for (int i = 0; i < 20; ++i) keys.insert(issue()["savekey"]);
  EXPECT_EQ(keys.size(), 20u);

  for (const char* host : {"0.0.0.0", "192.0.2.1", "example.com"}) {
    auto o = options();
    o.host = host;
    // A separate server, so the fixture's own keeps running. start has to return false and name
    // the loopback rule in its error.
    standin::StandinServer outside(o);
    std::string error;
    EXPECT_FALSE(outside.start(&error)) << host;
    EXPECT_NE(error.find("loopback"), std::string::npos);
  }
}

}  // namespace
