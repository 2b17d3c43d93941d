#pragma once

// Wiring points between the scene controller and parts it must not know directly: the save-transfer
// dialog (DataIkouPop). Main fills them at start-up; an empty hook (tests) is skipped by every caller.

#include <functional>

struct ManagerHooks {
  // DataIkouPop::show and DataIkouPop::close
  struct Transfer {
    std::function<void()> show, close;
  } transfer;
};

// Calls the hook when it is set.
template <class Fn, class... Args>
void callHook(const Fn& hook, Args&&... args) {
  if (hook) hook(std::forward<Args>(args)...);
}
