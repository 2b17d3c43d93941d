#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "context/GameContext.h"
#include "save/BaseSharedObject.h"
#include "save/Pro.h"
#include "save/SaveDataManager.h"
#include "save/Tables.h"
#include "save/TextManager.h"
#include "support/temp_dir.h"

namespace progress_test {

namespace fs = std::filesystem;

// The fixture stage table: the shipped order of stages and save numbers.
inline const fs::path kDataDir = fs::path(MIRTE_SOURCE_DIR) / "tests" / "progress" / "data";

// Save number by stage number, as the shipped table gives them ([0] unused).
inline constexpr std::array<int, 51> kSaveNo = {
    0,  1,  2,  5,  3,  6,  13, 15, 14, 18, 40, 12, 8,  4,  23, 11, 7,  9,
    10, 17, 19, 22, 24, 20, 45, 28, 26, 25, 27, 34, 43, 16, 33, 37, 36, 38,
    41, 42, 30, 47, 31, 32, 44, 21, 35, 29, 49, 46, 39, 48, 50};

constexpr int kStages = 50;
constexpr int kBattery = 3;
constexpr int kYoung = 5;
constexpr int kLast = 50;

// The store's map alone; counts flushes.
class MemoryStore : public BaseSharedObject {
 public:
  bool flush() override {
    ++flushes;
    return true;
  }
  int flushes = 0;
};

// The model's outside calls recorded as texts ("volOnBGM", "skip:1", "StageClear:3", "AfterPart:3").
class RecordingContext : public GameContext {
 public:
  void volOnBGM() override { calls.push_back("volOnBGM"); }
  void volOffBGM() override { calls.push_back("volOffBGM"); }
  void volOnSE() override { calls.push_back("volOnSE"); }
  void volOffSE() override { calls.push_back("volOffSE"); }
  void enableVideoAdSkipMode(bool on) override { calls.push_back(on ? "skip:1" : "skip:0"); }
  bool sinsaCheck() override { return !reviewMode; }
  void sendEventUnique(const std::string& name, int no) override { calls.push_back(name + ":" + std::to_string(no)); }
  void sendEvent(const std::string& name, int no) override { calls.push_back(name + ":" + std::to_string(no)); }

  std::vector<std::string> calls;
  bool reviewMode = false;
};

// A progress model over the fixture table, wired as the entry object wires it, with the outside
// calls recorded.
class Progress {
 public:
  explicit Progress(BaseSharedObject& so, const fs::path& dataDir = kDataDir)
      : tm(dataDir), pro(640, 1120), sdm(so, &pro, &context), calls(context.calls), reviewMode(context.reviewMode) {
    tm.addFile("stageData.txt");
    tables.setTextManager(&tm);
    sdm.setTables(&tables);
  }

  // Start-up, then the title scene's first lookup, which parses the stage table.
  void start() {
    sdm.createSaveData();
    tables.stageNum();
  }

  // Selects the stage and solves its puzzle box.
  void play(int stage) {
    sdm.setStageSelectNo(stage);
    sdm.changedStageStatClear(stage);
  }

  std::vector<int> states() {
    std::vector<int> out(kStages + 1, 0);
    for (int s = 1; s <= kStages; ++s) out[static_cast<size_t>(s)] = sdm.getStageStat(s);
    return out;
  }

  int count(const std::string& call) const {
    int n = 0;
    for (const auto& c : calls) n += c == call;
    return n;
  }

  RecordingContext context;
  TextManager tm;
  Tables tables;
  Pro pro;
  SaveDataManager sdm;
  std::vector<std::string>& calls;
  bool& reviewMode;
};

// Stored list values by save number, for presets; the store gives list elements as texts.
inline void putElement(BaseSharedObject& so, const std::string& key, int index, SaveValue v) {
  SaveValue& slot = so.data[key];
  if (!slot.isArray()) slot = SaveArray{};
  SaveArray& list = *slot.as<SaveArray>();
  if (static_cast<int>(list.size()) <= index) list.resize(static_cast<size_t>(index) + 1, SaveValue(""));
  list[static_cast<size_t>(index)] = std::move(v);
}

inline SaveValue element(const BaseSharedObject& so, const std::string& key, int index) {
  const auto it = so.data.find(key);
  if (it == so.data.end()) return {};
  const SaveArray* list = it->second.as<SaveArray>();
  if (!list || index >= static_cast<int>(list->size())) return {};
  return (*list)[static_cast<size_t>(index)];
}

// A save that was set up by an earlier run (every stage known, the tutorial's first release
// given), as it reads after a restart: numbers as texts. States by stage number; others 0.
inline void presetSave(BaseSharedObject& so, const std::map<int, int>& states,
                       const std::vector<int>& newStages = {}, int tutorialFlg = -1) {
  so.data["ini"] = "1";
  so.data["soundBgmStat"] = "1";
  so.data["soundSeStat"] = "1";
  so.data["isNoAd"] = "0";
  so.data["reviewFlg"] = "0";
  so.data["lastStageNo"] = "0";
  so.data["writeSpeedStat"] = "2";
  so.data["initialReleaseFlg"] = "1";
  so.data["kaihoStageNoStocks"] = SaveArray{};
  for (int s = 1; s <= kStages; ++s) {
    const int k = kSaveNo[static_cast<size_t>(s)];
    bool fresh = false;
    for (int n : newStages) fresh = fresh || n == s;
    putElement(so, "initDataStats", k, fresh ? "0" : "1");
    const auto it = states.find(s);
    putElement(so, "stageStats", k, std::to_string(it == states.end() ? 0 : it->second));
    putElement(so, "hintAnsStats", k, "0");
    putElement(so, "afterViewedStats", k, "0");
  }
  const auto tut = states.find(1);
  if (tutorialFlg < 0) tutorialFlg = tut != states.end() && tut->second >= 4 ? 1 : 0;
  so.data["tutorialFlg"] = std::to_string(tutorialFlg);
}

inline std::map<int, int> range(int from, int to, int state, std::map<int, int> into = {}) {
  for (int s = from; s <= to; ++s) into[s] = state;
  return into;
}

using testsupport::TempDir;

}  // namespace progress_test
