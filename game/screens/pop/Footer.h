#pragma once

#include <string_view>

#include "platform/display/movie_clip.h"

// The play screen's bottom bar with the notebook's tabs. Stepped by the scene every frame; reports
// through notifyParentContentNo, notifyParentClose and notifyParentCloseEnd, which the scene sets
// back to 0.
class Footer : public rt::MovieClip {
 public:
  static constexpr std::string_view SYMBOL = "Footer";
  static constexpr int POP_CLOSE = 0;
  static constexpr int POP_OPNE = 1;

  explicit Footer(std::string_view symbol = SYMBOL);

  void play_loop() {}
  void remove();
  bool openCommon(int contentNo);
  bool closeCommon();
  bool isMoving() const { return false; }
  int notifyParentContentNo() const { return _notifyParentContentNo; }
  void notifyParentContentNo(int value) { _notifyParentContentNo = value; }
  int notifyParentClose() const { return _notifyParentClose; }
  void notifyParentClose(int value) { _notifyParentClose = value; }

  int notifyParentCloseEnd = 0;

 private:
  int _stat = POP_CLOSE;
  int _openContentNo = 0;
  int _notifyParentContentNo = 0;
  int _notifyParentClose = 0;
};
