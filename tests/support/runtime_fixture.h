#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/runtime.h"
#include "platform/core/life.h"
#include "platform/display/sprite.h"
#include "platform/library/library.h"
#include "support/log_capture.h"

namespace testing_support {

// Captures log lines for the scope (and keeps them out of the test output).
using CapturedLog = testsupport::LogCapture;

// A headless runtime on the virtual clock at 24 fps, with an empty library (or the given asset folder).
class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override { makeRuntime(""); }
  void makeRuntime(const std::string& assetDir) {
    rt.reset();
    rt::RuntimeOptions o;
    o.headless = true;
    o.assetDir = assetDir;
    o.startWallMs = 1767225600000;
    rt = std::make_unique<rt::Runtime>(o);
  }
  void TearDown() override {
    held.clear();
    rt.reset();
  }

  rt::Stage& stage() { return rt->stage(); }
  rt::Library& lib() { return rt->library(); }
  void load(const std::string& json) { ASSERT_TRUE(lib().loadText(json, "test.json")) << lib().errors().back(); }
  // One file of the shipped art (assets/library/), after the kit of templates the art builds on.
  bool loadArt(const std::string& file) {
    const std::string dir = std::string(MIRTE_SOURCE_DIR) + "/assets/library/";
    return lib().loadFile(dir + "kit.json") && lib().loadFile(dir + file);
  }
  void frames(int n) { rt->runFrames(n); }
  void press(double x, double y) {
    rt->postPointer(rt::InputEvent::PointerDown, x, y);
    rt->runTurn();
  }
  void move(double x, double y) {
    rt->postPointer(rt::InputEvent::PointerMove, x, y);
    rt->runTurn();
  }
  void release(double x, double y) {
    rt->postPointer(rt::InputEvent::PointerUp, x, y);
    rt->runTurn();
  }

  // Keeps a registration's token for the rest of the test.
  void keep(rt::LifeToken token) { held.push_back(std::move(token)); }

  std::unique_ptr<rt::Runtime> rt;
  std::vector<rt::LifeToken> held;
};

// A filled rectangle sprite, the usual touch target of these tests.
inline std::shared_ptr<rt::Sprite> box(const std::string& name, double x, double y, double w, double h) {
  auto s = std::make_shared<rt::Sprite>();
  s->name = name;
  s->x = x;
  s->y = y;
  s->graphics.beginFill(0x336699);
  s->graphics.drawRect(0, 0, w, h);
  s->graphics.endFill();
  return s;
}

}  // namespace testing_support
