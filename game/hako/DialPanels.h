#pragma once

#include <string>
#include <string_view>

#include "stage/BasePanelMC.h"

// A dial: shows the cached picture prefix + number, one number a tap, wrapping from the highest to
// the lowest. Until the first reset it shows nothing and reads 0.
class DialPanelMC : public BasePanelMC {
 public:
  DialPanelMC(std::string_view symbol, std::string_view prefix, int panelMin, int panelMax);

  void changePanel(int panelNo) override;
  void panelReset() override;
  int panelMin() const { return PANEL_MIN; }
  int panelMax() const { return PANEL_MAX; }

 private:
  std::string prefix_;
  const int PANEL_MIN;
  const int PANEL_MAX;
};

// The dial family, one class per box, each linked from its art by "src.stage.hako." + class name.
#define MIRTE_DIAL_PANEL(Name)                   \
  class Name : public DialPanelMC {              \
   public:                                       \
    Name();                                      \
    explicit Name(std::string_view symbol);      \
  };
MIRTE_DIAL_PANEL(AlteregoPanelMC)
MIRTE_DIAL_PANEL(BookPanelMC)
MIRTE_DIAL_PANEL(BrainPanelMC)
MIRTE_DIAL_PANEL(DreamPanel)
MIRTE_DIAL_PANEL(DressPanelMC)
MIRTE_DIAL_PANEL(EnergyPanelMC)
MIRTE_DIAL_PANEL(FacePanelMC)
MIRTE_DIAL_PANEL(FailedPanelMC)
#undef MIRTE_DIAL_PANEL
