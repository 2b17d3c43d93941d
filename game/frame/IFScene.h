#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/timer.h"

// A scene class: the name it is registered under (rt::ClassRegistry and the scene controller's own
// registry). The empty name is no class.
using SceneClass = std::string;

// The scene contract. The scene controller builds a scene with no arguments and calls, in a scene's
// life: _start (when the curtain opens on it), _remove (at once when a change away from it is asked;
// also on a scene built and never started), _delete (under the closed curtain), and _chudan and
// _active around a pause. _taiki and _fukki belong to a waiting stack that the game never uses.
//
// Everything a scene registers through the helpers below (its per-frame loop, timeouts, callbacks
// handed to other parts) is dropped by the controller right after _delete, so none of it can run
// on, or keep alive, a deleted scene.
class IFScene {
 public:
  virtual ~IFScene() = default;

  virtual void _start() = 0;
  virtual void play_loop() = 0;
  virtual void _remove() = 0;
  virtual void _delete() = 0;
  virtual void _taiki() = 0;
  virtual void _fukki() = 0;
  virtual void _chudan() = 0;
  virtual void _active() = 0;

  // The controller's teardown after _delete.
  void dropSceneCallbacks();
  bool sceneCallbacksDropped() const { return dropped_; }

 protected:
  // Registers play_loop on the per-frame tick of `self` (the scene's own clip); again while
  // registered adds nothing.
  void registerLoop(rt::EventDispatcher& self);
  void unregisterLoop() { loop_.disconnect(); }
  bool loopRegistered() const { return loop_.connected(); }
  // A timeout that goes with the scene.
  void sceneTimeout(double ms, std::function<void()> fn);
  // A callback for other parts that does nothing once the scene is dropped; what it captured is
  // released then.
  template <class... Args>
  std::function<void(Args...)> sceneCallback(std::function<void(Args...)> fn) {
    if (dropped_) return [](Args...) {};
    auto holder = std::make_shared<std::function<void(Args...)>>(std::move(fn));
    held_.push_back(holder);
    return [w = std::weak_ptr<std::function<void(Args...)>>(holder)](Args... args) {
      if (auto h = w.lock()) (*h)(args...);
    };
  }

 private:
  rt::ScopedConnection loop_;
  std::vector<rt::Timeout> timeouts_;
  std::vector<std::shared_ptr<void>> held_;
  bool dropped_ = false;
};
