// The driver's script parser: a script played against a headless runtime holding a small tree
// (GameScene/pop_hako/button_close) and a scene provider.
//
// Scripts that write files (shot, state) are skipped: their paths are the script's own and would
// land anywhere. So are frame counts from kMaxFrames to the largest int: a long wait is meant to
// take long (larger counts are the reader's to refuse).
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "platform/app/driver.h"
#include "platform/app/runtime.h"
#include "platform/display/sprite.h"
#include "platform/display/stage.h"
#include "support/runtime_fixture.h"

using testing_support::box;

namespace {

constexpr double kMaxFrames = 200;

// Whether the script is one the target plays: no file writes, no long runs.
bool playable(const std::string& script) {
  std::istringstream lines(script);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line.substr(0, line.find('#')));
    std::string cmd;
    if (!(words >> cmd)) continue;
    if (cmd == "shot" || cmd == "state") return false;
    if (cmd == "wait" || cmd == "until" || cmd == "until-scene" || cmd == "until-exists") {
      for (std::string w; words >> w;) {
        char* end = nullptr;
        const double v = std::strtod(w.c_str(), &end);
        if (end != w.c_str() && v > kMaxFrames && v <= INT_MAX) return false;
      }
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return 0;
  const std::string script(fuzzsupport::asText(data, size));
  if (!playable(script)) return -1;

  rt::Runtime runtime(fuzzsupport::headlessOptions());
  auto root = std::make_shared<rt::Sprite>();
  root->name = "Main";
  auto scene = box("GameScene", 0, 0, 640, 1120);
  auto pop = std::make_shared<rt::Sprite>();
  pop->name = "pop_hako";
  auto button = box("button_close", 500, 40, 100, 100);
  int closes = 0;
  auto conn = button->addEventListener(rt::EventType::CLICK, [&](rt::Event&) { ++closes; });
  pop->addChild(button);
  scene->addChild(pop);
  root->addChild(scene);
  runtime.stage().addChild(root);

  rt::Driver driver(runtime);
  driver.addState("scene", [] { return std::string("TitleScene"); });
  driver.addState("closes", [&] { return closes; });
  if (!driver.runScript(script, "fuzz")) (void)driver.error();
  return 0;
}
