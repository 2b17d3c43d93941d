#include "hako/DialPanels.h"

#include "platform/library/class_registry.h"

DialPanelMC::DialPanelMC(std::string_view symbol, std::string_view prefix, int panelMin, int panelMax)
    : BasePanelMC(symbol), prefix_(prefix), PANEL_MIN(panelMin), PANEL_MAX(panelMax) {}

void DialPanelMC::changePanel(int panelNo) {
  _dispPanelNo = panelNo;
  if (_dispPanelNo > PANEL_MAX) _dispPanelNo = PANEL_MIN;
  if (_dispPanelNo < PANEL_MIN) return;
  showPicture(panelBmp, prefix_ + std::to_string(_dispPanelNo));
}

void DialPanelMC::panelReset() { changePanel(PANEL_MIN); }

#define MIRTE_DIAL_PANEL(Name, prefix, lo, hi)                                           \
  Name::Name() : Name(#Name) {}                                                          \
  Name::Name(std::string_view symbol) : DialPanelMC(symbol, prefix, lo, hi) {}           \
  RT_REGISTER_CLASS("src.stage.hako." #Name, Name);
MIRTE_DIAL_PANEL(AlteregoPanelMC, "GIMIC_ALTEREGO_PANEL_", 1, 10)
MIRTE_DIAL_PANEL(BookPanelMC, "GIMIC_BOOK_PANEL_", 0, 9)
MIRTE_DIAL_PANEL(BrainPanelMC, "GIMIC_BRAIN_PANEL_", 1, 10)
MIRTE_DIAL_PANEL(DreamPanel, "GIMIC_DREAM_PANEL_", 1, 10)
MIRTE_DIAL_PANEL(DressPanelMC, "GIMIC_DRESS_PANEL_", 0, 9)
MIRTE_DIAL_PANEL(EnergyPanelMC, "GIMIC_ENERGY_PANEL_", 1, 10)
MIRTE_DIAL_PANEL(FacePanelMC, "GIMIC_FACE_PANEL_", 1, 9)
MIRTE_DIAL_PANEL(FailedPanelMC, "GIMIC_FAILED_PANEL_", 0, 9)
#undef MIRTE_DIAL_PANEL
