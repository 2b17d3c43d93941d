#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rt {

// Decoded sound: 44.1 kHz, stereo, interleaved 32-bit float samples (L, R, L, R, ...), nominally
// within [-1, 1]. Immutable once made; shared by the library and every channel that plays it.
class SoundData {
 public:
  static constexpr int kRate = 44100;
  static constexpr int kChannels = 2;

  // `interleaved` holds 2 samples per frame; an odd trailing sample is dropped.
  explicit SoundData(std::vector<float> interleaved);

  size_t frames() const { return samples_.size() / kChannels; }
  double lengthMs() const { return framesToMs(static_cast<int64_t>(frames())); }
  const std::vector<float>& samples() const { return samples_; }
  // Largest absolute sample.
  float peak() const;

  static double framesToMs(int64_t frames) { return static_cast<double>(frames) * 1000.0 / kRate; }
  // Nearest whole frame.
  static int64_t msToFrames(double ms);

 private:
  std::vector<float> samples_;
};

// What a decoder or the synthesiser gives: the sound, or an error naming what was wrong.
struct SoundLoad {
  std::shared_ptr<const SoundData> sound;
  std::string error;
  explicit operator bool() const { return sound != nullptr; }
};

}  // namespace rt
