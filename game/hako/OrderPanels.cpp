#include "hako/OrderPanels.h"

#include "platform/library/class_registry.h"

PressPanelMC::PressPanelMC(std::string_view symbol, std::string_view prefix) : BasePanelMC(symbol), prefix_(prefix) {}

void PressPanelMC::changePanel(int panelNo) {
  _dispPanelNo = panelNo;
  visible = panelNo != 0;
  if (panelNo != 0) showPicture(panelBmp, prefix_ + std::to_string(panelNo));
}

void PressPanelMC::panelReset() { changePanel(0); }

#define MIRTE_PRESS_PANEL(Name, prefix)                                       \
  Name::Name() : Name(#Name) {}                                               \
  Name::Name(std::string_view symbol) : PressPanelMC(symbol, prefix) {}       \
  RT_REGISTER_CLASS("src.stage.hako." #Name, Name);
MIRTE_PRESS_PANEL(FashionPanelMC, "GIMIC_FASHION_PANEL_")
MIRTE_PRESS_PANEL(IdolPanel, "GIMIC_IDOL_PANEL_")
#undef MIRTE_PRESS_PANEL
