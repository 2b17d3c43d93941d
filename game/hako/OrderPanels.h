#pragma once

#include <string>
#include <string_view>

#include "hako/NamedPanel.h"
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
using FashionPanelMC = NamedPanel<"FashionPanelMC", PressPanelMC, "GIMIC_FASHION_PANEL_">;
using IdolPanel = NamedPanel<"IdolPanel", PressPanelMC, "GIMIC_IDOL_PANEL_">;
