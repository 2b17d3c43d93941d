#pragma once

#include <memory>
#include <string_view>

#include "screens/pop/BasePop.h"

// The offer at the end of a stage's closing conversation: a rewarded video for the after-story, or
// not. No close control: its owner closes it, with the after-story's start as close callback.
class AfterVideoPop : public BasePop {
 public:
  static constexpr std::string_view SYMBOL = "AfterVideoPop";
  static constexpr int BUTTON_INTERESTED = 1;
  static constexpr int BUTTON_NO_INTERESTED = 2;

  explicit AfterVideoPop(std::string_view symbol = SYMBOL);

  void remove() override;
  void play_loop() override;
  void popOpen();
  void changeButtonEnabled(bool on);

  int notifyParentAfterView = 0;
  int notifyParentNotInterested = 0;

 private:
  std::shared_ptr<rt::MovieClip> interestedButton;
  std::shared_ptr<rt::MovieClip> noInterestedButton;
};
