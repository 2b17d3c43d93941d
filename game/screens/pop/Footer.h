#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/life.h"
#include "platform/display/movie_clip.h"

class AnimHelperManager;
class GameContext;

// The play screen's bottom bar with the notebook's four tabs (log, hint, answer, memo) and its close
// button. A tab opens the notebook on that content: the bar slides up 800 pixels and the notebook
// follows it; the close button slides both back. Taps only latch; play_loop turns them into reports
// (notifyParentContentNo, notifyParentClose) and steps the slide, whose end down is reported through
// notifyParentCloseEnd. The scene answers the reports with openCommon and closeCommon, which refuse
// the open tab and every request while the bar slides. On a taller screen it sits lower by the
// layout's vertical correction.
class Footer : public rt::MovieClip {
 public:
  static constexpr std::string_view SYMBOL = "Footer";
  static constexpr int POP_CLOSE = 0;
  static constexpr int POP_OPNE = 1;
  static constexpr int BUTTON_LOG = 1;
  static constexpr int BUTTON_HINT = 2;
  static constexpr int BUTTON_ANSER = 3;
  static constexpr int BUTTON_MEMO = 4;
  static constexpr int BUTTON_CLOSE = 5;
  static constexpr int BUTTON_OFF = 1;
  static constexpr int BUTTON_ON = 2;

  explicit Footer(std::string_view symbol = SYMBOL);
  ~Footer() override;

  void play_loop();
  void remove();
  // True when the request was taken.
  bool openCommon(int contentNo);
  bool closeCommon();
  bool isMoving() const;
  int notifyParentContentNo() const { return _notifyParentContentNo; }
  void notifyParentContentNo(int value) { _notifyParentContentNo = value; }
  int notifyParentClose() const { return _notifyParentClose; }
  void notifyParentClose(int value) { _notifyParentClose = value; }

  int notifyParentCloseEnd = 0;

  // Inspection.
  int stat() const { return _stat; }
  int openContentNo() const { return _openContentNo; }
  double homeX() const { return homeX_; }
  double homeY() const { return homeY_; }

 private:
  // Moves down by the layout's correction and takes the place as home.
  void takeHome();
  void changeTabs();

  GameContext* main;
  int _stat = POP_CLOSE;
  int buttonFlg = 0;
  int _openContentNo = 0;
  int _notifyParentContentNo = 0;
  int _notifyParentClose = 0;
  std::unique_ptr<AnimHelperManager> animHelper;
  // The four tabs by their codes (slot 0 unused), then the close button.
  std::array<std::shared_ptr<rt::MovieClip>, BUTTON_MEMO + 1> tabButtons;
  std::shared_ptr<rt::MovieClip> closeButton;
  double homeX_ = 0;
  double homeY_ = 0;
  rt::LifeToken life_;
  std::vector<rt::LifeToken> buttons_;
  rt::ScopedConnection placed_;
};
