#pragma once

#include <chrono>

#include "platform/core/clock.h"

namespace rt {

// Real time: steady since construction, wall from the system clock.
class RealClock : public Clock {
 public:
  RealClock() : start_(std::chrono::steady_clock::now()) {}
  double nowMs() const override {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
  }
  int64_t wallMs() const override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

// Time that moves only when told: by whole frames (exactly 1000/fps ms each, without drift) and by jumps.
// The wall clock moves with it from a fixed start.
class VirtualClock : public Clock {
 public:
  explicit VirtualClock(int64_t startWallMs = 1767225600000)  // 2026-01-01T00:00:00Z
      : startWall_(startWallMs) {}
  double nowMs() const override { return jumped_ + frameMs_ + partial_; }
  int64_t wallMs() const override { return startWall_ + static_cast<int64_t>(nowMs()); }

  // One frame at `fps` frames a second. Frames at one rate are counted, so 24 frames make exactly 1000 ms.
  void advanceFrame(double fps) {
    if (fps <= 0) fps = rate_ > 0 ? rate_ : 24;
    if (fps != rate_) {
      jumped_ += frameMs_;
      frameMs_ = 0;
      frames_ = 0;
      rate_ = fps;
    }
    ++frames_;
    frameMs_ = static_cast<double>(frames_) * 1000.0 / rate_;
  }
  void jump(double ms) { jumped_ += ms; }
  void advanceMs(double ms) { partial_ += ms; }

 private:
  int64_t startWall_;
  double jumped_ = 0;
  double frameMs_ = 0;
  double partial_ = 0;
  long long frames_ = 0;
  double rate_ = 0;
};

}  // namespace rt
