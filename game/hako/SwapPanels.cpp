#include "hako/SwapPanels.h"

#include "platform/library/class_registry.h"

SwapPanelMC::SwapPanelMC(std::string_view symbol, Kind kind) : BasePanelMC(symbol), kind_(kind) {
  mouseEnabled = kind_.touchable;
}

void SwapPanelMC::changePanel(int panelNo) {
  if (kind_.skipSame && panelNo == _dispPanelNo) return;
  _dispPanelNo = kind_.wrapAbove > 0 && panelNo > kind_.wrapAbove ? 1 : panelNo;
  showPicture(panelBmp, kind_.prefix + std::to_string(_dispPanelNo));
}

void SwapPanelMC::panelReset() {
  if (kind_.resetTo >= 0) changePanel(kind_.resetTo);
}

#define MIRTE_SWAP_PANEL(Name, ...)                                                    \
  Name::Name() : Name(#Name) {}                                                        \
  Name::Name(std::string_view symbol) : SwapPanelMC(symbol, Kind{__VA_ARGS__}) {}      \
  RT_REGISTER_CLASS("src.stage.hako." #Name, Name);
MIRTE_SWAP_PANEL(ParentPanel, "GIMIC_PARENT_PANEL_", 5, -1, true, false)
MIRTE_SWAP_PANEL(RainPanel, "GIMIC_RAIN_PANEL_", 0, -1, true, false)
MIRTE_SWAP_PANEL(WitchPanel, "GIMIC_WITCH_PANEL_", 0, -1, false, true)
MIRTE_SWAP_PANEL(RobotPanelMC, "GIMIC_ROBOT_PANEL_", 0, 0, false, false)
MIRTE_SWAP_PANEL(RobotHintPanelMC, "GIMIC_ROBOT_HINT_PANEL_", 5, 1, false, false)
#undef MIRTE_SWAP_PANEL
