#pragma once

// Shared pieces of the service suites: an in-memory save store, the device texts of a phone, and
// a fake native side of the attribution extension.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frame/Device.h"
#include "platform/sys/extension.h"
#include "save/BaseSharedObject.h"
#include "services/AppServer.h"

namespace servicetest {

// The save store without a file. Values are kept as given; a restart is a new service over the
// same store (numbers then read back as their text, which the services convert as they must).
class MemoryStore : public BaseSharedObject {
 public:
  bool flush() override {
    ++flushes;
    return true;
  }
  std::string text(const std::string& key) const {
    auto it = data.find(key);
    return it == data.end() ? std::string("<absent>") : it->second.toText();
  }
  int flushes = 0;
};

// Device texts for the scope: "ios", "android" or "windows".
class DeviceTexts {
 public:
  explicit DeviceTexts(const std::string& system) {
    if (system == "ios")
      Device::setTexts("iPhone OS 17.2 iPhone14,2", "Apple iOS");
    else if (system == "android")
      Device::setTexts("Android 14", "Android Linux");
    else
      Device::setTexts("Windows 6.1 (Linux x86_64)", "Mirte Windows (Linux desktop)");
  }
  ~DeviceTexts() { Device::reset(); }
};

// Local dates in UTC, whatever the machine's zone.
inline void useUtc() {
  setenv("TZ", "UTC", 1);
  tzset();
}

// The native side of "jp.zantoria.Tenjin": records each call as its name and argument kinds.
struct TenjinCalls {
  struct Call {
    std::string function;
    rt::ExtArgs args;
  };
  std::vector<Call> calls;
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const Call& c : calls) out.push_back(c.function);
    return out;
  }
  int count(const std::string& function) const {
    int n = 0;
    for (const Call& c : calls) n += c.function == function;
    return n;
  }
};

class FakeTenjinNative final : public rt::ExtensionNative {
 public:
  explicit FakeTenjinNative(std::shared_ptr<TenjinCalls> calls) : calls_(std::move(calls)) {}
  std::optional<rt::ExtValue> call(std::string_view function, const rt::ExtArgs& args) override {
    calls_->calls.push_back({std::string(function), args});
    return rt::ExtValue();
  }

 private:
  std::shared_ptr<TenjinCalls> calls_;
};

inline std::shared_ptr<TenjinCalls> installFakeTenjin(rt::ExtensionBridge& bridge) {
  auto calls = std::make_shared<TenjinCalls>();
  bridge.registerProvider("jp.zantoria.Tenjin", "1.0.3", [calls](std::string_view, rt::ExtensionEvents&) {
    return std::make_unique<FakeTenjinNative>(calls);
  });
  return calls;
}

inline AppServer serverAt(const std::string& base) { return AppServer{base, 191, "mirte", "1.0.0"}; }

}  // namespace servicetest
