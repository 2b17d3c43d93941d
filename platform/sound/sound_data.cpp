/*
 * Stores interleaved stereo samples, measures their peak and converts milliseconds to frames by
 * rounding, so 1 ms, or 44.1 frames, becomes 44.
 */
#include "platform/sound/sound_data.h"

#include <cmath>

namespace rt {

SoundData::SoundData(std::vector<float> interleaved) : samples_(std::move(interleaved)) {
  if (samples_.size() % kChannels != 0) samples_.pop_back();
}

float SoundData::peak() const {
  float p = 0.0f;
  for (float s : samples_) p = std::max(p, std::fabs(s));
  return p;
}

int64_t SoundData::msToFrames(double ms) {
  return static_cast<int64_t>(std::llround(ms * kRate / 1000.0));
}

}  // namespace rt
