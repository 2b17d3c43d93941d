/*
 * Tests the scripted driver, the command line parser and the finished program. The driver tests
 * build a small display tree, run scripts line by line against it and read the outcome from
 * driver->error(), the tick count and a few state values. The parser tests call parseCommandLine
 * directly with made-up arguments. The Binary tests start the real executable through a shell and
 * judge it by exit code, output and written files: 0 for success, 1 when the game or a demo clip
 * cannot start, 2 for a refused option.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/app/app_main.h"
#include "platform/app/driver.h"
#include "platform/display/stage.h"
#include "platform/text/text_field.h"
#include "support/golden.h"
#include "support/runtime_fixture.h"

using testing_support::box;
using testing_support::RuntimeTest;

// Gives each test a tree of Main, GameScene, pop_hako and button_close, plus two state values that
// scripts can query. Script paths start below Main, at GameScene.
class DriverScripts : public RuntimeTest {
 protected:
  void SetUp() override {
    // The base set-up has to come first, because the driver is built on *rt.
    RuntimeTest::SetUp();
    driver = std::make_unique<rt::Driver>(*rt);
    auto root = std::make_shared<rt::Sprite>();
    root->name = "Main";
    auto scene = box("GameScene", 0, 0, 640, 1120);
    auto pop = std::make_shared<rt::Sprite>();
    pop->name = "pop_hako";
    // The parents are not moved, so on the stage the button covers 500 to 600 across and 40 to 140
    // down. A tap at 550 90 hits its middle.
    auto btn = box("button_close", 500, 40, 100, 100);
    pop->addChild(btn);
    scene->addChild(pop);
    root->addChild(scene);
    stage().addChild(root);
    btn->addEventListener(rt::EventType::CLICK, [this](rt::Event&) { ++closes; });
    // States are registered as functions, so a script sees the value at the moment it asks and not
    // the one at registration.
    driver->addState("scene", [this] { return sceneName; });
    driver->addState("closes", [this] { return closes; });
  }
  std::unique_ptr<rt::Driver> driver;
  std::string sceneName = "TitleScene";
  int closes = 0;
};

TEST_F(DriverScripts, TapsWaitsAndExpectationsPass) {
  // The first tap finds the button by path and the second by position, which makes two closes. The
  // y check names 41 but passes with its tolerance of 1, as the real value is 40.
  ASSERT_TRUE(driver->runScript(R"(# a comment
wait 3
tap-on GameScene/pop_hako/button_close
tap 550 90
expect /closes 2
expect-scene TitleScene
expect-exists GameScene/pop_hako visible
expect-prop GameScene/pop_hako/button_close x 500
expect-prop GameScene/pop_hako/button_close y 41 1
expect-prop GameScene/pop_hako/button_close visible true
clock +900000
)")) << driver->error();
  EXPECT_GE(rt->clock().nowMs(), 900000);
  // Three of these frames come from the wait. The jump of 900000 ms moves the clock without
  // running the frames that such a time would hold.
  EXPECT_EQ(rt->ticks(), 7u);
}

TEST_F(DriverScripts, FailuresNameTheLineAndTheReason) {
  // The wanted text is a fragment of the error. One driver runs all the cases, so a failed script
  // must leave it usable for the next, and closes stays 0 because no tap gets through.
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
      {"expect-prop GameScene/pop_hako/button_close x 7\n", "button_close x is 500.000000, not 7"},
      {"expect-prop GameScene/pop_hako/button_close visible false\n", "visible is \"true\", not \"false\""},
      {"expect-prop GameScene/pop_hako/button_close currentFrame 1\n", "button_close is not a clip"},
      {"expect-prop GameScene/pop_hako/button_close text OK\n", "button_close is not a text field"},
      {"expect-prop GameScene/pop_hako/button_close colour 1\n", "unknown property colour"},
      // Frame counts beyond int are refused, not converted.
      {"wait 4222222222222222222\n", "wait needs a frame count"},
      {"until-scene GameScene 1e19\n", "until-scene needs NAME MAXFRAMES"},
      {"until-exists GameScene -1\n", "until-exists needs PATH MAXFRAMES"},
      {"until /closes 1 3e9\n", "until needs KEY VALUE MAXFRAMES"},
      {"until-prop GameScene/pop_hako/button_close x 7\n", "until-prop needs PATH PROPERTY VALUE MAXFRAMES"},
      {"until-prop GameScene/pop_hako/button_close x 7 3\n", "button_close x is 500.000000, not 7 after 3 frames"},
      {"until-prop GameScene/nothing visible true 2\n", "until-prop: nothing at GameScene/nothing after 2 frames"},
      // Invalid UTF-8 in the wanted value ends in a message, not an exception.
      {"expect /closes \xec\xec\n", "/closes is 0, not "},
  };
  for (auto& c : cases) {
    EXPECT_FALSE(driver->runScript(c.script));
    EXPECT_NE(driver->error().find(c.expect), std::string::npos) << driver->error();
  }
}

TEST_F(DriverScripts, AQuotedTextIsAJsonStringToTheEndOfTheLine) {
  auto field = std::make_shared<rt::TextField>();
  field->name = "txt_share";
  // The text holds an ideographic space, a double space, a line break and a # sign. Splitting the
  // script line into words, or cutting it at the first #, would lose them.
  field->setText("stage 07\u3000黒猫と  小さな鍵\n#ミルテ堂");
  std::dynamic_pointer_cast<rt::DisplayObjectContainer>(driver->find("GameScene"))->addChild(field);
  // A "#" inside the quotes is text, after them a comment.
  ASSERT_TRUE(driver->runScript(
      "expect-prop GameScene/txt_share text \"stage 07\u3000黒猫と  小さな鍵\\n#ミルテ堂\"  # the \"shown\" text\n"))
      << driver->error();
  // In the first case the wanted text is a mere beginning of the real one, so the whole text has
  // to match. The second lacks its closing quote, the third has no value at all.
  struct Case {
    const char* script;
    const char* expect;
  } cases[] = {
      {"expect-prop GameScene/txt_share text \"stage 07\"\n", "txt_share text is \"stage 07"},
      {"expect-prop GameScene/txt_share text \"unclosed\n", "is not a JSON string"},
      {"expect-prop GameScene/txt_share text\n", "expect-prop needs PATH PROPERTY VALUE"},
  };
  for (auto& c : cases) {
    EXPECT_FALSE(driver->runScript(c.script));
    EXPECT_NE(driver->error().find(c.expect), std::string::npos) << driver->error();
  }
}

TEST_F(DriverScripts, AddedCommandsRunByNameAndTheirFailuresNameTheLine) {
  std::vector<std::string> heard;
  // A command takes its arguments from a and reports failure by filling error and returning false.
  // word() returns false when nothing is left on the line.
  driver->addCommand("say", [&](rt::CommandArgs& a, std::string& error) {
    std::string w;
    if (!a.word(w)) {
      error = "say needs a word";
      return false;
    }
    heard.push_back(w + "|" + a.rest());
    return true;
  });
  ASSERT_TRUE(driver->runScript("say hello  big world\nwait 1\n")) << driver->error();
  // rest() drops the spaces before the remaining text, so the double space after hello does not
  // show up.
  EXPECT_EQ(heard, (std::vector<std::string>{"hello|big world"}));
  EXPECT_FALSE(driver->runScript("wait 1\nsay\n"));
  // The driver puts the script name and line number in front of the command's own message and the
  // failed line behind it.
  EXPECT_EQ(driver->error(), "script:2: say needs a word  (say)");
}

TEST_F(DriverScripts, ARunEndedDuringAPressFreesTheStageAndItsTree) {
  // Weak pointers let the test watch both objects without keeping them alive itself.
  std::weak_ptr<rt::Stage> stageLeft = rt->stagePtr();
  std::weak_ptr<rt::DisplayObject> buttonLeft = driver->find("GameScene/pop_hako/button_close");
  // The press lands inside the button and is never released, so the run ends while the button is
  // still held down. Whatever remembers the pressed object must not keep the tree alive.
  ASSERT_TRUE(driver->runScript("down 510 50\n")) << driver->error();
  // The driver was built on the runtime, so it goes first.
  driver.reset();
  rt.reset();
  EXPECT_TRUE(stageLeft.expired());
  EXPECT_TRUE(buttonLeft.expired());
}

TEST_F(DriverScripts, UntilSceneWaitsForTheChange) {
  auto change = rt::setTimeout(500, [this] { sceneName = "SelectScene"; });
  ASSERT_TRUE(driver->runScript("until-scene SelectScene 30\n")) << driver->error();
  // Twelve frames of about 42 ms make up the 500 ms, so the script goes on as soon as the scene
  // changes and does not use up its 30 frames.
  EXPECT_EQ(rt->ticks(), 12u);
}

TEST_F(DriverScripts, UntilPropWaitsForTheValueAndFailsAtOnceOnWhatCannotBe) {
  std::shared_ptr<rt::DisplayObject> button = driver->find("GameScene/pop_hako/button_close");
  // The button is captured by reference, so the local pointer above must live until the timer has
  // fired.
  auto change = rt::setTimeout(500, [&] { button->visible = false; });
  ASSERT_TRUE(driver->runScript("until-prop GameScene/pop_hako/button_close visible false 30\n")) << driver->error();
  EXPECT_EQ(rt->ticks(), 12u);
  // An object that comes later is waited for.
  auto later = rt::setTimeout(500, [this] {
    std::dynamic_pointer_cast<rt::DisplayObjectContainer>(driver->find("GameScene"))->addChild(box("mc_window", 0, 0, 10, 10));
  });
  ASSERT_TRUE(driver->runScript("until-prop GameScene/mc_window visible true 30\n")) << driver->error();
  // Another 500 ms, hence 12 more frames on top of the first 12.
  EXPECT_EQ(rt->ticks(), 24u);
  // An unknown property, a clip property on an object that is no clip, and a word where a number
  // is needed: waiting cannot mend any of these.
  const char* never[] = {"until-prop GameScene/mc_window colour 1 30\n", "until-prop GameScene/mc_window currentFrame 2 30\n",
                         "until-prop GameScene/mc_window x left 30\n"};
  for (const char* script : never) {
    EXPECT_FALSE(driver->runScript(script));
    // The count stays at 24, which shows that the script failed without running a single frame.
    EXPECT_EQ(rt->ticks(), 24u) << driver->error();
  }
  EXPECT_NE(driver->error().find("until-prop: left is not a number"), std::string::npos) << driver->error();
}

namespace {
// Runs the program and returns its exit code. The arguments pass through the shell unquoted, so
// paths in them must not contain spaces. Error output is merged into out, which is how tests see
// messages written to stderr.
int runBinary(const std::string& args, std::string* out = nullptr) {
  const std::string cmd = std::string(MIRTE_BINARY_DIR) + "/mirte " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string text;
  char buf[512];
  while (p && fgets(buf, sizeof buf, p)) text += buf;
  // pclose waits for the process to end and returns its wait status, which is not yet the exit
  // code.
  int rc = p ? pclose(p) : -1;
  if (out) *out = text;
  // The exit code can be read only if the process ended by itself. Otherwise the result is -1,
  // which equals none of the codes expected here.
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

  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before the program reads it.
  std::ofstream(dir + "/bad.script") << "wait 2\nteleport\n";
  EXPECT_NE(runBinary("--headless --data-dir " + dir + " --script " + dir + "/bad.script", &out), 0);
  EXPECT_NE(out.find("bad.script:2: unknown command \"teleport\""), std::string::npos) << out;

  EXPECT_EQ(runBinary("--help", &out), 0);
  EXPECT_NE(out.find("--headless"), std::string::npos);
  EXPECT_EQ(runBinary("--version", &out), 0);
  // rfind with position 0 tests for a prefix: the output has to begin with the program name.
  EXPECT_EQ(out.rfind("mirte ", 0), 0u);
  EXPECT_EQ(runBinary("--frames lots", &out), 2);
}

namespace {
// Builds an argv as main would get it, with the program name first. The pointers refer to the
// strings in args, so they are collected after the insert, which may move the strings, and stay
// valid during the call.
rt::AppOptions parse(std::vector<std::string> args) {
  args.insert(args.begin(), "mirte");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return rt::parseCommandLine(static_cast<int>(argv.size()), argv.data());
}
}  // namespace

TEST(CommandLine, FrameCountsThatDoNotFitAreRefusedNotWrapped) {
  // The values sit around the limits of int: 2147483647 is the largest accepted. 4294967306 is 2
  // to the power 32 plus 10 and would turn into 10 if it were cut to 32 bits.
  const struct {
    const char* value;
    int frames;  // -1: refused
  } cases[] = {{"0", 0},           {"10", 10},         {"2147483647", 2147483647}, {"2147483648", -1},
               {"4294967306", -1}, {"-1", -1},         {"lots", -1},               {"5x", -1},
               {"", -1},           {" 5", -1},         {"99999999999999999999", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const rt::AppOptions o = parse({"--frames", c.value});
    if (c.frames < 0) {
      EXPECT_NE(o.error.find("--frames needs a whole number from 0 to 2147483647"), std::string::npos) << o.error;
      // A refused value leaves the frame count at -1, so it cannot be confused with a valid 0.
      EXPECT_EQ(o.frames, -1);
    } else {
      EXPECT_EQ(o.error, "");
      EXPECT_EQ(o.frames, c.frames);
    }
  }
}

TEST(CommandLine, TheServerIsAnHttpsUrlWithAHostOrPlainHttpToLoopback) {
  // There are two kinds of refusal: text that is no http or https URL with a host, and a proper
  // http URL whose host is not loopback. Each has its own message.
  const struct {
    const char* url;
    const char* problem;  // "" when accepted
  } cases[] = {{"https://app.example.jp/", ""},
               {"https://app.example.jp:8443/base/", ""},
               {"http://127.0.0.1:8080/", ""},
               {"http://localhost:9000/", ""},
               {"http://[::1]:8080/", ""},
               {"not-a-url", "needs an http or https URL with a host"},
               {"app.example.jp", "needs an http or https URL with a host"},
               {"ftp://x", "needs an http or https URL with a host"},
               {"file:///etc/passwd", "needs an http or https URL with a host"},
               {"https://", "needs an http or https URL with a host"},
               {"", "needs an http or https URL with a host"},
               {"http://app.example.jp/", "plain http goes only to a loopback address"},
               {"http://10.0.0.1/", "plain http goes only to a loopback address"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const rt::AppOptions o = parse({"--server", c.url});
    // The first character decides: an empty text means the URL must be accepted and stored
    // unchanged.
    if (*c.problem) {
      EXPECT_EQ(o.error.rfind("--server ", 0), 0u) << o.error;
      EXPECT_NE(o.error.find(c.problem), std::string::npos) << o.error;
    } else {
      EXPECT_EQ(o.error, "");
      EXPECT_EQ(o.server, c.url);
    }
  }
}

TEST(Binary, RefusedValuesExitWithTheUsage) {
  std::string out;
  // These repeat refusals from the parser tests on the real program, where they must end in exit
  // code 2 and the usage text.
  for (const char* args : {"--frames 4294967306", "--frames 2147483648", "--server ftp://x", "--server https://",
                           "--server http://example.com/"}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(runBinary(std::string("--headless ") + args, &out), 2);
    EXPECT_NE(out.find("usage: mirte"), std::string::npos) << out;
  }
}

TEST(Binary, AGameThatCannotStartExitsNonZeroWithTheReason) {
  const std::string dir = testing_support::tempPath("nostart");
  // Clears what an earlier run left behind, so the asset folder created next is truly empty.
  std::filesystem::remove_all(dir);
  const std::string assets = dir + "/assets";
  std::filesystem::create_directories(assets);
  std::string out;
  // An empty asset folder: no library and no data files.
  EXPECT_EQ(runBinary("--headless --data-dir " + dir + "/data --asset-dir " + assets + " --frames 3", &out), 1);
  EXPECT_NE(out.find("mirte: the game could not start:"), std::string::npos) << out;
  EXPECT_NE(out.find("stageData.txt: 読み込みに失敗しました"), std::string::npos) << out;

  // Each broken file, named on stderr; the script and the state dump still run.
  const struct {
    const char* file;
    const char* text;  // appended to the shipped file; null: the file is emptied
    // The 24 in the itemData message depends on the length of the shipped file, so adding rows
    // there means changing the number here.
    const char* named;
  } cases[] = {{"library/frame.json", "}", "library/frame.json:"},
               {"library/save_ui.json", nullptr, "library/save_ui.json:"},
               {"textfile/stageData.txt", nullptr, "stageData.txt: 空のファイルです"},
               {"textfile/itemData.txt", "NAME\t2\n", "itemData.txt 24行目: アイテム名のセルがありません"}};
  std::ofstream(dir + "/wait.script") << "wait 2\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Each round starts from a fresh copy of the shipped assets, so exactly one file is broken at
    // a time.
    std::filesystem::remove_all(assets);
    std::filesystem::copy(std::string(MIRTE_SOURCE_DIR) + "/assets", assets, std::filesystem::copy_options::recursive);
    // Appending a brace spoils valid JSON, and the extra item row lacks a cell. Opening with trunc
    // and writing nothing leaves an empty file.
    if (c.text)
      std::ofstream(assets + "/" + c.file, std::ios::app) << c.text;
    else
      std::ofstream(assets + "/" + c.file, std::ios::trunc);
    // Without this the file from the round before would satisfy the existence check below.
    std::filesystem::remove(dir + "/state.json");
    // The script itself would pass, yet the exit code has to stay 1, so a script run cannot hide a
    // failed start.
    EXPECT_EQ(runBinary("--headless --data-dir " + dir + "/data --asset-dir " + assets + " --script " + dir +
                            "/wait.script --state " + dir + "/state.json",
                        &out),
              1);
    EXPECT_NE(out.find("mirte: the game could not start:"), std::string::npos) << out;
    EXPECT_NE(out.find(c.named), std::string::npos) << out;
    EXPECT_TRUE(std::filesystem::exists(dir + "/state.json"));
  }

  // No --asset-dir is given from here on, so the broken copy plays no part and the missing clip is
  // the reason for the failure.
  EXPECT_EQ(runBinary("--headless --data-dir " + dir + "/data --demo NoSuchClip --frames 1", &out), 1);
  EXPECT_NE(out.find("no clip named \"NoSuchClip\""), std::string::npos) << out;
  // The same command with a clip that exists succeeds, so the failure above comes from the name
  // and not from the option.
  EXPECT_EQ(runBinary("--headless --data-dir " + dir + "/data --demo DemoInput --frames 1", &out), 0) << out;
}
