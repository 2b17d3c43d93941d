#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/sound_data.h"

namespace rt {

class Clock;
class Mixer;

// One play of a sound, made by Mixer::play. The mixer holds it while it sounds; callers hold it as
// long as they want to read or steer it (holding it after the end is harmless). Loop thread only.
class Channel {
 public:
  using Handler = std::function<void()>;

  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  // Position in the sound, ms, within the current pass. Frozen at a stop; at the end it is the
  // sound's length. The silent mixer derives it from the clock, so it is exact on a virtual clock.
  double positionMs() const;
  double lengthMs() const { return lengthMs_; }
  double volume() const { return volume_; }
  // At once (the device back end ramps over a few ms). Clamped to [0, Mixer::kMaxVolume]; NaN is 0.
  void setVolume(double volume);
  // Silences and releases the channel. No end signal follows; a second stop does nothing.
  void stop();
  // Neither ended nor stopped.
  bool isPlaying() const { return state_ == State::Playing; }
  bool hasEnded() const { return state_ == State::Ended; }
  bool isStopped() const { return state_ == State::Stopped; }
  // Passes completed so far (a pass ends where the sound ends).
  int passesDone() const;

  // Runs once, from Mixer::poll on the loop thread, when the last pass reaches the end of the
  // sound; never after stop(). The mixer keeps the handler until then, so a handler must capture
  // weak references to its owners: a shared one keeps them alive while the channel sounds.
  void onEnd(Handler handler) { onEnd_ = std::move(handler); }
  // Runs from Mixer::poll each time a pass that is not the last ends and the next begins. Same
  // ownership rule as onEnd.
  void onLoop(Handler handler) { onLoop_ = std::move(handler); }

 private:
  friend class Mixer;
  enum class State { Playing, Ended, Stopped };

  Channel() = default;
  struct Progress {
    double positionMs = 0;
    int passes = 0;
    bool ended = false;
  };
  Progress progressAt(double elapsedMs) const;

  Mixer* mixer_ = nullptr;  // null once ended, stopped or detached
  std::shared_ptr<const SoundData> sound_;
  uint64_t id_ = 0;
  double startMs_ = 0;
  double lengthMs_ = 0;
  int loops_ = 1;
  double volume_ = 0;
  double startedAtMs_ = 0;  // clock time of the start (silent back end)
  int passesSeen_ = 0;      // passes already reported by poll
  State state_ = State::Playing;
  double frozenPositionMs_ = 0;
  int frozenPasses_ = 0;
  Handler onEnd_;
  Handler onLoop_;
};

// Plays sounds. Two back ends: the audio device (our own mixing in the SDL callback) and a silent
// mixer driven by the injected clock, which keeps positions and end signals without output.
// Every call is made on the loop thread; end and loop signals are delivered only from poll().
class Mixer {
 public:
  // Highest channel volume: a registered default of 2.5 times a full user volume. The summed
  // output is soft-limited to [-1, 1], so loud mixes saturate instead of wrapping around.
  static constexpr double kMaxVolume = 2.5;
  static constexpr size_t kMaxChannels = 64;

  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;
  virtual ~Mixer();

  // Plays `sound` from `startMs` (clamped to [0, length]) at `volume`, `loops` times back to back
  // without a gap (later passes start at the beginning; loops below 1 count as 1). A start at or
  // past the end ends at the next poll. Null (and a log line) when there is no sound or every
  // channel is in use; nothing then plays.
  std::shared_ptr<Channel> play(std::shared_ptr<const SoundData> sound, double startMs,
                                double volume, int loops = 1);
  // Stops every channel at once; no end signals follow.
  void stopAll();
  // Delivers the end and loop signals that fell due, in the order the channels were started.
  // The loop calls it once per turn in the system-events phase. Handlers may play and stop freely.
  void poll();

  virtual bool isSilent() const = 0;
  // Channels that are sounding.
  size_t channelCount() const { return live_.size(); }

 protected:
  explicit Mixer(const Clock& clock) : clock_(clock) {}

  const Clock& clock() const { return clock_; }
  // What back ends may read of a channel.
  static uint64_t idOf(const Channel& ch) { return ch.id_; }
  static const std::shared_ptr<const SoundData>& soundOf(const Channel& ch) { return ch.sound_; }
  static int loopsOf(const Channel& ch) { return ch.loops_; }
  static double startedAtMs(const Channel& ch) { return ch.startedAtMs_; }
  // Back-end hooks. `startVoice` may adjust the channel's start (to a whole frame) and returns
  // false when it cannot give a voice.
  virtual bool startVoice(Channel& channel, double& startMs) = 0;
  // Time played so far across all passes, ms.
  virtual double elapsedMs(const Channel& channel) const = 0;
  virtual void voiceVolume(const Channel& channel, double volume) = 0;
  // The channel has ended or stopped: the back end lets its voice go (fading out when stopped).
  virtual void releaseVoice(const Channel& channel, bool stopped) = 0;
  // Called at the end of every poll.
  virtual void afterPoll() {}
  // Every concrete back end calls this first in its destructor, while its hooks still work:
  // live channels are stopped and detached.
  void shutdown();

 private:
  friend class Channel;
  void finish(Channel& channel, Channel::State state);

  const Clock& clock_;
  uint64_t nextId_ = 1;
  std::vector<std::shared_ptr<Channel>> live_;
};

// The silent back end: positions from the clock, exact on a virtual one.
std::unique_ptr<Mixer> makeSilentMixer(const Clock& clock);

struct DeviceOptions {
  std::string driver;  // SDL audio driver; empty leaves it to SDL (and SDL_AUDIODRIVER)
  std::string device;  // output device name; empty for the default
};

// The audio device back end, or the silent one (with a log line) when there is no device, it is
// busy, or SDL's audio cannot start. Never fails.
std::unique_ptr<Mixer> makeDeviceMixer(const Clock& clock, const DeviceOptions& options = {});

}  // namespace rt
