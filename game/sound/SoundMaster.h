#pragma once

#include <memory>
#include <string>

#include "sound/MusicFront.h"
#include "sound/MySoundManager.h"

// The app's sound front: builds the sound manager, registers every sound id of SoundIds and
// forwards the calls to the manager. Main builds it once at start-up and keeps it for the whole run.
class SoundMaster : public MusicFront {
 public:
  static constexpr int TEST_MAX = 10;
  static constexpr int FADE_DEFAULT_MS = 1000;
  // Plays per start.
  static constexpr int SE_LOOPS = 1;
  static constexpr int BGM_LOOPS = 30000;

  // The context outlives the front.
  explicit SoundMaster(GameContext& context);
  ~SoundMaster() override;
  SoundMaster(const SoundMaster&) = delete;
  SoundMaster& operator=(const SoundMaster&) = delete;

  GameContext& context() const { return context_; }

  void playSE(const std::string& id) { sm->playSE(id); }
  void stopSE(const std::string& id) { sm->stopSE(id); }
  void stopSEAll() { sm->stopSEAll(); }
  void chudanSEAll() { sm->chudanSEAll(); }
  void rePlaySEAll() { sm->rePlaySEAll(); }
  void volOffSE() { sm->volOffSE(); }
  void volOnSE() { sm->volOnSE(); }

  void playBGM(const std::string& id) override { sm->playBGM(id); }
  void playFadeBGM(const std::string& id, int fadeMs = FADE_DEFAULT_MS) override { sm->playFadeBGM(id, fadeMs); }
  void stopBGM() override { sm->stopBGM(); }
  void stopFadeBGM(int fadeMs = FADE_DEFAULT_MS) override { sm->stopFadeBGM(fadeMs); }
  void chudanBGM() { sm->chudanBGM(); }
  void rePlayBGM() { sm->rePlayBGM(); }
  void volOffBGM() { sm->volOffBGM(); }
  void volOnBGM() { sm->volOnBGM(); }

  double bgmVol() const { return sm->bgmVol(); }
  void setBgmVol(double v) { sm->setBgmVol(v); }
  double seVol() const { return sm->seVol(); }
  void setSeVol(double v) { sm->setSeVol(v); }
  double masterVol() { return sm->masterVol(); }
  void setMasterVol(double v) { sm->setMasterVol(v); }

  // Applies the stored user volumes to every registered sound (once, at start-up).
  void initMasterVolume() { sm->changeMasterVol(); }
  // Empty on purpose.
  void muteSet() {}

  void changeDefaultBgmVol(const std::string& id, double v) { sm->changeDefaultBgmVol(id, v); }
  void changeDefaultSeVol(const std::string& id, double v) { sm->changeDefaultSeVol(id, v); }
  double getBgmDefaultVolPer(const std::string& id) const { return sm->getBgmDefaultVolPer(id); }
  double getSeDefaultVolPer(const std::string& id) const { return sm->getSeDefaultVolPer(id); }
  double getBgmCurrentVolPer(const std::string& id) const { return sm->getBgmCurrentVolPer(id); }
  double getSeCurrentVolPer(const std::string& id) const { return sm->getSeCurrentVolPer(id); }
  void clearBGM(const std::string& id) { sm->clearBGM(id); }
  void clearSE(const std::string& id) { sm->clearSE(id); }
  void resetBGM(const std::string& id) { sm->resetBGM(id); }
  void resetSE(const std::string& id) { sm->resetSE(id); }
  void clearBGMAll() { sm->clearBGMAll(); }
  void clearSEAll() { sm->clearSEAll(); }

  // Steps the test counter and asks for "BGM_MAIN_" plus it, which is not registered.
  void nextTestBGM();

  int testBGMNo = 1;
  // The manager; the scene controller frees idle sounds through it, the still interstitial mutes.
  const std::unique_ptr<MySoundManager> sm;

 private:
  GameContext& context_;
};
