/*
 * Mixes the voices of the playing channels into a stereo float buffer on demand. The loop thread
 * creates a voice, files it under the channel's id and lists it for the audio side; render() then
 * adds the listed voices into the buffer and limits the sum. The two threads meet in atomics for
 * volume, stop and progress, and in a mutex around the active and retired lists. Finished voices
 * pass from active to retired and are let go after a poll.
 */
#include "platform/sound/stream_mixer.h"

#include <algorithm>
#include <cmath>

namespace rt {

StreamMixer::~StreamMixer() {
  shutdown();
}

// Example: 1.0 becomes 0.8 + 0.2 * tanh(1), about 0.952.
float StreamMixer::limit(float x) {
  constexpr float kKnee = 0.8f;
  if (!std::isfinite(x)) return 0.0f;
  const float a = std::fabs(x);
  if (a <= kKnee) return x;
  const float y = kKnee + (1.0f - kKnee) * std::tanh((a - kKnee) / (1.0f - kKnee));
  return x < 0 ? -y : y;
}

bool StreamMixer::startVoice(Channel& ch, double& startMs) {
  auto v = std::make_shared<Voice>();
  v->data = soundOf(ch);
  const int64_t frames = static_cast<int64_t>(v->data->frames());
  v->startFrame = std::clamp<int64_t>(SoundData::msToFrames(startMs), 0, frames);
  startMs = SoundData::framesToMs(v->startFrame);
  // Rest of the first pass plus whole later ones: 44100 frames started at 22050 with 3 loops give
  // 22050 + 88200 = 110250.
  v->totalFrames = (frames - v->startFrame) + static_cast<int64_t>(loopsOf(ch) - 1) * frames;
  const float vol = static_cast<float>(ch.volume());
  v->target.store(vol);
  v->rampTo = vol;
  if (v->startFrame > 0) {
    v->gain = 0;
    v->step = vol / kRampFrames;
    v->rampLeft = kRampFrames;
  } else {
    v->gain = vol;
  }
  voices_[idOf(ch)] = v;
  std::lock_guard<std::mutex> lock(mutex_);
  active_.push_back(std::move(v));
  return true;
}

double StreamMixer::elapsedMs(const Channel& ch) const {
  auto it = voices_.find(idOf(ch));
  if (it == voices_.end()) return 0;
  return SoundData::framesToMs(it->second->played.load(std::memory_order_acquire));
}

void StreamMixer::voiceVolume(const Channel& ch, double volume) {
  auto it = voices_.find(idOf(ch));
  if (it != voices_.end()) it->second->target.store(static_cast<float>(volume));
}

void StreamMixer::releaseVoice(const Channel& ch, bool stopped) {
  auto it = voices_.find(idOf(ch));
  if (it == voices_.end()) return;
  // The audio side can still hold the voice in active_ and fades it out there; here just the
  // lookup entry goes.
  if (stopped) it->second->stopping.store(true);
  voices_.erase(it);
}

void StreamMixer::afterPoll() {
  // Declared outside the lock's scope, so the voices are let go after the mutex is released and
  // the audio thread is not kept waiting.
  std::vector<std::shared_ptr<Voice>> gone;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    gone.swap(retired_);
  }
}

bool StreamMixer::mixVoice(Voice& v, float* out, size_t frames) {
  const float target = v.stopping.load() ? 0.0f : v.target.load();
  if (target != v.rampTo) {
    v.rampTo = target;
    // A change during a ramp starts a new one from the gain reached so far, so there is no jump.
    v.step = (target - v.gain) / kRampFrames;
    v.rampLeft = kRampFrames;
  }
  const float* src = v.data->samples().data();
  const int64_t len = static_cast<int64_t>(v.data->frames());
  const int64_t first = len - v.startFrame;
  int64_t played = v.played.load(std::memory_order_relaxed);
  size_t i = 0;
  while (i < frames && played < v.totalFrames) {
    const int64_t at = played < first ? v.startFrame + played : (played - first) % len;
    // The run ends at the buffer's end, the play's end or the sound's end, whichever comes first;
    // a loop wraps on the next turn, within the same buffer.
    const int64_t run = std::min({static_cast<int64_t>(frames - i), v.totalFrames - played, len - at});
    const float* s = src + at * 2;
    float* o = out + i * 2;
    for (int64_t k = 0; k < run; ++k) {
      if (v.rampLeft > 0) {
        v.gain = --v.rampLeft == 0 ? v.rampTo : v.gain + v.step;
      }
      o[2 * k] += s[2 * k] * v.gain;
      o[2 * k + 1] += s[2 * k + 1] * v.gain;
    }
    i += static_cast<size_t>(run);
    played += run;
  }
  v.played.store(played, std::memory_order_release);
  if (played >= v.totalFrames) return true;
  return v.stopping.load() && v.rampLeft == 0;
}

void StreamMixer::render(float* out, size_t frames) {
  std::fill(out, out + frames * 2, 0.0f);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t i = 0; i < active_.size();) {
      if (mixVoice(*active_[i], out, frames)) {
        retired_.push_back(std::move(active_[i]));
        active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
  }
  for (size_t i = 0; i < frames * 2; ++i) out[i] = limit(out[i]);
}

}  // namespace rt
