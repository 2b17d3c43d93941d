#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/life.h"
#include "sound/MySound.h"

namespace rt {
class Sprite;
}

// The app's one sound manager: the music and effect registries, the current music, a bounded cache
// of started effects, the user volumes (saved one second of frames after the last change), the
// volume switches, mute, pause and resume. A per-frame tick of its own steps fades, envelopes and
// the delayed save from construction on.
//
// While the host reports the app paused, the calls that start, stop, resume or free sounds are
// dropped (not deferred); the pauses, mute, unmute and volume writes still act, and the delayed
// save still counts. An id that is not registered (or "") makes every call that takes it do
// nothing; the volume queries give 0 for it.
class GameContext;
class BaseSharedObject;

class MySoundManager {
 public:
  static constexpr double VOLME_0 = 0.0, VOLME_10 = 0.1, VOLME_20 = 0.2, VOLME_30 = 0.3,
                          VOLME_40 = 0.4, VOLME_50 = 0.5, VOLME_60 = 0.6, VOLME_70 = 0.7,
                          VOLME_80 = 0.8, VOLME_90 = 0.9, VOLME_100 = 1.0, VOLME_110 = 1.1,
                          VOLME_120 = 1.2, VOLME_130 = 1.3, VOLME_140 = 1.4, VOLME_150 = 1.5,
                          VOLME_160 = 1.6, VOLME_170 = 1.7, VOLME_180 = 1.8, VOLME_190 = 1.9,
                          VOLME_200 = 2.0, VOLME_210 = 2.1, VOLME_220 = 2.2, VOLME_230 = 2.3,
                          VOLME_240 = 2.4, VOLME_250 = 2.5;

  // Registers the tick, writes the first-run volume keys (flushed at once), reads both user
  // volumes and sets the save delay to the host's frame rate.
  // Reads the save store, the frame rate (when built; below 1 counts as 24) and the pause flag of
  // the context, which outlives the manager.
  explicit MySoundManager(GameContext& context);
  ~MySoundManager();
  MySoundManager(const MySoundManager&) = delete;
  MySoundManager& operator=(const MySoundManager&) = delete;

  // An empty id or one already registered does nothing; the default volume is capped at 2.5.
  // `soundClass` names the library sound; `sugu` is ignored.
  void addSE(const std::string& id, const std::string& soundClass, double startTime, int loops,
             double volume, bool sugu = false);
  void addBGM(const std::string& id, const std::string& soundClass, double startTime, int loops,
              double volume, bool sugu = false);

  // Effects. playSE restarts an effect from its beginning and keeps it in the cache; an eleventh
  // distinct effect (with the front's capacity of 10) stops the one started earliest.
  void playSE(const std::string& id);
  void stopSE(const std::string& id);
  void stopSEAll();

  // The current music.
  void playBGM(const std::string& id);
  void playFadeBGM(const std::string& id, int fadeMs);
  void stopBGM();
  void stopFadeBGM(int fadeMs);
  const std::string& currentBGM() const { return currentBGM_; }

  // Pause and resume.
  void chudanBGM();
  void chudanSEAll();
  void rePlayBGM();
  void rePlaySEAll();

  // Volume switches.
  void volOffBGM();
  void volOffSE();
  void volOnBGM();
  void volOnSE();

  // Apply the user volumes to the registered sounds.
  void changeBgmVol();
  void changeSeVol();
  void changeMasterVol();

  void mute(bool fromSystem = false);
  void unMute(bool fromSystem = false);
  bool isMuted() const { return _isMuted || _isMutedFromSystem; }
  bool isMutedFromSystem() const { return _isMutedFromSystem; }

  // Frees every sound that is not playing.
  void no_play_del_all();

  // User volumes, 0 to 1 in hundredths. Writing cuts toward zero to hundredths, clamps, sets the
  // store key at once, applies the volume and flushes the store `fps` ticks after the last write.
  double bgmVol() const { return _bgmVol; }
  void setBgmVol(double v);
  double seVol() const { return _seVol; }
  void setSeVol(double v);
  // Reading first evens the two user volumes out to their mean; writing sets both.
  double masterVol();
  void setMasterVol(double v);

  int cacheSEMax() const { return _cacheSEMax; }
  void setCacheSEMax(int n) { _cacheSEMax = n; }

  void traceEnable();
  void traceDisable();
  bool isTraceEnabled() const { return _isTrace; }

  // Envelopes and default volumes (nothing in the game uses them).
  void setLoopFedeBGM(const std::string& id, int fadeMs = 1000);
  void startVolBGM(const std::string& id, double v);
  void endVolBGM(const std::string& id, double v);
  void insertVolBGM(const std::string& id, double ms, double v);
  void startVolSE(const std::string& id, double v);
  void endVolSE(const std::string& id, double v);
  void insertVolSE(const std::string& id, double ms, double v);
  void changeDefaultBgmVol(const std::string& id, double v);
  void changeDefaultSeVol(const std::string& id, double v);
  void resetBGM(const std::string& id);
  void resetSE(const std::string& id);
  void clearBGM(const std::string& id);
  void clearSE(const std::string& id);
  void clearBGMAll();
  void clearSEAll();
  double getBgmDefaultVolPer(const std::string& id) const;
  double getSeDefaultVolPer(const std::string& id) const;
  double getBgmCurrentVolPer(const std::string& id) const;
  double getSeCurrentVolPer(const std::string& id) const;

  // Inspection.
  MySound* se(std::string_view id) const;
  MySound* bgm(std::string_view id) const;
  const std::vector<std::string>& seIds() const { return seOrder_; }
  const std::vector<std::string>& bgmIds() const { return bgmOrder_; }
  std::vector<std::string> cachedSE() const;
  bool saveDelayed() const { return soDelayFlg == 1; }
  int saveDelayCount() const { return soDelayCnt; }
  int saveDelayMax() const { return soDelayMax; }

 private:
  using Registry = std::map<std::string, std::shared_ptr<MySound>, std::less<>>;

  void tick();
  bool paused() const;
  BaseSharedObject* store() const;
  void startBGM(const std::string& id, int fadeMs);
  void stopAndUncache(const std::string& id, MySound& s);
  void writeVolumeKey(const char* key, double v);
  static void add(Registry& reg, std::vector<std::string>& order, const std::string& id,
                  const std::string& soundClass, double startTime, int loops, double volume);

  GameContext& context_;
  double _bgmVol = 1;
  double _seVol = 1;
  std::string currentBGM_;
  int _cacheSEMax = 5;
  bool _isMuted = false;
  bool _isMutedFromSystem = false;
  int soDelayFlg = 0;
  int soDelayCnt = 0;
  int soDelayMax = 0;
  bool _isTrace = false;
  Registry mySoundSEArr;
  Registry mySoundBGMArr;
  Registry cacheSEArray;
  std::vector<std::string> seOrder_;
  std::vector<std::string> bgmOrder_;
  // Completions left in sounds check it, so none runs once the manager is gone.
  rt::LifeToken life_;
  std::shared_ptr<rt::Sprite> ticker_;
  rt::ScopedConnection tickConn_;
};
