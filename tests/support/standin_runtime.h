#pragma once

// A headless runtime with a current context on it (GameTest) and the app-server stand-in on
// 127.0.0.1 (a free port, its store in a temporary folder), for tests of the service clients.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "StandinServer.h"
#include "support/runtime_fixture.h"
#include "support/temp_dir.h"
#include "support/test_context.h"

namespace testsupport {

// The stand-in started with the options, its store in `dir`, its log kept quiet; a start that
// fails fails the test.
inline std::unique_ptr<standin::StandinServer> startQuietStandin(const std::filesystem::path& dir,
                                                                 standin::ServerOptions o = {}) {
  o.dataDir = dir;
  o.log = [](std::string_view) {};
  auto server = std::make_unique<standin::StandinServer>(std::move(o));
  std::string error;
  if (!server->start(&error)) ADD_FAILURE() << "stand-in: " << error;
  return server;
}

class StandinRuntimeTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    startServer({});
  }
  void TearDown() override {
    GameTest::TearDown();
    if (server) server->stop();
  }
  // (Re)starts the stand-in with the options (data folder and quiet log filled in).
  void startServer(standin::ServerOptions o) {
    if (server) server->stop();
    server = startQuietStandin(serverDir.path(), std::move(o));
  }
  // Turns the loop (1/24 s of virtual time each) until done; fails after maxTurns.
  void turnUntil(const std::function<bool()>& done, int maxTurns = 600) {
    for (int i = 0; i < maxTurns && !done(); ++i) rt->runTurn();
    ASSERT_TRUE(done()) << "not within " << maxTurns << " turns";
  }
  // Waits in real time (bounded by turns) until the stand-in holds n requests.
  void untilHeld(int n) { turnUntil([&] { return server->heldCount() >= n; }, 2000); }
  // Waits (on the server's own threads, bounded) until the stand-in has recorded n calls of the path:
  // a request let go from a hold may be answered after its client gave it up.
  void untilRecorded(const std::string& path, size_t n) {
    for (int i = 0; i < 1000000 && server->calls().calls(path).size() < n; ++i) std::this_thread::yield();
    ASSERT_GE(server->calls().calls(path).size(), n);
  }
  std::string url(const std::string& path) const { return server->baseUrl() + path; }

  testing_support::CapturedLog log;
  TempDir serverDir;
  std::unique_ptr<standin::StandinServer> server;
};

}  // namespace testsupport
