#pragma once

#include <string>
#include <string_view>

#include "stage/BasePanelMC.h"

// The swap boxes' pictures: a place shows the cached picture prefix + number, centred on its origin.
// An exchange only trades the numbers of two places, so no class steps by itself but the hint panel.
class SwapPanelMC : public BasePanelMC {
 public:
  struct Kind {
    const char* prefix;
    int wrapAbove;  // a number above it becomes 1; 0 keeps any number
    int resetTo;    // what panelReset shows; -1 does nothing
    bool touchable; // the place is the target of its own keyed taps
    bool skipSame;  // showing the number already shown does nothing
  };
  SwapPanelMC(std::string_view symbol, Kind kind);

  void changePanel(int panelNo) override;
  void panelReset() override;

 private:
  const Kind kind_;
};

#define MIRTE_SWAP_PANEL(Name)               \
  class Name : public SwapPanelMC {          \
   public:                                   \
    Name();                                  \
    explicit Name(std::string_view symbol);  \
  };
MIRTE_SWAP_PANEL(ParentPanel)
MIRTE_SWAP_PANEL(RainPanel)
MIRTE_SWAP_PANEL(WitchPanel)
MIRTE_SWAP_PANEL(RobotPanelMC)
MIRTE_SWAP_PANEL(RobotHintPanelMC)
#undef MIRTE_SWAP_PANEL
