#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/sound/mixer.h"

namespace rt {

// The device back end's mixing without a device: whoever owns the output pulls it with render(),
// from one thread (the SDL callback, a tool or a test). Positions count the frames rendered, so a
// channel's position is where the output has got to. Volume changes and stops ramp over
// kRampFrames to avoid clicks; so does a start from inside a sound.
class StreamMixer : public Mixer {
 public:
  static constexpr int kRampFrames = 64;

  explicit StreamMixer(const Clock& clock) : Mixer(clock) {}
  ~StreamMixer() override;
  bool isSilent() const override { return false; }

  // Mixes the next `frames` frames into `out` (interleaved stereo float, overwritten), every
  // sample within [-1, 1]. Safe to call while the loop thread uses the mixer.
  void render(float* out, size_t frames);

  // The output stage: identity up to 0.8, then a smooth knee that never passes 1.
  static float limit(float x);

 protected:
  bool startVoice(Channel& channel, double& startMs) override;
  double elapsedMs(const Channel& channel) const override;
  void voiceVolume(const Channel& channel, double volume) override;
  void releaseVoice(const Channel& channel, bool stopped) override;
  void afterPoll() override;

 private:
  struct Voice {
    std::shared_ptr<const SoundData> data;
    int64_t startFrame = 0;
    int64_t totalFrames = 0;
    std::atomic<int64_t> played{0};
    std::atomic<float> target{0};
    std::atomic<bool> stopping{false};
    // Audio side only.
    float gain = 0;
    float rampTo = 0;
    float step = 0;
    int rampLeft = 0;
  };
  // Adds one voice into `out`; true when the voice is done.
  static bool mixVoice(Voice& v, float* out, size_t frames);

  std::unordered_map<uint64_t, std::shared_ptr<Voice>> voices_;  // loop thread
  std::mutex mutex_;                                              // guards the two below
  std::vector<std::shared_ptr<Voice>> active_;
  std::vector<std::shared_ptr<Voice>> retired_;  // let go on the loop thread, in afterPoll
};

}  // namespace rt
