/*
 * Shows the picture for a pressed button, or hides the panel for 0.
 */
#include "hako/OrderPanels.h"

#include "platform/library/class_registry.h"

PressPanelMC::PressPanelMC(std::string_view symbol, std::string_view prefix) : BasePanelMC(symbol), prefix_(prefix) {}

void PressPanelMC::changePanel(int panelNo) {
  _dispPanelNo = panelNo;
  visible = panelNo != 0;
  // At 0 no picture is looked up; the last one stays loaded but hidden.
  if (panelNo != 0) showPicture(panelBmp, prefix_ + std::to_string(panelNo));
}

void PressPanelMC::panelReset() { changePanel(0); }

RT_REGISTER_CLASS("src.stage.hako.FashionPanelMC", FashionPanelMC);
RT_REGISTER_CLASS("src.stage.hako.IdolPanel", IdolPanel);
