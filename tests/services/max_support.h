#pragma once

// A fake native side of the ad extension "jp.zantoria.Max" for the ad suites: it records each call
// (name and arguments), answers the Boolean functions from a table the test sets, and lets the test
// send status reports.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sys/extension.h"
#include "services/native_ext/MaxExtension.h"

namespace servicetest {

struct MaxCalls {
  struct Call {
    std::string function;
    rt::ExtArgs args;
  };
  std::vector<Call> calls;
  std::map<std::string, bool, std::less<>> answers;  // absent: true
  rt::ExtensionEvents* events = nullptr;
  int count(const std::string& function) const {
    int n = 0;
    for (const Call& c : calls) n += c.function == function;
    return n;
  }
  const Call* last(const std::string& function) const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
      if (it->function == function) return &*it;
    return nullptr;
  }
  void status(const std::string& code, const std::string& id) { events->dispatchStatus(code, "AdUnitID:" + id); }
};

class FakeMaxNative final : public rt::ExtensionNative {
 public:
  FakeMaxNative(std::shared_ptr<MaxCalls> calls, rt::ExtensionEvents& events) : calls_(std::move(calls)) {
    calls_->events = &events;
  }
  std::optional<rt::ExtValue> call(std::string_view function, const rt::ExtArgs& args) override {
    calls_->calls.push_back({std::string(function), args});
    if (function.starts_with("ZNTMaxIs") || function.starts_with("ZNTMaxShow") || function.starts_with("ZNTMaxSet")) {
      if (function.ends_with("Debugger")) return rt::ExtValue();
      auto it = calls_->answers.find(function);
      return rt::ExtValue(it == calls_->answers.end() || it->second);
    }
    return rt::ExtValue();
  }

 private:
  std::shared_ptr<MaxCalls> calls_;
};

inline std::shared_ptr<MaxCalls> installFakeMax(rt::ExtensionBridge& bridge) {
  auto calls = std::make_shared<MaxCalls>();
  bridge.registerProvider(MaxExtension::EXTENSION_ID, "2.1.0", [calls](std::string_view, rt::ExtensionEvents& events) {
    return std::make_unique<FakeMaxNative>(calls, events);
  });
  return calls;
}

}  // namespace servicetest
