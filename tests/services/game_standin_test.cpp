#include <gtest/gtest.h>

#include "StandinServer.h"
#include "frame/frame_fixture.h"
#include "services/MyDB.h"
#include "support/standin_runtime.h"

namespace {

// The whole game against the stand-in: its first start sends the install ping.
class GameWithStandin : public frametest::MainTest {
 protected:
  void SetUp() override {
    MainTest::SetUp();
    server = testsupport::startQuietStandin(serverDir.path());
  }
  void TearDown() override {
    // The game ends before the server it talks to.
    MainTest::TearDown();
    server->stop();
  }
  testsupport::TempDir serverDir;
  std::unique_ptr<standin::StandinServer> server;
};

TEST_F(GameWithStandin, TheFirstStartRecordsTheInstallPing) {
  MainOptions o;
  o.domain = server->baseUrl();
  start(std::move(o));
  // install_chu stays at 1 until the ping is over; the limit of 600 frames turns a hang into a
  // failed check.
  for (int i = 0; i < 600 && main->myDB->install_chu() == 1; ++i) frames(1);
  auto pings = server->calls().calls("/install/mirte_install.php");
  ASSERT_EQ(pings.size(), 1u);
  EXPECT_EQ(pings[0].fields["mode"], "ini");
  EXPECT_EQ(pings[0].fields["app_id"], "191");
  EXPECT_EQ(main->so->data["install"].toInt(), 1);
  EXPECT_EQ(main->so->data["event_user_kubun"].toInt(), 1) << "a new user at this start";
}

}  // namespace
