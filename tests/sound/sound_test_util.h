#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/sound/sound_data.h"
#include "support/log_capture.h"

namespace soundtest {

// A virtual clock the test moves by hand.
class TestClock : public rt::Clock {
 public:
  double now = 0;
  double nowMs() const override { return now; }
  int64_t wallMs() const override { return 1'700'000'000'000 + static_cast<int64_t>(now); }
  // One loop turn at `fps`.
  void turn(int fps = 24) { now += 1000.0 / fps; }
};

// `frames` frames whose left sample is `left` and right `right`.
inline std::shared_ptr<const rt::SoundData> constant(size_t frames, float left = 0.5f, float right = 0.5f) {
  std::vector<float> s(frames * 2);
  for (size_t i = 0; i < frames; ++i) s[i * 2] = left, s[i * 2 + 1] = right;
  return std::make_shared<rt::SoundData>(std::move(s));
}

// A ramp 0, 1, 2, ... (scaled) on both sides, so each frame says where it came from.
inline std::shared_ptr<const rt::SoundData> ramp(size_t frames, float scale = 1e-4f) {
  std::vector<float> s(frames * 2);
  for (size_t i = 0; i < frames; ++i) s[i * 2] = s[i * 2 + 1] = static_cast<float>(i) * scale;
  return std::make_shared<rt::SoundData>(std::move(s));
}

inline std::shared_ptr<const rt::SoundData> ofMs(double ms) {
  return constant(static_cast<size_t>(rt::SoundData::msToFrames(ms)));
}

using testsupport::LogCapture;

}  // namespace soundtest
