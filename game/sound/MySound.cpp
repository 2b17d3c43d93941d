/*
 * Runs one sound from start to end: _play loads it, picks a starting volume and opens a mixer
 * channel, whose loop and end signals count the passes. During play, sound_loop is called from
 * outside and moves a fade or envelope on when the channel enters another slot. Volume goes in two
 * stages: changeSoundTranVol records the wanted value, then applyVolume hands it to the channel
 * through the mute. _chudan is a _stop that keeps the fade state, so _rePlay can go on from the
 * stored position.
 */
#include "sound/MySound.h"

#include <algorithm>
#include <cmath>

#include "context/GameContext.h"
#include "platform/app/runtime.h"
#include "platform/app/services.h"
#include "platform/core/timer.h"
#include "platform/library/library.h"
#include "platform/sound/mixer.h"

namespace {

// Raised before use, so the first start gets 1 and 0 marks a sound that has not started.
uint64_t g_playSeq = 0;

// Whole slots only: 1000 ms gives 10 steps, while 99 ms or a negative duration gives 0.
int fadeStepsOf(int fadeMs) { return std::max(0, fadeMs / MySound::SLOT_MS); }

}  // namespace

MySound::MySound(std::string soundClass, double startTime_, int loops_, double defVol, std::string id)
    : SoundClass(std::move(soundClass)),
      _soundName(std::move(id)),
      _defVol(defVol),
      _currentVol(defVol),
      startTime(std::isfinite(startTime_) ? std::max(0.0, startTime_) : 0.0),
      loops(std::max(1, loops_)) {}

MySound::~MySound() {
  // Silence without running a completion: whatever it would touch may be going too.
  fadeCompletionCallback = nullptr;
  dropChannel(true);
}

// _soundLen counts whole slots after the start offset: 2550 ms with an offset of 500 gives 20, and
// volumeArr then gets 21 entries of -1, meaning no value.
void MySound::load() {
  sound.reset();
  if (auto* r = GameContext::currentRuntime()) sound = r->library().sound(SoundClass);
  _soundLen = 0;
  if (sound) _soundLen = std::max(0, static_cast<int>((sound->lengthMs() - startTime) / SLOT_MS));
  // Envelope points must outlive the reload after a _stop, so the array is refilled only without
  // an envelope.
  if (namiFlg == 0) volumeArr.assign(static_cast<size_t>(_soundLen) + 1, -1.0);
}

// The member is emptied before stop() runs, so an end signal raised by that stop no longer matches
// in onChannelEnd and cannot start another pass.
void MySound::dropChannel(bool stopIt) {
  if (!_soundChannel) return;
  std::shared_ptr<rt::Channel> ch = std::move(_soundChannel);
  _soundChannel.reset();
  if (stopIt) ch->stop();
}

// An envelope value comes first, then the ramp step of a fade kept across a pause, then the plain
// current volume.
double MySound::wantedForStart() const {
  if (namiFlg == 1) {
    const size_t i = static_cast<size_t>(std::max(0, currentPos));
    const double e = i < volumeArr.size() ? volumeArr[i] : -1.0;
    return e >= 0 ? e * masterVol : _currentVol;
  }
  if (fadeFlg != FADE_NONE && !fadeArray.empty()) {
    return fadeArray[static_cast<size_t>(std::clamp(fadeCnt, 0, static_cast<int>(fadeArray.size()) - 1))];
  }
  return _currentVol;
}

void MySound::_play(int fadeMs) {
  if (!sound) load();
  dropChannel(true);  // a sound never overlaps itself

  double vol = 0;
  // With the volume switched off the sound still runs, at 0 and without a fade-in. A resume keeps
  // currentPos, so wantedForStart finds the envelope value of the slot where it paused.
  if (volumeOffFlg == 0) {
    if (rePlayFlg == 0) currentPos = 0;
    if (namiFlg == 0 && fadeMs > 0) {
      beginFadeIn(fadeMs);
      vol = 0;
    } else {
      vol = wantedForStart();
    }
  }
  startChannel(vol);
}

void MySound::startChannel(double volume) {
  changeSoundTranVol(volume);
  const bool resuming = rePlayFlg == 1 && chudan_position >= 0;
  const double from = resuming ? static_cast<double>(chudan_position) : startTime;
  rePlayFlg = 0;

  rt::Runtime* r = GameContext::currentRuntime();
  rt::Mixer* mixer = r ? r->services().mixer.get() : nullptr;
  // Passes from the start of the sound join without a gap; a sound with a start offset replays
  // itself from the offset at each end.
  const int passes = startTime > 0 ? 1 : std::max(1, loops - loop_cnt);
  std::shared_ptr<rt::Channel> ch;
  if (mixer && sound) ch = mixer->play(sound, from, soundTran(), passes);
  if (!ch) {
    playFlg = 0;
    return;
  }
  _soundChannel = ch;
  std::weak_ptr<MySound> self = weak_from_this();
  // The address is only compared: it tells a late signal of a replaced channel from one of the
  // present channel.
  const rt::Channel* raw = ch.get();
  ch->onLoop([self, raw] {
    auto s = self.lock();
    if (s && s->_soundChannel.get() == raw) s->onPassEnd();
  });
  ch->onEnd([self, raw] {
    if (auto s = self.lock()) s->onChannelEnd(raw);
  });
  playFlg = 1;
  _lastPlayTime = static_cast<double>(rt::wallMs());
  lastPlaySeq_ = ++g_playSeq;
}

void MySound::onPassEnd() {
  ++loop_cnt;
  currentPos = 0;
}

// With loops at 2 and a start offset, the first end makes loop_cnt 1 and plays again; the second
// makes it 2 and finishes.
void MySound::onChannelEnd(const rt::Channel* ch) {
  if (_soundChannel.get() != ch) return;
  ++loop_cnt;
  if (loop_cnt >= loops) {
    dropChannel(false);
    playFlg = 0;
    return;
  }
  _play(0);
}

void MySound::_stop() {
  playFlg = 0;
  chudanFlg = 0;
  loop_cnt = 0;
  fadeFlg = FADE_NONE;
  // Must be read before the channel is dropped; without a channel the earlier position stays.
  if (_soundChannel) chudan_position = static_cast<int>(_soundChannel->positionMs());
  dropChannel(true);
  sound.reset();
  // Runs last, on a stopped sound, and is moved out first so that a _stop made inside the
  // completion does not run it again.
  if (fadeCompletionCallback) {
    Completion done = std::move(fadeCompletionCallback);
    fadeCompletionCallback = nullptr;
    done();
  }
}

// Needs fadeFlg, fadeVol and fadeLen set first. With fadeVol 0.8 and 4 steps a fade-out holds 0.8,
// 0.6, 0.4, 0.2, 0 and a fade-in the reverse.
void MySound::buildRamp() {
  fadeArray.assign(static_cast<size_t>(fadeLen) + 1, 0.0);
  if (fadeLen == 0) {
    // No steps: the ramp is its starting point, and the first step ends the fade.
    fadeArray[0] = fadeFlg == FADE_OUT ? fadeVol : 0.0;
    return;
  }
  const double step = fadeVol / fadeLen;
  for (int i = 0; i <= fadeLen; ++i) {
    const double v = fadeFlg == FADE_OUT ? std::max(0.0, fadeVol - step * i) : std::min(fadeVol, step * i);
    fadeArray[static_cast<size_t>(i)] = v;
  }
}

void MySound::beginFadeIn(int fadeMs) {
  fadeVol = _currentVol;
  fadeLen = fadeStepsOf(fadeMs);
  fadeFlg = FADE_IN;
  buildRamp();
  fadeCnt = 0;
}

void MySound::_stop_fade(int fadeMs, Completion completion) {
  if (!_soundChannel) {
    _stop();
    if (completion) completion();
    return;
  }
  fadeCompletionCallback = std::move(completion);
  // Starts from what the channel has now, so a fade-in cut short at 0.3 falls from 0.3 instead of
  // jumping up.
  fadeVol = soundTran();
  fadeLen = fadeStepsOf(fadeMs);
  fadeFlg = FADE_OUT;
  buildRamp();
  fadeCnt = 0;
}

// _stop clears fadeFlg but leaves fadeArray and fadeCnt, so restoring the flag lets the resumed
// fade go on at its step. A pending completion runs here, at the pause.
void MySound::_chudan() {
  if (playFlg != 1) return;
  const int fade = fadeFlg;
  _stop();
  chudanFlg = 1;
  fadeFlg = fade;
}

void MySound::_rePlay() {
  if (chudanFlg != 1) return;
  chudanFlg = 0;
  if (chudan_position >= 0) rePlayFlg = 1;
  _play(0);
}

// Calls within one slot do nothing, so steps follow the channel position and not the frame rate. A
// jump over several slots is still one fade step, while an envelope reads the slot reached.
void MySound::sound_loop() {
  if (!_soundChannel) return;
  const int slot = static_cast<int>(std::ceil(_soundChannel->positionMs() / SLOT_MS));
  if (slot == currentPos) return;
  if (volumeOffFlg == 1) {
    if (soundTran() == 0) return;
    changeSoundTranVol(0);
    applyVolume();
    return;
  }
  currentPos = slot;
  if (fadeFlg == FADE_OUT) {
    ++fadeCnt;
    // A 1000 ms fade has 10 steps; the tenth stops the sound, which also runs the completion.
    if (fadeCnt >= fadeLen) {
      _stop();
    } else {
      changeSoundTranVol(fadeArray[static_cast<size_t>(fadeCnt)]);
      applyVolume();
    }
  } else if (fadeFlg == FADE_IN) {
    ++fadeCnt;
    if (fadeCnt >= fadeLen) {
      fadeFlg = FADE_NONE;
      changeSoundTranVol(fadeVol);
    } else {
      changeSoundTranVol(fadeArray[static_cast<size_t>(fadeCnt)]);
    }
    applyVolume();
  } else if (namiFlg == 1) {
    const size_t i = static_cast<size_t>(slot);
    // A slot past the array or without a value leaves the volume as it was.
    if (i >= volumeArr.size() || volumeArr[i] < 0) return;
    const double v = volumeArr[i] * masterVol;
    if (soundTran() == v) return;
    changeSoundTranVol(v);
    applyVolume();
  }
}

void MySound::applyVolume() {
  if (_soundChannel) _soundChannel->setVolume(soundTran());
}

void MySound::mute(bool flag) {
  _isMuted = flag;
  applyVolume();
}

// A default of 0.5 times 0.333 is cut to 0.166. A fade keeps its step on a new ramp: at step 5 of
// 10, a fade-in whose target drops from 1 to 0.6 moves from 0.5 to 0.3.
void MySound::changeMasterVol(double v) {
  masterVol = v;
  const double cut = std::trunc(_defVol * v * VOL_SIGNIFICANT_DIGIT) / VOL_SIGNIFICANT_DIGIT;
  _currentVol = std::isnan(cut) ? 0.0 : cut;
  const bool reaches = !_isMuted && volumeOffFlg == 0;
  if (fadeFlg != FADE_NONE) {
    fadeVol = _currentVol;
    buildRamp();
    if (reaches && _soundChannel) {
      changeSoundTranVol(fadeArray[static_cast<size_t>(std::clamp(fadeCnt, 0, fadeLen))]);
      applyVolume();
    }
  } else if (namiFlg == 1) {
    // The envelope's next step brings the new volume.
  } else if (playFlg == 1 && reaches) {
    changeSoundTranVol(_currentVol);
    applyVolume();
  }
}

void MySound::changeDefaultVol(double v) {
  _defVol = v;
  changeMasterVol(masterVol);
}

void MySound::soundDelete() {
  if (sound) _stop();
  _soundLen = 0;
  volumeArr.clear();
}

void MySound::setEnvelopePoint(int slot, double v) {
  if (!sound) load();
  namiFlg = 1;
  // Written this way round so that NaN becomes 0 too.
  if (!(v >= 0)) v = 0;
  slot = std::max(0, slot);
  const size_t need = static_cast<size_t>(std::max(slot, _soundLen)) + 1;
  if (volumeArr.size() < need) volumeArr.resize(need, -1.0);
  volumeArr[static_cast<size_t>(slot)] = v;
  // posArr stays sorted and free of duplicates, so b - a in rebuildEnvelope is above 0. A slot
  // used before just gets the new value.
  auto it = std::lower_bound(posArr.begin(), posArr.end(), slot);
  if (it == posArr.end() || *it != slot) posArr.insert(it, slot);
  rebuildEnvelope();
}

// Fills the slots between neighbouring points in a straight line: 0 at slot 0 and 0.8 at slot 4
// give 0.2, 0.4 and 0.6. loopFlg asks the manager's tick to step the envelope; two equal end
// points need no stepping.
void MySound::rebuildEnvelope() {
  for (size_t k = 1; k < posArr.size(); ++k) {
    const int a = posArr[k - 1], b = posArr[k];
    const double va = volumeArr[static_cast<size_t>(a)], vb = volumeArr[static_cast<size_t>(b)];
    for (int s = a + 1; s < b; ++s) {
      const double v = va + (vb - va) * (s - a) / (b - a);
      volumeArr[static_cast<size_t>(s)] = std::max(0.0, v);
    }
  }
  const size_t last = static_cast<size_t>(std::max(0, _soundLen));
  const double first = volumeArr.empty() ? -1.0 : volumeArr[0];
  const double end = last < volumeArr.size() ? volumeArr[last] : -1.0;
  loopFlg = (posArr.size() > 2 || first != end) ? 1 : 0;
}

void MySound::_start_vol(double v) { setEnvelopePoint(0, v); }

void MySound::_end_vol(double v) {
  // _soundLen is read for the call below, so the load cannot be left to setEnvelopePoint.
  if (!sound) load();
  setEnvelopePoint(_soundLen, v);
}

// 250 ms falls in slot 2; anything under 100 ms goes to slot 1, leaving slot 0 to _start_vol. The
// length check is made in double, before the cast to int, so a huge time becomes the end point.
void MySound::_insert_vol(double ms, double v) {
  if (!sound) load();
  if (!(ms >= SLOT_MS)) ms = SLOT_MS;
  const double slot = std::trunc(ms / SLOT_MS);
  if (slot > _soundLen) {
    _end_vol(v);
    return;
  }
  setEnvelopePoint(static_cast<int>(slot), v);
}

// Unlike _stop, this records no position. With namiFlg at 0 the next load fills volumeArr with -1
// again.
void MySound::_reset_vol() {
  posArr.clear();
  volumeArr.clear();
  namiFlg = 0;
  loopFlg = 0;
  playFlg = 0;
  chudanFlg = 0;
  sound.reset();
  dropChannel(true);
}

double MySound::getCurrentVolumeArr() const {
  const size_t i = static_cast<size_t>(std::max(0, currentPos));
  return i < volumeArr.size() ? volumeArr[i] : -1.0;
}
