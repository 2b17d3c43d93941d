#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "screens/pop/BasePop.h"

// The notebook that rides up with the footer: the stage's conversation log, hint, answer and memo.
// It builds the log markup of the whole stage, which the scene hands to the result dialog.
class NotePop : public BasePop {
 public:
  static constexpr std::string_view SYMBOL = "NotePop";
  static constexpr int POP_CLOSE = 0;
  static constexpr int POP_OPEN = 1;

  struct LogRow {
    std::string name;
    std::string text;
    std::string tagCell;
    bool operator==(const LogRow&) const = default;
  };

  explicit NotePop(std::string_view symbol = SYMBOL);

  void play_loop() override {}
  void noteInit(const std::string& stageTag) { noteTag = stageTag; }
  void popOpen();
  void popClose();
  void closeEnd();
  void moveNotePosY(double posY) { y = posY; }
  void changeContent(int contentNo) { noteContentNo = contentNo; }
  void pushLogTxt(const std::string& name, const std::string& text, const std::string& tagCell);
  void startAfter();
  void changeEnabled(bool enabled);
  void releaseHintAnser() {}
  int notifyParentAdView() const { return _notifyParentAdView; }
  void notifyParentAdView(int value) { _notifyParentAdView = value; }
  const std::string& logStr() const { return _logStr; }

  // Inspection: every logged row, in order.
  const std::vector<LogRow>& logRows() const { return rows; }
  int content() const { return noteContentNo; }

 private:
  std::string noteTag;
  int noteContentNo = 0;
  int _notifyParentAdView = 0;
  std::string _logStr;
  std::vector<LogRow> rows;
};
