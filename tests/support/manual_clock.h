#pragma once

#include <cstdint>

#include "platform/core/clock.h"

namespace testsupport {

// A clock that moves only when the test moves it.
class ManualClock final : public rt::Clock {
 public:
  double nowMs() const override { return now_; }
  int64_t wallMs() const override { return wallStart_ + static_cast<int64_t>(now_); }
  void advance(double ms) { now_ += ms; }
  void set(double ms) { now_ = ms; }

 private:
  double now_ = 0;
  int64_t wallStart_ = 1'700'000'000'000;
};

}  // namespace testsupport
