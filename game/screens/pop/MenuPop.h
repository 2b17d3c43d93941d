#pragma once

#include <string_view>

#include "screens/pop/BasePop.h"

// The in-game menu: stage select, sharing, the own app wall and the settings with the text speed.
// It reports the text speed in force on every opening and speed change.
class MenuPop : public BasePop {
 public:
  static constexpr std::string_view SYMBOL = "MenuPop";

  explicit MenuPop(std::string_view symbol = SYMBOL);

  void play_loop() override;
  void popOpen();

  int notifyParentChangeWriteSpeed = 0;
};
