#pragma once

#include <string>
#include <string_view>

#include "hako/NamedPanel.h"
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
using AlteregoPanelMC = NamedPanel<"AlteregoPanelMC", DialPanelMC, "GIMIC_ALTEREGO_PANEL_", 1, 10>;
using BookPanelMC = NamedPanel<"BookPanelMC", DialPanelMC, "GIMIC_BOOK_PANEL_", 0, 9>;
using BrainPanelMC = NamedPanel<"BrainPanelMC", DialPanelMC, "GIMIC_BRAIN_PANEL_", 1, 10>;
using DreamPanel = NamedPanel<"DreamPanel", DialPanelMC, "GIMIC_DREAM_PANEL_", 1, 10>;
using DressPanelMC = NamedPanel<"DressPanelMC", DialPanelMC, "GIMIC_DRESS_PANEL_", 0, 9>;
using EnergyPanelMC = NamedPanel<"EnergyPanelMC", DialPanelMC, "GIMIC_ENERGY_PANEL_", 1, 10>;
using FacePanelMC = NamedPanel<"FacePanelMC", DialPanelMC, "GIMIC_FACE_PANEL_", 1, 9>;
using FailedPanelMC = NamedPanel<"FailedPanelMC", DialPanelMC, "GIMIC_FAILED_PANEL_", 0, 9>;
