#pragma once

// Wiring points for the parts that other folders have not built yet: the save-transfer dialog
// (DataIkouPop). Main fills a hook when the part behind it exists; an empty hook stands for a part
// that does not, and every caller skips it.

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
