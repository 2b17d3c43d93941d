#pragma once

#include <functional>
#include <memory>
#include <string>

#include "context/GameContext.h"
#include "support/runtime_fixture.h"

namespace testsupport {

// The game's context for tests that build parts without Main: current for its lifetime, on the
// given runtime. A hook that is set answers in place of the context's own call.
class TestContext : public GameContext {
 public:
  explicit TestContext(rt::Runtime* rt = nullptr) {
    runtime = rt;
    becomeCurrent();
  }

  MusicFront* musicFrontHook = nullptr;
  std::function<void(const std::string& id)> playSEHook;
  std::function<bool(const rt::DisplayObject& obj)> isSceneHook;
  std::function<bool()> screenCoveredHook;
  std::function<bool(std::string& error)> openContactHook;
  std::function<bool(const std::shared_ptr<rt::DisplayObject>& obj)> disposeHook;

  MusicFront* musicFront() override { return musicFrontHook ? musicFrontHook : GameContext::musicFront(); }
  void playSE(const std::string& id) override {
    if (playSEHook)
      playSEHook(id);
    else
      GameContext::playSE(id);
  }
  bool isScene(const rt::DisplayObject& obj) const override {
    return isSceneHook ? isSceneHook(obj) : GameContext::isScene(obj);
  }
  bool screenCovered() const override { return screenCoveredHook ? screenCoveredHook() : GameContext::screenCovered(); }
  bool dispose(const std::shared_ptr<rt::DisplayObject>& obj) override {
    return disposeHook ? disposeHook(obj) : GameContext::dispose(obj);
  }
  bool openContact(std::string& error) override {
    return openContactHook ? openContactHook(error) : GameContext::openContact(error);
  }
};

// A shared pointer to an object the test owns, for a context's field; it frees nothing.
template <class T>
std::shared_ptr<T> borrowed(T& object) {
  return std::shared_ptr<T>(std::shared_ptr<T>(), &object);
}

// A headless runtime (RuntimeTest) with a current context on it.
class GameTest : public testing_support::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    context = std::make_unique<TestContext>(rt.get());
  }
  void TearDown() override {
    context.reset();
    RuntimeTest::TearDown();
  }

  std::unique_ptr<TestContext> context;
};

}  // namespace testsupport
