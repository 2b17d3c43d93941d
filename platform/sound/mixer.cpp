/*
 * Tracks the sounding channels and turns a back end's elapsed time into positions, finished passes
 * and end signals. play() starts a voice through the back-end hooks and lists the channel; poll()
 * compares progress with what it has already reported and runs the handlers. A stop and a natural
 * end both go through finish(), which freezes the channel's values and detaches it. A null mixer_
 * marks a detached channel, whose getters then answer from the frozen values.
 */
#include "platform/sound/mixer.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "platform/core/clock.h"
#include "platform/core/log.h"

namespace rt {
namespace {

// Positions read off a clock or a frame count may miss a boundary by rounding; a nanosecond is
// far below anything audible or countable.
constexpr double kEpsilonMs = 1e-6;

double clampVolume(double v) {
  if (!(v > 0)) return 0;  // also NaN
  return std::min(v, Mixer::kMaxVolume);
}

// Exceptions from a handler are logged and swallowed, so one failing handler does not keep poll()
// from serving the remaining channels.
void runHandler(const Channel::Handler& handler, const char* what) {
  if (!handler) return;
  try {
    handler();
  } catch (const std::exception& e) {
    logLine(std::string("[Mixer] ") + what + " handler failed: " + e.what());
  } catch (...) {
    logLine(std::string("[Mixer] ") + what + " handler failed");
  }
}

}  // namespace

// Example: a 1000 ms sound started at 400 ms with 3 loops has first = 600. At 1700 ms elapsed,
// after is 1100 and full is 1, so 2 passes are done and the position is 1700 - 600 - 1000 = 100
// ms. At 2600 ms the third pass is done and the play has ended.
Channel::Progress Channel::progressAt(double elapsedMs) const {
  // Pass boundaries lie at first, first + L, first + 2L, ...; the last one ends the play.
  const double first = lengthMs_ - startMs_;
  Progress p;
  if (elapsedMs + kEpsilonMs < first) {
    p.positionMs = startMs_ + elapsedMs;
    return p;
  }
  // An empty sound has no pass length to divide by; it counts as fully played.
  if (lengthMs_ <= 0) {
    p.passes = loops_;
  } else {
    const double after = std::max(0.0, elapsedMs - first);
    const double full = std::floor((after + kEpsilonMs) / lengthMs_);
    // Capped while still a double, so a huge quotient cannot overflow the int.
    p.passes = static_cast<int>(std::min(full + 1.0, static_cast<double>(loops_)));
  }
  if (p.passes >= loops_) {
    p.passes = loops_;
    p.ended = true;
    p.positionMs = lengthMs_;
    return p;
  }
  const double into = elapsedMs - first - (p.passes - 1) * lengthMs_;
  p.positionMs = std::clamp(into, 0.0, lengthMs_);
  return p;
}

double Channel::positionMs() const {
  if (!mixer_) return frozenPositionMs_;
  return progressAt(mixer_->elapsedMs(*this)).positionMs;
}

int Channel::passesDone() const {
  if (!mixer_) return frozenPasses_;
  return progressAt(mixer_->elapsedMs(*this)).passes;
}

void Channel::setVolume(double volume) {
  volume_ = clampVolume(volume);
  if (mixer_) mixer_->voiceVolume(*this, volume_);
}

void Channel::stop() {
  if (mixer_) mixer_->finish(*this, State::Stopped);
}

Mixer::~Mixer() {
  // Back ends have called shutdown(); anything left is only detached.
  for (auto& ch : live_) ch->mixer_ = nullptr;
}

std::shared_ptr<Channel> Mixer::play(std::shared_ptr<const SoundData> sound, double startMs,
                                     double volume, int loops) {
  if (!sound) {
    logLine("[Mixer] play without a sound");
    return nullptr;
  }
  if (live_.size() >= kMaxChannels) {
    logLine("[Mixer] no free channel (" + std::to_string(kMaxChannels) + " sounding)");
    return nullptr;
  }
  std::shared_ptr<Channel> ch(new Channel());
  ch->mixer_ = this;
  ch->sound_ = std::move(sound);
  ch->id_ = nextId_++;
  ch->lengthMs_ = ch->sound_->lengthMs();
  ch->loops_ = std::max(1, loops);
  ch->volume_ = clampVolume(volume);
  ch->startedAtMs_ = clock_.nowMs();
  double start = std::isfinite(startMs) ? std::clamp(startMs, 0.0, ch->lengthMs_) : 0.0;
  // The hook reads the sound, loops and volume set above, and may round start to a whole frame, so
  // startMs_ is stored after it.
  if (!startVoice(*ch, start)) {
    ch->mixer_ = nullptr;
    logLine("[Mixer] no voice for a sound");
    return nullptr;
  }
  ch->startMs_ = start;
  ch->frozenPositionMs_ = start;
  live_.push_back(ch);
  return ch;
}

// Freezes the progress first, because elapsedMs may need the voice that releaseVoice lets go. The
// list entry goes last: it may hold the final reference to ch, and nothing may touch ch after
// that.
void Mixer::finish(Channel& ch, Channel::State state) {
  if (ch.mixer_ != this) return;
  const Channel::Progress p = ch.progressAt(elapsedMs(ch));
  ch.frozenPositionMs_ = state == Channel::State::Ended ? ch.lengthMs_ : p.positionMs;
  ch.frozenPasses_ = state == Channel::State::Ended ? ch.loops_ : p.passes;
  ch.state_ = state;
  releaseVoice(ch, state == Channel::State::Stopped);
  ch.mixer_ = nullptr;
  ch.sound_.reset();
  ch.onLoop_ = nullptr;
  if (state == Channel::State::Stopped) ch.onEnd_ = nullptr;
  auto it = std::find_if(live_.begin(), live_.end(),
                         [&](const std::shared_ptr<Channel>& c) { return c.get() == &ch; });
  if (it != live_.end()) live_.erase(it);
}

void Mixer::stopAll() {
  // Snapshot: finishing a channel may release the last reference to it.
  std::vector<std::shared_ptr<Channel>> all = live_;
  for (auto& ch : all) finish(*ch, Channel::State::Stopped);
}

void Mixer::poll() {
  // Works on a copy, since handlers may play or stop sounds and so change live_; channels started
  // meanwhile wait for the next poll.
  std::vector<std::shared_ptr<Channel>> all = live_;
  for (auto& ch : all) {
    if (ch->mixer_ != this) continue;  // stopped by an earlier handler
    const Channel::Progress p = ch->progressAt(elapsedMs(*ch));
    // A late poll reports the missed boundaries one by one: with 3 loops and all 3 passes done,
    // two loop signals run before the end signal. A handler that stops the channel breaks the run.
    while (ch->passesSeen_ < p.passes && ch->passesSeen_ < ch->loops_ - 1 && ch->mixer_ == this) {
      ++ch->passesSeen_;
      // Run from a copy, because stop() inside the handler clears onLoop_.
      Channel::Handler h = ch->onLoop_;
      runHandler(h, "loop");
    }
    if (p.ended && ch->mixer_ == this) {
      ch->passesSeen_ = ch->loops_;
      // Finished before the handler runs, so the handler sees hasEnded() and a free channel slot.
      finish(*ch, Channel::State::Ended);
      Channel::Handler h = std::move(ch->onEnd_);
      ch->onEnd_ = nullptr;
      runHandler(h, "end");
    }
  }
  afterPoll();
}

void Mixer::shutdown() {
  stopAll();
}

// --- the silent back end -------------------------------------------------------------------------

namespace {

class SilentMixer final : public Mixer {
 public:
  explicit SilentMixer(const Clock& clock) : Mixer(clock) {}
  ~SilentMixer() override { shutdown(); }
  bool isSilent() const override { return true; }

 protected:
  bool startVoice(Channel&, double&) override { return true; }
  double elapsedMs(const Channel& ch) const override {
    return std::max(0.0, clock().nowMs() - startedAtMs(ch));
  }
  void voiceVolume(const Channel&, double) override {}
  void releaseVoice(const Channel&, bool) override {}
};

}  // namespace

std::unique_ptr<Mixer> makeSilentMixer(const Clock& clock) {
  return std::make_unique<SilentMixer>(clock);
}

}  // namespace rt
