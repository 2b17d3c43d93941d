#pragma once

// The player's progress and a few settings, in memory and in the save store: the state of every
// stage, hint states, after-story flags, the tutorial and review flags, the last selected stage,
// the text speed, the sound switches, the test-ad switch and the release stock. It owns the
// release rules: three stages after the tutorial's first clear, then one per first clear in play
// order, the last stage only after all the others, releases owed to stages a later stage table
// adds (the stock), and a repair at start-up that keeps three stages playable.
//
// Every list is indexed by a stage's save number (Tables::getSaveKanriNo), 1 to 100; the stock
// alone holds stage numbers. Changes made during play go to the store at the next playLoop, all
// in one flush; the first start, the once-per-run set-up and the settings flush at once.
//
// Values read back from the store are plain texts after a restart; every read converts them
// without throwing and keeps them within their ranges.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "save/SaveValue.h"

class BaseSharedObject;
class GameContext;
class Pro;
class Tables;

namespace rt {
class MovieClip;
}

class SaveDataManager {
 public:
  static constexpr int HINT_STAT_NONE = 0;
  static constexpr int HINT_STAT_HINT = 1;
  static constexpr int HINT_STAT_ANSER = 2;
  static constexpr int WRITE_SPEED_SLOW = 1;
  static constexpr int WRITE_SPEED_NORMAL = 2;
  static constexpr int WRITE_SPEED_FASTEST = 3;

  // The store and Pro are not owned and must outlive the model. The sound switches, the ad front's
  // skip mode, store-review mode and the events go to the context (Main); without one nothing is
  // called and store-review mode is off.
  explicit SaveDataManager(BaseSharedObject& so, Pro* pro = nullptr, GameContext* context = nullptr);
  SaveDataManager(const SaveDataManager&) = delete;
  SaveDataManager& operator=(const SaveDataManager&) = delete;

  // Takes the tables and installs the progress link on them (addToPlayData at the first parse of
  // the stage table, the text speed for getWriteSpeed). Both objects live for the whole run.
  void setTables(Tables* tables);
  void setPro(Pro* pro) { pro_ = pro; }

  // ---- start-up and per frame ----
  // Writes the first-run defaults when `ini` reads 0 and flushes; then loads the settings and
  // applies the sound switches.
  void createSaveData();
  // Once per run, at the first parse of the stage table: the repair, set-up of stages new to the
  // save, the tutorial's first release, one flush, and the in-memory lists.
  void addToPlayData();
  // When something changed: copies the flags and the lists into the store and flushes.
  void playLoop();

  // ---- stage queries (a stage operation parses the stage table first if needed) ----
  int getStageStat(int stageNo);
  // Stages among 1 to CLEAR_STAGE_MAX at state 4 or 5.
  int stageClearNumMax();
  // Stages among 1 to CLEAR_STAGE_MAX - 1 at state 4 or 5.
  int lastStageClearNum();
  // Every stage from 1 to CLEAR_STAGE_MAX - 1 at state 4 or 5: in memory, or in the store.
  bool lastStageReleaseCheck(bool isLoad = true);
  bool isGameEnd();
  bool isTutorialEnd() const { return tutorialFlg_ > 0; }
  // Review prompts given so far, 0 to 2.
  int reviewFlg() const { return reviewFlg_; }
  int stageMax() const { return stageMax_; }
  // The selected stage; 0 becomes 1 (and is kept).
  int stageSelectNo();
  // The last selected stage; 0 becomes 1 (and is kept).
  int lastStageNo();

  // ---- stage changes ----
  // Applies only 0→1, 0→2, 1→2, 1→3, 2→3, 3→4 and 4→5; marks dirty either way.
  void changedStageStat(int stageNo, int stat);
  // Selects the stage for play: selected and last stage, state to 3 from 1 or 2, speaker slots
  // 3 to 6 emptied.
  void setStageSelectNo(int stageNo);
  // The stage's puzzle box was solved: on a first clear (state 3) the stage goes to 4 and the
  // next stages are released. Any other state: nothing.
  void changedStageStatClear(int stageNo);
  // From this stage to the next: this one 4→5, the next selected. Nothing at the last stage.
  void changedNextStage(int stageNo);
  void tutorialDisable();
  // Adds up to releaseMax numbers beyond the stage count (at most STAGE_RELEASE_MARGIN of them)
  // to the release stock.
  void stageOverStockPlus(int releaseMax);

  // ---- hints and after-story ----
  int getHintAnsStat(int stageNo);
  // 0→1 or 1→2 and true; false at 2.
  bool changedHintAnsStat(int stageNo);
  // The first call for a stage sends "AfterPart" and sets its flag.
  void setAfterViewed(int stageNo);
  int getAfterViewed(int stageNo);

  // ---- review prompts and settings ----
  bool getReviewFirstTiming();
  bool getReviewSecondTiming();
  int writeSpeedStat() const { return writeSpeedStat_; }
  // Stores the text speed (1 to 3; others are brought into range) and flushes.
  void changeWriteSpeedStat(int speed);
  // Flips the test-ad switch from the caller's current mode and flushes.
  void changeTestAd(int adFlg);
  int soundBgmStat() const { return soundBgmStat_; }
  int soundSeStat() const { return soundSeStat_; }
  // Flip the switch between on and off, store it, flush, apply it, and show the clip's "ON" or
  // "OFF" frame when a clip is given.
  void changeSoundBgmStat(rt::MovieClip* clip = nullptr);
  void changeSoundSeStat(rt::MovieClip* clip = nullptr);
  // Only the clip's frame for the current switch.
  void changeSoundBgmMC(rt::MovieClip* clip) const;
  void changeSoundSeMC(rt::MovieClip* clip) const;

  // ---- small stage tests ----
  bool isStageOpened(int stageNo) { return getStageStat(stageNo) >= 2; }
  bool isStageCleared(int stageNo) { return getStageStat(stageNo) == 5; }
  bool isStageNew(int stageNo);
  bool isStageSelectDisp(int stageNo) { return getStageStat(stageNo) >= 1; }
  // At state 1: to 2, the stage becomes the selected and last stage, dirty, true.
  bool isStageKaihoTiming(int stageNo);
  // At state 4: to 5, true.
  bool isStageClearTiming(int stageNo);
  bool isNextStage(int stageNo);
  // Drops from the stock every number whose stage is released (state 1 or more).
  void stageStockCheck();

  // ---- for the state dump and tests ----
  bool dirty() const { return soFlushFlg_ != 0; }
  bool stagesReady() const { return iniStageFlg_ != 0; }
  // The release stock as stored.
  std::vector<int> releaseStock() const;

 private:
  static constexpr int LIST_SIZE = 101;
  static constexpr int MUTE_ON = 0;
  static constexpr int MUTE_OFF = 1;
  static constexpr int REVIEW_FIRST_TIMING = 10;
  static constexpr int REVIEW_SECOND_TIMING = 50;

  // The stage table parsed (which sets up the stages) before a stage operation reads the lists.
  void ensureStages();
  // The stage's save number, or 0 when the stage or its save number is out of range.
  int saveNo(int stageNo);
  bool isLastStage(int stageNo) const;

  // Store access; missing values and elements read as 0.
  const SaveValue& stored(const std::string& key) const;
  int storedInt(const std::string& key) const;
  int storedElement(const std::string& key, int index) const;
  void setStoredElement(const std::string& key, int index, int value);
  int storedStat(int stageNo);
  void setStoredStat(int stageNo, int stat);
  std::vector<int> storedStock() const;
  void setStoredStock(const std::vector<int>& stock);
  void markDirty() { soFlushFlg_ = 1; }

  void repairRelease();
  void newStageKaiho();
  void tutorialEndStageKaiho(int count);
  using SoundCall = void (GameContext::*)();
  void flipSwitch(const char* key, int& stat, SoundCall on, SoundCall off);
  void applySwitch(int stat, SoundCall on, SoundCall off);
  void warn(std::string_view op, const std::string& text) const;

  BaseSharedObject& so_;
  Pro* pro_ = nullptr;
  GameContext* context_ = nullptr;
  Tables* tables_ = nullptr;

  int soFlushFlg_ = 0;
  int iniStageFlg_ = 0;
  int soundBgmStat_ = MUTE_OFF;
  int soundSeStat_ = MUTE_OFF;
  int tutorialFlg_ = 0;
  int reviewFlg_ = 0;
  int lastStageNo_ = 0;
  int writeSpeedStat_ = WRITE_SPEED_NORMAL;
  int stageSelectNo_ = 0;
  int stageMax_ = 100;
  std::array<int, LIST_SIZE> stageStats_{};
  std::array<int, LIST_SIZE> hintAnsStats_{};
  std::array<int, LIST_SIZE> afterViewedStats_{};
};
