/*
 * Runs the player's progress: which stages are locked, released, new, in play or cleared, plus
 * hints, settings and review prompts. createSaveData() fills in first-run defaults and loads the
 * settings; addToPlayData(), called back when the stage table is parsed, repairs the stored lists
 * and copies them into memory. From then on queries read the memory lists, and changes update them
 * and mark the data dirty. playLoop() copies the lists back to the shared object and flushes when
 * a write is pending, while settings are flushed at once. Stage numbers go through saveNo() before
 * they index a list.
 */
#include "save/SaveDataManager.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "context/GameContext.h"
#include "platform/core/log.h"
#include "platform/display/movie_clip.h"
#include "save/BaseSharedObject.h"
#include "save/Pro.h"
#include "save/Tables.h"

namespace {

constexpr const char* kIni = "ini";
constexpr const char* kSoundBgm = "soundBgmStat";
constexpr const char* kSoundSe = "soundSeStat";
constexpr const char* kIsNoAd = "isNoAd";
constexpr const char* kTutorial = "tutorialFlg";
constexpr const char* kReview = "reviewFlg";
constexpr const char* kLastStage = "lastStageNo";
constexpr const char* kWriteSpeed = "writeSpeedStat";
constexpr const char* kStageStats = "stageStats";
constexpr const char* kHintStats = "hintAnsStats";
constexpr const char* kAfterStats = "afterViewedStats";
constexpr const char* kInitStats = "initDataStats";
constexpr const char* kStock = "kaihoStageNoStocks";
constexpr const char* kInitialRelease = "initialReleaseFlg";

constexpr int kStateMin = Tables::STEP_MIKAIHO;
constexpr int kStateMax = Tables::STEP_CLEAR;

// A stored value as a whole number within [lo, hi]: numbers and numeric texts are cut toward zero
// and held in range; a value that reads as no number (missing, undefined, other text) gives
// `fallback`. Never throws, never wraps.
int wholeIn(const SaveValue& v, int lo, int hi, int fallback) {
  if (v.isUndefined()) return fallback;
  const double n = v.toNumber();
  if (std::isnan(n)) return fallback;
  // Both bounds are tested before the cast, so infinities and huge numbers never reach it;
  // converting a double that does not fit an int is undefined behaviour. Between the bounds, "3.7"
  // becomes 3.
  if (n <= lo) return lo;
  if (n >= hi) return hi;
  return static_cast<int>(std::trunc(n));
}

constexpr int kIntMin = -2147483647;
constexpr int kIntMax = 2147483647;

int wholeOf(const SaveValue& v) { return wholeIn(v, kIntMin, kIntMax, 0); }

// Covers both STEP_CLEAR_TAIKI and STEP_CLEAR, and so depends on the numeric order of the STEP_
// constants.
bool cleared(int stat) { return stat >= Tables::STEP_CLEAR_TAIKI; }

// Progress moves forward only. Staying in the same state is refused, STEP_CLEAR has no way out,
// and a locked stage cannot jump straight to STEP_TAIKI.
bool transitionAllowed(int from, int to) {
  switch (from) {
    case Tables::STEP_MIKAIHO:
      return to == Tables::STEP_KAIHO_TAIKI || to == Tables::STEP_NEW;
    case Tables::STEP_KAIHO_TAIKI:
      return to == Tables::STEP_NEW || to == Tables::STEP_TAIKI;
    case Tables::STEP_NEW:
      return to == Tables::STEP_TAIKI;
    case Tables::STEP_TAIKI:
      return to == Tables::STEP_CLEAR_TAIKI;
    case Tables::STEP_CLEAR_TAIKI:
      return to == Tables::STEP_CLEAR;
    default:
      return false;
  }
}

// Clean form of the stock: each number once, falling order, nothing from the first entry below 1.
std::vector<int> cleanStock(std::vector<int> stock) {
  // Later repeats are zeroed, the falling sort moves zeros and negatives to the end, and the tail
  // is cut: {11,12,11} becomes {11,12,0}, then {12,11,0}, then {12,11}.
  for (size_t i = 0; i < stock.size(); ++i) {
    if (stock[i] == 0) continue;
    for (size_t j = i + 1; j < stock.size(); ++j) {
      if (stock[j] == stock[i]) stock[j] = 0;
    }
  }
  std::sort(stock.begin(), stock.end(), std::greater<int>());
  const auto end = std::find_if(stock.begin(), stock.end(), [](int n) { return n < 1; });
  stock.erase(end, stock.end());
  return stock;
}

bool holds(const std::vector<int>& stock, int n) {
  return std::find(stock.begin(), stock.end(), n) != stock.end();
}

}  // namespace

SaveDataManager::SaveDataManager(BaseSharedObject& so, Pro* pro, GameContext* context)
    : so_(so), pro_(pro), context_(context) {}

void SaveDataManager::setTables(Tables* tables) {
  tables_ = tables;
  if (!tables_) return;
  // The callbacks capture `this`, so this object must stay alive as long as Tables may call them.
  // The first one sets up the stages, the second supplies the current writing speed.
  tables_->setProgressLink({[this] { addToPlayData(); }, [this] { return writeSpeedStat_; }});
}

void SaveDataManager::warn(std::string_view op, const std::string& text) const {
  rt::logLine("[SaveDataManager] <WARNING> " + std::string(op) + " @ " + text);
}

// ---------------------------------------------------------------------------------------------
// Store access

const SaveValue& SaveDataManager::stored(const std::string& key) const {
  static const SaveValue kMissing;
  // Uses find() rather than operator[], so asking for a missing key does not create it in the
  // saved data; the shared undefined value is returned instead.
  const auto it = so_.data.find(key);
  return it == so_.data.end() ? kMissing : it->second;
}

int SaveDataManager::storedInt(const std::string& key) const { return wholeOf(stored(key)); }

int SaveDataManager::storedElement(const std::string& key, int index) const {
  const SaveArray* list = stored(key).as<SaveArray>();
  // A missing list, an index outside it and an unreadable element all give 0, so callers can treat
  // 0 as "not recorded".
  if (!list || index < 0 || index >= static_cast<int>(list->size())) return 0;
  return wholeOf((*list)[static_cast<size_t>(index)]);
}

void SaveDataManager::setStoredElement(const std::string& key, int index, int value) {
  if (index < 0) return;
  SaveValue& slot = so_.data[key];
  // Anything that is not an array, including a key just created by the line above, is replaced by
  // an empty list.
  if (!slot.isArray()) slot = SaveArray{};
  SaveArray& list = *slot.as<SaveArray>();
  const size_t i = static_cast<size_t>(index);
  // Holes stay undefined; the store writes them as empty texts, which read back as 0.
  if (i >= list.size()) list.resize(i + 1);
  // A slot that already reads as the value keeps its form, so the list is not rewritten for it.
  if (!list[i].isUndefined() && wholeOf(list[i]) == value) return;
  list[i] = value;
}

int SaveDataManager::storedStat(int stageNo) {
  const int k = saveNo(stageNo);
  if (k == 0) return Tables::STEP_MIKAIHO;
  const SaveArray* list = stored(kStageStats).as<SaveArray>();
  if (!list || k >= static_cast<int>(list->size())) return Tables::STEP_MIKAIHO;
  // A number outside the known states is held at the nearest one, while a slot that reads as no
  // number counts as locked.
  return wholeIn((*list)[static_cast<size_t>(k)], kStateMin, kStateMax, Tables::STEP_MIKAIHO);
}

void SaveDataManager::setStoredStat(int stageNo, int stat) {
  const int k = saveNo(stageNo);
  if (k != 0) setStoredElement(kStageStats, k, stat);
}

std::vector<int> SaveDataManager::storedStock() const {
  std::vector<int> out;
  if (const SaveArray* list = stored(kStock).as<SaveArray>()) {
    for (const SaveValue& v : *list) out.push_back(wholeOf(v));
  }
  return out;
}

void SaveDataManager::setStoredStock(const std::vector<int>& stock) {
  // Skips the write when nothing differs. The array test comes first because a missing key also
  // reads as an empty stock and still has to be created as a list.
  if (stored(kStock).isArray() && storedStock() == stock) return;
  SaveArray list;
  for (int n : stock) list.emplace_back(n);
  so_.data[kStock] = std::move(list);
}

std::vector<int> SaveDataManager::releaseStock() const { return storedStock(); }

// ---------------------------------------------------------------------------------------------
// Stage numbers

void SaveDataManager::ensureStages() {
  // Asking for the stage count parses the table, and the parse calls back into addToPlayData(), so
  // stageMax_ and the memory lists are filled on return when the table has stages.
  if (tables_ && !tables_->stageParsed()) tables_->stageNum();
}

// Gives the list index of a stage, or 0 when it has none. Getters may read index 0 for an unknown
// stage, so writers must skip it. Until addToPlayData() sets stageMax_, every stage gives 0.
int SaveDataManager::saveNo(int stageNo) {
  if (!tables_ || stageNo < 1 || stageNo > stageMax_) return 0;
  const int k = tables_->getSaveKanriNo(stageNo);
  return k >= 1 && k < LIST_SIZE ? k : 0;
}

bool SaveDataManager::isLastStage(int stageNo) const { return stageNo == Tables::CLEAR_STAGE_MAX; }

// ---------------------------------------------------------------------------------------------
// Start-up

void SaveDataManager::createSaveData() {
  // A missing or zero `ini` means no save exists yet, so every setting and list gets its starting
  // value and is flushed before anything is read back.
  if (storedInt(kIni) == 0) {
    so_.data[kIni] = 1;
    so_.data[kSoundBgm] = MUTE_OFF;
    so_.data[kSoundSe] = MUTE_OFF;
    so_.data[kIsNoAd] = 0;
    so_.data[kTutorial] = 0;
    so_.data[kReview] = 0;
    so_.data[kLastStage] = 0;
    so_.data[kWriteSpeed] = WRITE_SPEED_NORMAL;
    so_.data[kStageStats] = SaveArray{};
    so_.data[kHintStats] = SaveArray{};
    so_.data[kAfterStats] = SaveArray{};
    so_.data[kInitStats] = SaveArray{};
    so_.data[kStock] = SaveArray{};
    so_.flush();
  }

  soundBgmStat_ = storedInt(kSoundBgm);
  soundSeStat_ = storedInt(kSoundSe);
  tutorialFlg_ = storedInt(kTutorial) > 0 ? 1 : 0;
  reviewFlg_ = wholeIn(stored(kReview), 0, 2, 0);

  const int last = storedInt(kLastStage);
  // The correction stays in memory; the stored number is not replaced until a stage is chosen.
  lastStageNo_ = std::clamp(last, 0, Tables::SAVE_NO_MAX);
  if (lastStageNo_ != last) {
    warn("createSaveData()", "lastStageNo " + std::to_string(last) + " を " +
                                 std::to_string(lastStageNo_) + " に補正");
  }

  const SaveValue& speed = stored(kWriteSpeed);
  // The lower bound is 0 so that a value below WRITE_SPEED_SLOW can be told apart: it becomes
  // WRITE_SPEED_NORMAL, while one that is too high is held at WRITE_SPEED_FASTEST.
  writeSpeedStat_ = wholeIn(speed, 0, WRITE_SPEED_FASTEST, 0);
  if (writeSpeedStat_ < WRITE_SPEED_SLOW) writeSpeedStat_ = WRITE_SPEED_NORMAL;
  if (writeSpeedStat_ != wholeOf(speed)) {
    warn("createSaveData()", "writeSpeedStat \"" + speed.toText() + "\" を " +
                                 std::to_string(writeSpeedStat_) + " に補正");
  }

  applySwitch(soundBgmStat_, &GameContext::volOnBGM, &GameContext::volOffBGM);
  applySwitch(soundSeStat_, &GameContext::volOnSE, &GameContext::volOffSE);
}

void SaveDataManager::applySwitch(int stat, SoundCall on, SoundCall off) {
  if (!context_) return;
  // A stat that is neither MUTE_ON nor MUTE_OFF leaves the volume as it is.
  if (stat == MUTE_ON)
    (context_->*off)();
  else if (stat == MUTE_OFF)
    (context_->*on)();
}

void SaveDataManager::addToPlayData() {
  // Marked first: the lookups below may be the ones that parse the stage table, which calls
  // back here.
  if (iniStageFlg_) return;
  // Returns before the flag is set, so the set-up can still run once a table has been given.
  if (!tables_) {
    rt::logLine("[SaveDataManager] <ERROR> addToPlayData() @ Tables が未設定");
    return;
  }
  iniStageFlg_ = 1;
  const int stageNum = tables_->stageNum();
  if (stageNum < 1) {
    // Nothing to set up; the lists stay empty and are never written back.
    rt::logLine("[SaveDataManager] <ERROR> addToPlayData() @ ステージデータがありません");
    // Clears the mark again so that a later call can retry, and so that playLoop() does not write
    // the empty lists over stored progress.
    iniStageFlg_ = 0;
    return;
  }
  stageMax_ = stageNum;

  // Must run before the loop below: it may put stages that were never set up into the stock, and
  // the loop is what opens them. It also needs stageMax_.
  repairRelease();

  // Sets up each stage seen for the first time. Stages in the stock were earned before they
  // existed, so they open at once: with ten stages and a stock of {12,11}, a table grown to twelve
  // opens 11 and 12 and empties the stock. Others start locked.
  for (int stage = 1; stage <= stageMax_; ++stage) {
    const int k = saveNo(stage);
    if (k == 0 || storedElement(kInitStats, k) != 0) continue;
    setStoredElement(kInitStats, k, 1);
    std::vector<int> stock = storedStock();
    const auto hit = std::find(stock.begin(), stock.end(), stage);
    if (hit == stock.end()) {
      setStoredStat(stage, Tables::STEP_MIKAIHO);
      continue;
    }
    // The last stage stays locked until every earlier one is cleared. The check reads stored
    // values, because the memory lists are not filled yet.
    const bool open = !isLastStage(stage) || lastStageReleaseCheck(false);
    setStoredStat(stage, open ? Tables::STEP_KAIHO_TAIKI : Tables::STEP_MIKAIHO);
    *hit = 0;
    std::sort(stock.begin(), stock.end(), std::greater<int>());
    stock.erase(std::find_if(stock.begin(), stock.end(), [](int n) { return n < 1; }), stock.end());
    setStoredStock(stock);
  }

  // Runs once per save. The tutorial stage is written as new directly, without passing through the
  // waiting state.
  if (storedInt(kInitialRelease) == 0) {
    so_.data[kInitialRelease] = 1;
    setStoredStat(Tables::TUTORIAL_STAGE_NO, Tables::STEP_NEW);
  }

  // Saves the repaired and newly set-up entries before the values are copied and clamped into
  // memory.
  so_.flush();

  int clamped = 0;
  for (int stage = 1; stage <= stageMax_; ++stage) {
    const int k = saveNo(stage);
    if (k == 0) continue;
    // The raw value is kept to be compared with the clamped one, so that the warning can report
    // how many entries were corrected.
    const int raw = storedElement(kStageStats, k);
    stageStats_[static_cast<size_t>(k)] = storedStat(stage);
    if (raw != stageStats_[static_cast<size_t>(k)]) ++clamped;
    const int hint = storedElement(kHintStats, k);
    hintAnsStats_[static_cast<size_t>(k)] = std::clamp(hint, HINT_STAT_NONE, HINT_STAT_ANSER);
    if (hint != hintAnsStats_[static_cast<size_t>(k)]) ++clamped;
    const int after = storedElement(kAfterStats, k);
    afterViewedStats_[static_cast<size_t>(k)] = std::clamp(after, 0, 1);
    if (after != afterViewedStats_[static_cast<size_t>(k)]) ++clamped;
  }
  if (clamped > 0) {
    warn("addToPlayData()", "範囲外の進行データ " + std::to_string(clamped) + " 件を補正");
  }
  if (lastStageNo_ > stageMax_) {
    warn("addToPlayData()", "lastStageNo " + std::to_string(lastStageNo_) + " を " +
                                std::to_string(stageMax_) + " に補正");
    lastStageNo_ = std::max(stageMax_, 0);
  }
}

// Keeps STAGE_RELEASE_MARGIN stages playable (released and not cleared, plus stock) once the
// tutorial is cleared. Works on the stored values, before they are copied into memory.
void SaveDataManager::repairRelease() {
  // Until the tutorial stage is cleared there is nothing to keep topped up; the first releases
  // come from changedStageStatClear().
  if (!cleared(storedStat(Tables::TUTORIAL_STAGE_NO))) return;

  int unreleased = 0;
  int uncleared = 0;
  for (int stage = 1; stage <= stageMax_; ++stage) {
    const int k = saveNo(stage);
    if (k == 0) continue;
    // No set-up mark means the stage is new to this save, so it counts as unreleased whatever its
    // stored state says.
    if (storedElement(kInitStats, k) == 0) {
      ++unreleased;
      continue;
    }
    const int stat = storedStat(stage);
    if (stat == Tables::STEP_MIKAIHO) {
      ++unreleased;
    } else if (!cleared(stat)) {
      ++uncleared;
    }
  }
  const bool lastOpen = lastStageReleaseCheck(false);
  // While the last stage is locked by its own rule it cannot be released here, so it must not
  // count as one still available.
  if (!lastOpen) --unreleased;

  std::vector<int> stock = cleanStock(storedStock());
  setStoredStock(stock);

  const int margin = Tables::STAGE_RELEASE_MARGIN;
  const int playable = uncleared + static_cast<int>(stock.size());
  // With no stage left to release, the shortfall goes into the stock as numbers beyond the table.
  // Only the stock is measured against the margin here, not the uncleared stages.
  if (unreleased == 0) {
    if (static_cast<int>(stock.size()) < margin) {
      stageOverStockPlus(margin - static_cast<int>(stock.size()));
    }
    return;
  }
  if (playable >= margin) return;

  // If the margin were 3, with one uncleared stage and one stock entry, one more stage would be
  // released.
  const int quota = margin - playable;
  int count = 0;
  for (int stage = 1; stage <= stageMax_; ++stage) {
    if (holds(stock, stage)) continue;
    if (isLastStage(stage) && !lastOpen) continue;
    const int k = saveNo(stage);
    if (k == 0) continue;
    // A stage without its set-up mark goes through the stock, since the loop in addToPlayData()
    // would otherwise reset it to locked. One already set up is released directly.
    if (storedElement(kInitStats, k) == 0) {
      stock.push_back(stage);
      setStoredStock(stock);
      ++count;
    } else if (storedStat(stage) == Tables::STEP_MIKAIHO) {
      setStoredStat(stage, Tables::STEP_KAIHO_TAIKI);
      ++count;
    }
    if (count >= quota) {
      markDirty();
      return;
    }
  }
  // Whatever the table could not supply is added as future numbers. stageOverStockPlus() reads the
  // stock again from the store, which is why each addition above was stored at once.
  stageOverStockPlus(quota - count);
}

void SaveDataManager::playLoop() {
  // Does nothing until a change is pending, so several changes between two calls cost one flush.
  if (!soFlushFlg_) return;
  ensureStages();
  so_.data[kTutorial] = tutorialFlg_;
  so_.data[kReview] = reviewFlg_;
  // Until the stages are set up the lists hold nothing read from the store; copying them would
  // wipe the stored progress.
  if (iniStageFlg_) {
    for (int stage = 1; stage <= stageMax_; ++stage) {
      const int k = saveNo(stage);
      if (k == 0) continue;
      const size_t i = static_cast<size_t>(k);
      setStoredElement(kStageStats, k, stageStats_[i]);
      setStoredElement(kHintStats, k, hintAnsStats_[i]);
      setStoredElement(kAfterStats, k, afterViewedStats_[i]);
    }
  }
  so_.flush();
  soFlushFlg_ = 0;
}

// ---------------------------------------------------------------------------------------------
// Queries

int SaveDataManager::getStageStat(int stageNo) {
  // Must come before saveNo(), which answers 0 for every stage until the table has been set up.
  // The other getters follow the same order.
  ensureStages();
  return stageStats_[static_cast<size_t>(saveNo(stageNo))];
}

int SaveDataManager::stageClearNumMax() {
  int n = 0;
  for (int stage = 1; stage <= Tables::CLEAR_STAGE_MAX; ++stage) {
    if (cleared(getStageStat(stage))) ++n;
  }
  return n;
}

int SaveDataManager::lastStageClearNum() {
  int n = 0;
  // Leaves out the last stage, unlike stageClearNumMax(), so it counts progress toward unlocking
  // it.
  for (int stage = 1; stage < Tables::CLEAR_STAGE_MAX; ++stage) {
    if (cleared(getStageStat(stage))) ++n;
  }
  return n;
}

bool SaveDataManager::lastStageReleaseCheck(bool isLoad) {
  for (int stage = 1; stage < Tables::CLEAR_STAGE_MAX; ++stage) {
    // Start-up passes false to judge the stored states, as the memory lists are still unfilled at
    // that point.
    const int stat = isLoad ? getStageStat(stage) : storedStat(stage);
    if (!cleared(stat)) return false;
  }
  return true;
}

bool SaveDataManager::isGameEnd() { return cleared(getStageStat(Tables::CLEAR_STAGE_MAX)); }

int SaveDataManager::stageSelectNo() {
  if (stageSelectNo_ == 0) stageSelectNo_ = 1;
  return stageSelectNo_;
}

int SaveDataManager::lastStageNo() {
  // Asking for the number turns "none yet" into stage 1, in memory only; the stored value is not
  // touched.
  if (lastStageNo_ == 0) lastStageNo_ = 1;
  return lastStageNo_;
}

bool SaveDataManager::isStageNew(int stageNo) {
  const int stat = getStageStat(stageNo);
  return stat == Tables::STEP_KAIHO_TAIKI || stat == Tables::STEP_NEW;
}

bool SaveDataManager::isNextStage(int stageNo) {
  ensureStages();
  return stageNo + 1 <= stageMax_;
}

int SaveDataManager::getHintAnsStat(int stageNo) {
  ensureStages();
  return hintAnsStats_[static_cast<size_t>(saveNo(stageNo))];
}

int SaveDataManager::getAfterViewed(int stageNo) {
  ensureStages();
  return afterViewedStats_[static_cast<size_t>(saveNo(stageNo))];
}

// ---------------------------------------------------------------------------------------------
// Changes

void SaveDataManager::changedStageStat(int stageNo, int stat) {
  ensureStages();
  const int k = saveNo(stageNo);
  // A refused step is dropped silently, so callers may ask for a state the stage has already
  // passed. The accepted state goes to memory and reaches the store through playLoop().
  if (k != 0 && transitionAllowed(stageStats_[static_cast<size_t>(k)], stat)) {
    stageStats_[static_cast<size_t>(k)] = stat;
  }
  markDirty();
}

void SaveDataManager::setStageSelectNo(int stageNo) {
  ensureStages();
  stageSelectNo_ = stageNo;
  lastStageNo_ = stageNo;
  so_.data[kLastStage] = stageNo;
  // Moves a released stage into play. For a stage already cleared the step is refused, so
  // replaying it keeps its cleared state.
  changedStageStat(stageNo, Tables::STEP_TAIKI);
  if (pro_) pro_->resetCharAlready();
  markDirty();
}

void SaveDataManager::changedStageStatClear(int stageNo) {
  // Only a stage in play can be cleared. This keeps a replay or a repeated call from sending the
  // event or releasing another stage.
  if (getStageStat(stageNo) != Tables::STEP_TAIKI) return;
  if (context_) context_->sendEventUnique("StageClear", stageNo);
  // The state must change before the release below, because the check for opening the last stage
  // counts this stage too.
  changedStageStat(stageNo, Tables::STEP_CLEAR_TAIKI);
  if (isTutorialEnd()) {
    newStageKaiho();
  } else {
    // The clear that ends the tutorial releases a whole margin of stages at once; each later clear
    // releases one.
    tutorialDisable();
    tutorialEndStageKaiho(Tables::STAGE_RELEASE_MARGIN);
  }
  markDirty();
}

void SaveDataManager::newStageKaiho() {
  const bool lastOpen = lastStageReleaseCheck();
  for (int stage = 1; stage <= stageMax_; ++stage) {
    // A locked last stage is passed over. If no other locked stage is left, the release is banked
    // in the stock for a stage added later.
    if (isLastStage(stage) && !lastOpen) continue;
    if (getStageStat(stage) == Tables::STEP_MIKAIHO) {
      changedStageStat(stage, Tables::STEP_KAIHO_TAIKI);
      return;
    }
  }
  stageOverStockPlus(1);
}

void SaveDataManager::tutorialEndStageKaiho(int count) {
  const bool lastOpen = lastStageReleaseCheck();
  int released = 0;
  // Releases the lowest locked stages first. If fewer than `count` exist, the rest is dropped
  // rather than banked, unlike in newStageKaiho().
  for (int stage = 1; stage <= stageMax_ && released < count; ++stage) {
    if (isLastStage(stage) && !lastOpen) continue;
    if (getStageStat(stage) == Tables::STEP_MIKAIHO) {
      changedStageStat(stage, Tables::STEP_KAIHO_TAIKI);
      ++released;
    }
  }
}

void SaveDataManager::tutorialDisable() {
  if (tutorialFlg_ != 0) return;
  tutorialFlg_ = 1;
  so_.data[kTutorial] = 1;
  markDirty();
}

void SaveDataManager::changedNextStage(int stageNo) {
  ensureStages();
  // Leaves everything as it is when no next stage exists, so the final stage's state is not
  // advanced from here.
  if (stageNo + 1 > stageMax_) return;
  changedStageStat(stageNo, Tables::STEP_CLEAR);
  setStageSelectNo(stageNo + 1);
  markDirty();
}

void SaveDataManager::stageOverStockPlus(int releaseMax) {
  std::vector<int> stock = storedStock();
  int count = 0;
  // Only the STAGE_RELEASE_MARGIN numbers just past the table are candidates, which bounds the
  // growth. With 20 stages, a margin of 3, a stock of {21} and releaseMax 1, it adds 22.
  for (int n = stageMax_ + 1; n <= stageMax_ + Tables::STAGE_RELEASE_MARGIN; ++n) {
    if (count >= releaseMax) break;
    if (holds(stock, n)) continue;
    stock.push_back(n);
    ++count;
  }
  setStoredStock(stock);
  markDirty();
}

void SaveDataManager::stageStockCheck() {
  std::vector<int> stock = storedStock();
  for (int& n : stock) {
    // Drops entries for stages that are already released; numbers beyond the table stay, as they
    // wait for stages still to come.
    if (n >= 1 && n <= stageMax_ && getStageStat(n) >= Tables::STEP_KAIHO_TAIKI) n = 0;
  }
  std::sort(stock.begin(), stock.end(), std::greater<int>());
  stock.erase(std::find_if(stock.begin(), stock.end(), [](int n) { return n < 1; }), stock.end());
  setStoredStock(stock);
}

bool SaveDataManager::isStageKaihoTiming(int stageNo) {
  // Answers true once per stage: the call itself moves the stage on to STEP_NEW and makes it the
  // selected one, so a second call finds nothing waiting.
  if (getStageStat(stageNo) != Tables::STEP_KAIHO_TAIKI) return false;
  changedStageStat(stageNo, Tables::STEP_NEW);
  stageSelectNo_ = stageNo;
  lastStageNo_ = stageNo;
  so_.data[kLastStage] = stageNo;
  markDirty();
  return true;
}

bool SaveDataManager::isStageClearTiming(int stageNo) {
  if (getStageStat(stageNo) != Tables::STEP_CLEAR_TAIKI) return false;
  // The step to STEP_CLEAR uses up the waiting state, so this too answers true just once per
  // stage.
  changedStageStat(stageNo, Tables::STEP_CLEAR);
  return true;
}

bool SaveDataManager::changedHintAnsStat(int stageNo) {
  ensureStages();
  const int k = saveNo(stageNo);
  if (k == 0) return false;
  int& hint = hintAnsStats_[static_cast<size_t>(k)];
  // Each call goes up one step and stops at HINT_STAT_ANSER; false tells the caller that nothing
  // advanced.
  if (hint >= HINT_STAT_ANSER) return false;
  ++hint;
  setStoredElement(kHintStats, k, hint);
  markDirty();
  return true;
}

void SaveDataManager::setAfterViewed(int stageNo) {
  ensureStages();
  const int k = saveNo(stageNo);
  // Viewing again returns here, so the event is sent for the first viewing only.
  if (k == 0 || afterViewedStats_[static_cast<size_t>(k)] != 0) return;
  if (context_) context_->sendEvent("AfterPart", stageNo);
  afterViewedStats_[static_cast<size_t>(k)] = 1;
  markDirty();
}

// ---------------------------------------------------------------------------------------------
// Review prompts and settings

bool SaveDataManager::getReviewFirstTiming() {
  // Without a context the check is skipped and the prompt may still appear.
  if (context_ && !context_->sinsaCheck()) return false;
  if (reviewFlg_ > 0) return false;
  if (stageClearNumMax() < REVIEW_FIRST_TIMING) return false;
  reviewFlg_ = 1;
  markDirty();
  return true;
}

bool SaveDataManager::getReviewSecondTiming() {
  if (context_ && !context_->sinsaCheck()) return false;
  // Also passes when the first prompt was never shown. Setting the flag to 2 then rules out the
  // first prompt as well.
  if (reviewFlg_ > 1) return false;
  if (stageClearNumMax() < REVIEW_SECOND_TIMING) return false;
  reviewFlg_ = 2;
  markDirty();
  return true;
}

void SaveDataManager::changeWriteSpeedStat(int speed) {
  writeSpeedStat_ = std::clamp(speed, WRITE_SPEED_SLOW, WRITE_SPEED_FASTEST);
  so_.data[kWriteSpeed] = writeSpeedStat_;
  // Settings are flushed here directly instead of waiting for playLoop().
  so_.flush();
}

void SaveDataManager::changeTestAd(int adFlg) {
  // The sense is inverted: an adFlg of 0 or less turns ads off, and is stored as isNoAd 1.
  const bool skip = adFlg <= 0;
  so_.data[kIsNoAd] = skip ? 1 : 0;
  if (context_) context_->enableVideoAdSkipMode(skip);
  so_.flush();
}

void SaveDataManager::flipSwitch(const char* key, int& stat, SoundCall on, SoundCall off) {
  // Any stat other than MUTE_OFF flips to MUTE_OFF, so an odd stored value is mended by the first
  // press. `key` and `stat` must name the same setting.
  stat = stat == MUTE_OFF ? MUTE_ON : MUTE_OFF;
  so_.data[key] = stat;
  so_.flush();
  applySwitch(stat, on, off);
}

namespace {

void showSwitch(rt::MovieClip* clip, int stat) {
  if (clip) clip->gotoAndStop(stat == 1 ? std::string_view("ON") : std::string_view("OFF"));
}

}  // namespace

void SaveDataManager::changeSoundBgmStat(rt::MovieClip* clip) {
  flipSwitch(kSoundBgm, soundBgmStat_, &GameContext::volOnBGM, &GameContext::volOffBGM);
  showSwitch(clip, soundBgmStat_);
}

void SaveDataManager::changeSoundSeStat(rt::MovieClip* clip) {
  flipSwitch(kSoundSe, soundSeStat_, &GameContext::volOnSE, &GameContext::volOffSE);
  showSwitch(clip, soundSeStat_);
}

// Shows the current state on the clip without flipping it, for a button that has just been drawn.
void SaveDataManager::changeSoundBgmMC(rt::MovieClip* clip) const { showSwitch(clip, soundBgmStat_); }

void SaveDataManager::changeSoundSeMC(rt::MovieClip* clip) const { showSwitch(clip, soundSeStat_); }
