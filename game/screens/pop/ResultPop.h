#pragma once

#include <string>
#include <string_view>

#include "screens/pop/BasePop.h"

// The dialog that closes a stage, after the main story or after the after-story. It stays until
// the scene changes; its next-stage button reports through notifyParentStageNextFlg.
class ResultPop : public BasePop {
 public:
  static constexpr std::string_view SYMBOL = "ResultPop";

  explicit ResultPop(std::string_view symbol = SYMBOL);

  void play_loop() override {}
  void pushPassedLog(const std::string& logText) { passedLog = logText; }
  void popOpen(int stageNo, int resultTiming);
  void showRectan();

  int notifyParentStageNextFlg = 0;

  // Inspection.
  const std::string& log() const { return passedLog; }
  int stageNo() const { return currentStageNo; }
  int timing() const { return resultTiming_; }

 private:
  std::string passedLog;
  int currentStageNo = 0;
  int resultTiming_ = 0;
};
