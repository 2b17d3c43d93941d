#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/app/driver.h"
#include "platform/display/stage.h"
#include "support/golden.h"
#include "support/runtime_fixture.h"

using testing_support::box;
using testing_support::RuntimeTest;

class DriverScripts : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    driver = std::make_unique<rt::Driver>(*rt);
    auto root = std::make_shared<rt::Sprite>();
    root->name = "Main";
    auto scene = box("GameScene", 0, 0, 640, 1120);
    auto pop = std::make_shared<rt::Sprite>();
    pop->name = "pop_hako";
    auto btn = box("button_close", 500, 40, 100, 100);
    pop->addChild(btn);
    scene->addChild(pop);
    root->addChild(scene);
    stage().addChild(root);
    btn->addEventListener(rt::EventType::CLICK, [this](rt::Event&) { ++closes; });
    driver->addState("scene", [this] { return sceneName; });
    driver->addState("closes", [this] { return closes; });
  }
  std::unique_ptr<rt::Driver> driver;
  std::string sceneName = "TitleScene";
  int closes = 0;
};

TEST_F(DriverScripts, TapsWaitsAndExpectationsPass) {
  ASSERT_TRUE(driver->runScript(R"(# a comment
wait 3
tap-on GameScene/pop_hako/button_close
tap 550 90
expect /closes 2
expect-scene TitleScene
expect-exists GameScene/pop_hako visible
clock +900000
)")) << driver->error();
  EXPECT_GE(rt->clock().nowMs(), 900000);
  EXPECT_EQ(rt->ticks(), 7u);
}

TEST_F(DriverScripts, FailuresNameTheLineAndTheReason) {
  struct Case {
    const char* script;
    const char* expect;
  } cases[] = {
      {"wait 1\nfly 3 4\n", "script:2: unknown command \"fly\""},
      {"expect-scene SelectScene\n", "the scene is \"TitleScene\", not \"SelectScene\""},
      {"tap-on GameScene/nothing\n", "nothing at GameScene/nothing"},
      {"until-scene GameScene 5\n", "still \"TitleScene\" after 5 frames"},
      {"expect /closes 3\n", "/closes is 0, not 3"},
      {"tap 10\n", "tap needs X Y"},
      // Frame counts beyond int are refused, not converted.
      {"wait 4222222222222222222\n", "wait needs a frame count"},
      {"until-scene GameScene 1e19\n", "until-scene needs NAME MAXFRAMES"},
      {"until-exists GameScene -1\n", "until-exists needs PATH MAXFRAMES"},
      // Invalid UTF-8 in the wanted value is shown replaced, not thrown out of the message.
      {"expect /closes \xec\xec\n", "/closes is 0, not \"\xef\xbf\xbd"},
  };
  for (auto& c : cases) {
    EXPECT_FALSE(driver->runScript(c.script));
    EXPECT_NE(driver->error().find(c.expect), std::string::npos) << driver->error();
  }
}

TEST_F(DriverScripts, ARunEndedDuringAPressFreesTheStageAndItsTree) {
  std::weak_ptr<rt::Stage> stageLeft = rt->stagePtr();
  std::weak_ptr<rt::DisplayObject> buttonLeft = driver->find("GameScene/pop_hako/button_close");
  ASSERT_TRUE(driver->runScript("down 510 50\n")) << driver->error();
  driver.reset();
  rt.reset();
  EXPECT_TRUE(stageLeft.expired());
  EXPECT_TRUE(buttonLeft.expired());
}

TEST_F(DriverScripts, UntilSceneWaitsForTheChange) {
  rt::setTimeout(500, [this] { sceneName = "SelectScene"; });
  ASSERT_TRUE(driver->runScript("until-scene SelectScene 30\n")) << driver->error();
  EXPECT_EQ(rt->ticks(), 12u);
}

namespace {
int runBinary(const std::string& args, std::string* out = nullptr) {
  const std::string cmd = std::string(MIRTE_BINARY_DIR) + "/mirte " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string text;
  char buf[512];
  while (p && fgets(buf, sizeof buf, p)) text += buf;
  int rc = p ? pclose(p) : -1;
  if (out) *out = text;
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}
}  // namespace

TEST(Binary, HeadlessFramesWriteAScreenshotAndBadScriptsFail) {
  const std::string dir = testing_support::tempPath("bin");
  std::string out;
  ASSERT_EQ(runBinary("--headless --data-dir " + dir + " --frames 5 --screenshot " + dir + "/out.png", &out), 0) << out;
  cairo_surface_t* s = cairo_image_surface_create_from_png((dir + "/out.png").c_str());
  ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(s), 640);
  EXPECT_EQ(cairo_image_surface_get_height(s), 1120);
  cairo_surface_destroy(s);

  std::ofstream(dir + "/bad.script") << "wait 2\nteleport\n";
  EXPECT_NE(runBinary("--headless --data-dir " + dir + " --script " + dir + "/bad.script", &out), 0);
  EXPECT_NE(out.find("bad.script:2: unknown command \"teleport\""), std::string::npos) << out;

  EXPECT_EQ(runBinary("--help", &out), 0);
  EXPECT_NE(out.find("--headless"), std::string::npos);
  EXPECT_EQ(runBinary("--version", &out), 0);
  EXPECT_EQ(out.rfind("mirte ", 0), 0u);
  EXPECT_EQ(runBinary("--frames lots", &out), 2);
}
