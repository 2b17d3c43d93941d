#pragma once

#include <memory>
#include <string_view>

#include "screens/pop/BasePop.h"

// The replay choice for a cleared stage: from the beginning, from the puzzle, or its after-story
// through a rewarded video (offered only on stages that have one). It only reports the choice and
// makes its choices inert; the owner re-enables them whenever a choice does not lead away.
class StorySkipPop : public BasePop {
 public:
  static constexpr std::string_view SYMBOL = "StorySkipPop";
  static constexpr int BUTTON_BEGINNING = 1;
  static constexpr int BUTTON_GIMIC = 2;
  static constexpr int BUTTON_AFTER = 3;

  explicit StorySkipPop(std::string_view symbol = SYMBOL);

  void remove() override;
  void play_loop() override;
  void popOpen(int stageNo);
  void changeButtonEnabled(bool on);
  int stageNo() const { return _stageNo; }

  int notifyParentBeginning = 0;
  int notifyParentGimic = 0;
  int notifyParentAfter = 0;

 private:
  int _stageNo = 0;
  double defaultBeginningButtonY = 0;
  double defaultGimicButtonY = 0;
  double defaultAfterButtonY = 0;
  std::shared_ptr<rt::MovieClip> beginningButton;
  std::shared_ptr<rt::MovieClip> gimicButton;
  std::shared_ptr<rt::MovieClip> afterButton;
};
