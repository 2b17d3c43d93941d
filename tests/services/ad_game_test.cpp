#include <gtest/gtest.h>

#include "StandinServer.h"
#include "frame/frame_fixture.h"
#include "services/AdManager.h"
#include "services/native_ext/MaxExtension.h"
#include "services/native_ext/MaxStub.h"
#include "services_support.h"
#include "support/standin_runtime.h"

namespace {

// The whole game with the real ad front against the stand-in, on the desktop substitute.
class AdsInGame : public frametest::MainTest {
 protected:
  void SetUp() override {
    MainTest::SetUp();
    server = testsupport::startQuietStandin(serverDir.path());
  }
  void TearDown() override {
    // The game goes down first, while the server it talks to is still running.
    MainTest::TearDown();
    server->stop();
  }
  AdManager& front() { return *main->adManager; }
  void startWithAds() {
    MainOptions o;
    o.domain = server->baseUrl();
    // Makes the game use a real AdManager as its front.
    o.makeAdManager = [] { return std::make_unique<AdManager>(); };
    start(std::move(o));
    ASSERT_TRUE(settle("TitleScene"));
    front().setIDFA("");
    // Gives the SDK at most 600 frames, which is 25 seconds at 24 frames a second. The assertion
    // after the loop reports a timeout.
    for (int i = 0; i < 600 && !front().maxAd()->isInitializedSDK(); ++i) frames(1);
    ASSERT_TRUE(front().maxAd()->isInitializedSDK());
  }
  void pressPage(const std::string& button) {
    auto page = front().maxAd()->extension()->stub()->videoView();
    auto r = page->getChildByName(button)->getBounds(nullptr);
    press(r.x + r.width / 2, r.y + r.height / 2);
    release(r.x + r.width / 2, r.y + r.height / 2);
  }

  testing_support::CapturedLog log;
  servicetest::DeviceTexts windows{"windows"};
  testsupport::TempDir serverDir;
  std::unique_ptr<standin::StandinServer> server;
};

TEST_F(AdsInGame, ARewardedVideoPausesTheAppAndItsResultComesAfterTheResume) {
  struct Case {
    const char* button;
    const char* result;
  };
  const Case cases[] = {{"button_reward", "finished"}, {"button_cancel", "canceled"}, {"button_failed", "failed"}};
  startWithAds();
  for (const Case& c : cases) {
    std::vector<std::string> seen;
    // Runs again for every button, so a new video has to be ready once the last one has ended.
    ASSERT_TRUE(front().isReadyRewardedAd());
    front().playRewardedAd("StageHint", [&](const std::string& result) {
      // Reads the flag at the moment of the callback. A check made afterwards couldn't tell
      // whether the resume came before or after the result.
      seen.push_back(result + (main->chudanFlg == 0 ? ":resumed" : ":paused"));
    });
    EXPECT_EQ(main->chudanFlg, 1) << c.button;
    EXPECT_DOUBLE_EQ(rt->frameRate(), 0);
    pressPage(c.button);
    // Frames are turned by hand, so this works although the pause has set the frame rate to 0.
    for (int i = 0; i < 100 && seen.empty(); ++i) frames(1);
    EXPECT_EQ(seen, std::vector<std::string>{std::string(c.result) + ":resumed"}) << c.button;
    EXPECT_EQ(main->chudanFlg, 0);
    EXPECT_DOUBLE_EQ(rt->frameRate(), 24);
  }
}

}  // namespace
