#pragma once

#include <string>
#include <string_view>

#include "hako/NamedPanel.h"
#include "stage/BasePanelMC.h"

// The swap boxes' pictures: a place shows the cached picture prefix + number, centred on its origin.
// An exchange only trades the numbers of two places, so no class steps by itself but the hint panel.
class SwapPanelMC : public BasePanelMC {
 public:
  // wrapAbove: a number above it becomes 1, 0 keeps any number; resetTo: what panelReset shows, -1
  // does nothing; touchable: the place is the target of its own keyed taps; skipSame: showing the
  // number already shown does nothing.
  SwapPanelMC(std::string_view symbol, std::string_view prefix, int wrapAbove, int resetTo, bool touchable, bool skipSame);

  void changePanel(int panelNo) override;
  void panelReset() override;

 private:
  const std::string prefix_;
  const int wrapAbove_;
  const int resetTo_;
  const bool skipSame_;
};

using ParentPanel = NamedPanel<"ParentPanel", SwapPanelMC, "GIMIC_PARENT_PANEL_", 5, -1, true, false>;
using RainPanel = NamedPanel<"RainPanel", SwapPanelMC, "GIMIC_RAIN_PANEL_", 0, -1, true, false>;
using WitchPanel = NamedPanel<"WitchPanel", SwapPanelMC, "GIMIC_WITCH_PANEL_", 0, -1, false, true>;
using RobotPanelMC = NamedPanel<"RobotPanelMC", SwapPanelMC, "GIMIC_ROBOT_PANEL_", 0, 0, false, false>;
using RobotHintPanelMC = NamedPanel<"RobotHintPanelMC", SwapPanelMC, "GIMIC_ROBOT_HINT_PANEL_", 5, 1, false, false>;
