#pragma once

#include <cstdint>

namespace rt {

// The runtime's time source. A window uses the real clock; headless runs use a virtual clock that
// advances exactly 1000/fps ms per loop turn and can jump. Everything that measures time (timers,
// HTTP time-outs, the sound mixer's positions in headless mode) reads it; nothing sleeps.
class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since the run started (fractional; getTimer() is its whole part).
  virtual double nowMs() const = 0;
  // Wall clock, milliseconds of Unix time.
  virtual int64_t wallMs() const = 0;
};

}  // namespace rt
