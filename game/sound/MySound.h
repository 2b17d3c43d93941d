#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rt {
class Channel;
class SoundData;
}  // namespace rt

// One registered sound: its library sound (loaded at a start, dropped at a stop), its channel, its
// play count, its fades in 100 ms steps of the channel position, its volume state and an optional
// volume envelope. Owned by the sound manager through a shared pointer; the channel's signals hold
// it weakly, so they never reach a freed sound.
//
// Volumes: the current volume is the default volume times the group's user volume, cut toward zero
// to thousandths. The channel gets the wanted volume (`soundTran`) only while the sound is not
// muted; while muted it gets 0 and the wanted volume waits.
class MySound : public std::enable_shared_from_this<MySound> {
 public:
  static constexpr int FADE_NONE = 0;
  static constexpr int FADE_OUT = 1;
  static constexpr int FADE_IN = 2;
  static constexpr int VOL_SIGNIFICANT_DIGIT = 1000;
  // Fades and envelopes work on slots of this many ms of the channel position.
  static constexpr int SLOT_MS = 100;

  using Completion = std::function<void()>;

  // `soundClass` names the library sound. Loops below 1 count as 1.
  MySound(std::string soundClass, double startTime, int loops, double defVol, std::string id);
  ~MySound();
  MySound(const MySound&) = delete;
  MySound& operator=(const MySound&) = delete;

  // Starts (or restarts) the sound; a duration above 0 asks for a fade-in. When no channel can be
  // had the sound does not count as playing.
  void _play(int fadeMs = 0);
  // Stops: the position is kept in chudan_position, channel and loaded sound are dropped, a
  // pending fade-out completion runs once.
  void _stop();
  // Fades out over the duration, then stops and runs the completion (at once without a channel).
  void _stop_fade(int fadeMs, Completion completion);
  // Pause and resume at the position.
  void _chudan();
  void _rePlay();
  // One step of the fade or envelope, when the channel's 100 ms slot has changed.
  void sound_loop();

  void mute(bool flag);
  void changeMasterVol(double v);
  void changeDefaultVol(double v);
  void volumeEnable() { volumeOffFlg = 0; }
  void volumeDisable() { volumeOffFlg = 1; }
  // Makes the volume the wanted one; applyVolume() then gives it to the channel through the mute.
  void changeSoundTranVol(double v) { _soundTran = v; }
  void applyVolume();
  // Frees: stops a loaded sound, forgets its slot length and envelope values.
  void soundDelete();

  // Envelope points (nothing in the game sets one).
  void _start_vol(double v);
  void _end_vol(double v);
  void _insert_vol(double ms, double v);
  void _reset_vol();
  // The envelope value at the slot last stepped; -1 when none.
  double getCurrentVolumeArr() const;

  const std::string& soundName() const { return _soundName; }
  int soundLen() const { return _soundLen; }
  const std::shared_ptr<rt::Channel>& soundChannel() const { return _soundChannel; }
  double currentVol() const { return _currentVol; }
  double defVol() const { return _defVol; }
  double lastPlayTime() const { return _lastPlayTime; }
  // Order of the last start among all sounds; breaks ties of lastPlayTime.
  uint64_t lastPlaySeq() const { return lastPlaySeq_; }
  // What the channel has: 0 while muted, else the wanted volume.
  double soundTran() const { return _isMuted ? mutedSoundTran : _soundTran; }
  void setSoundTran(double v) { _soundTran = v; }
  double wantedVolume() const { return _soundTran; }

  bool isPlay() const { return playFlg == 1; }
  bool isVolumeOff() const { return volumeOffFlg == 1; }
  bool isChudan() const { return chudanFlg == 1; }
  bool isName() const { return namiFlg == 1; }
  bool isLoop() const { return loopFlg == 1; }
  bool isFade() const { return fadeFlg != FADE_NONE; }
  bool isMuted() const { return _isMuted; }
  bool isLoaded() const { return sound != nullptr; }
  bool isTraceEnabled() const { return _isTrace; }
  void traceEnable() { _isTrace = true; }
  void traceDisable() { _isTrace = false; }

  int fadeState() const { return fadeFlg; }
  int fadeSteps() const { return fadeLen; }
  int fadeStep() const { return fadeCnt; }
  const std::vector<double>& fadeRamp() const { return fadeArray; }
  int chudanPosition() const { return chudan_position; }
  int loopCount() const { return loop_cnt; }
  int loopsWanted() const { return loops; }
  double masterVolume() const { return masterVol; }
  const std::vector<double>& envelope() const { return volumeArr; }

 private:
  void load();
  void startChannel(double volume);
  void onPassEnd();
  void onChannelEnd(const rt::Channel* ch);
  void dropChannel(bool stopIt);
  void beginFadeIn(int fadeMs);
  void buildRamp();
  void setEnvelopePoint(int slot, double v);
  void rebuildEnvelope();
  double wantedForStart() const;

  std::string SoundClass;
  std::shared_ptr<const rt::SoundData> sound;
  std::shared_ptr<rt::Channel> _soundChannel;
  double _soundTran = 0;
  std::string _soundName;
  int _soundLen = 0;
  double _defVol;
  double _currentVol;
  double masterVol = 1;
  bool _isMuted = false;
  int playFlg = 0;
  int volumeOffFlg = 0;
  int rePlayFlg = 0;
  int namiFlg = 0;
  int currentPos = 0;
  double startTime;
  double _lastPlayTime = 0;
  uint64_t lastPlaySeq_ = 0;
  int chudanFlg = 0;
  int chudan_position = -1;
  int loopFlg = 0;
  int loops;
  int loop_cnt = 0;
  int fadeFlg = FADE_NONE;
  double fadeVol = 0;
  int fadeLen = 0;
  int fadeCnt = 0;
  Completion fadeCompletionCallback;
  bool _isTrace = false;
  double mutedSoundTran = 0;
  std::vector<double> volumeArr;
  std::vector<int> posArr;
  std::vector<double> fadeArray;
};
