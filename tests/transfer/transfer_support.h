#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <functional>
#include <vector>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "StandinServer.h"
#include "support/standin_runtime.h"
#include "platform/net/form.h"
#include "platform/sys/files.h"
#include "save/MySqlLite.h"
#include "save/SaveErrorPanel.h"
#include "save/SaveTransfer.h"
#include "support/http_peer.h"
#include "support/runtime_fixture.h"
#include "support/test_context.h"
#include "support/save_table.h"
#include "support/temp_dir.h"

namespace transfertest {

namespace fs = std::filesystem;

using testsupport::TempDir;

// One device's storage: its folders and its save store, opened as the game opens it at each start.
class Device {
 public:
  Device() : files_(dir_.path() / "data", dir_.path() / "install") { fs::create_directories(dir_.path() / "install"); }

  MySqlLite& start(SaveErrorPanel* panel = nullptr) {
    store_.reset();
    store_ = std::make_unique<MySqlLite>("mirte", SaveEnv{&files_, panel, true});
    return *store_;
  }
  void stop() { store_.reset(); }
  MySqlLite& store() { return *store_; }
  rt::Files& files() { return files_; }

  fs::path live() const { return files_.storagePath("mirteDB.db"); }
  fs::path backup() const { return files_.storagePath("mirteDB_BACKUP.db"); }
  fs::path importFile() const { return files_.storagePath("mirteDB.dbtmp"); }

 private:
  TempDir dir_;
  rt::Files files_;
  std::unique_ptr<MySqlLite> store_;
};

// A loopback peer for form POSTs of any size (it reads the body itself: the library's own form
// parser refuses bodies of a save's size). Requests are read back with their form fields.
class FormPeer : public testsupport::HttpPeer {
 public:
  using Form = std::map<std::string, std::string>;
  using Handler = std::function<void(const Form&, httplib::Response&)>;
  struct Request {
    std::string path;
    Form fields;
  };

  FormPeer& post(const std::string& path, Handler handler) {
    postBody(path, [handler = std::move(handler)](const httplib::Request&, const std::string& body,
                                                   httplib::Response& res) { handler(formOf(body), res); });
    return *this;
  }
  std::string url() const { return HttpPeer::url("/"); }
  std::vector<Request> requests() const {
    std::vector<Request> out;
    for (const auto& r : HttpPeer::requests()) out.push_back({r.path, formOf(r.body)});
    return out;
  }

 private:
  static Form formOf(const std::string& body) {
    Form form;
    if (auto pairs = rt::parseForm(body)) form.insert(pairs->begin(), pairs->end());
    return form;
  }
};

// A headless runtime with the stand-in server on loopback (in a folder of its own, quiet) and two
// devices' storage. Subclasses start the devices' stores.
class TwoDevicesTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    server = testsupport::startQuietStandin(serverDir.path());
  }
  void TearDown() override {
    GameTest::TearDown();
    server->stop();
  }

  // A transfer client's settings, talking to `base` (the stand-in when empty).
  SaveTransfer::Settings settings(const std::string& base = "") const {
    return {"mirte-test", base.empty() ? server->baseUrl() : base};
  }
  void turnUntil(const std::function<bool()>& done, int maxTurns = 600) {
    for (int i = 0; i < maxTurns && !done(); ++i) rt->runTurn();
    ASSERT_TRUE(done()) << "not within " << maxTurns << " turns";
  }
  // The stand-in's reply body to a step, as a peer in front of it sees it.
  std::string forward(const std::string& path, const FormPeer::Form& form) {
    httplib::Client client("127.0.0.1", server->port());
    auto res = client.Post(path.c_str(), rt::buildQuery({form.begin(), form.end()}),
                           "application/x-www-form-urlencoded");
    return res ? res->body : std::string();
  }

  testing_support::CapturedLog log;
  TempDir serverDir;
  std::unique_ptr<standin::StandinServer> server;
  Device sender, receiver;
};

using testsupport::readTable;

}  // namespace transfertest
