/*
 * Shows one numbered picture per dial from a prefix and a range fixed at construction, and
 * registers the dial classes under their art names.
 */
#include "hako/DialPanels.h"

#include "platform/library/class_registry.h"

DialPanelMC::DialPanelMC(std::string_view symbol, std::string_view prefix, int panelMin, int panelMax)
    : BasePanelMC(symbol), prefix_(prefix), PANEL_MIN(panelMin), PANEL_MAX(panelMax) {}

void DialPanelMC::changePanel(int panelNo) {
  // Only the top end wraps: in a 0 to 9 dial, 10 becomes 0. A number below the minimum is stored,
  // but the picture shown before stays.
  _dispPanelNo = panelNo;
  if (_dispPanelNo > PANEL_MAX) _dispPanelNo = PANEL_MIN;
  if (_dispPanelNo < PANEL_MIN) return;
  showPicture(panelBmp, prefix_ + std::to_string(_dispPanelNo));
}

void DialPanelMC::panelReset() { changePanel(PANEL_MIN); }

RT_REGISTER_CLASS("src.stage.hako.AlteregoPanelMC", AlteregoPanelMC);
RT_REGISTER_CLASS("src.stage.hako.BookPanelMC", BookPanelMC);
RT_REGISTER_CLASS("src.stage.hako.BrainPanelMC", BrainPanelMC);
RT_REGISTER_CLASS("src.stage.hako.DreamPanel", DreamPanel);
RT_REGISTER_CLASS("src.stage.hako.DressPanelMC", DressPanelMC);
RT_REGISTER_CLASS("src.stage.hako.EnergyPanelMC", EnergyPanelMC);
RT_REGISTER_CLASS("src.stage.hako.FacePanelMC", FacePanelMC);
RT_REGISTER_CLASS("src.stage.hako.FailedPanelMC", FailedPanelMC);
