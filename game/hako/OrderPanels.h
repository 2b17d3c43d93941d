#pragma once

#include <string>
#include <string_view>

#include "stage/BasePanelMC.h"

// A panel that shows which button a press used: picture prefix + n for n 1 or 2, hidden at 0.
class PressPanelMC : public BasePanelMC {
 public:
  PressPanelMC(std::string_view symbol, std::string_view prefix);

  void changePanel(int panelNo) override;
  void panelReset() override;

 private:
  std::string prefix_;
};

// The panels of the two boxes, each linked from its art by "src.stage.hako." + class name.
#define MIRTE_PRESS_PANEL(Name)              \
  class Name : public PressPanelMC {         \
   public:                                   \
    Name();                                  \
    explicit Name(std::string_view symbol);  \
  };
MIRTE_PRESS_PANEL(FashionPanelMC)
MIRTE_PRESS_PANEL(IdolPanel)
#undef MIRTE_PRESS_PANEL
