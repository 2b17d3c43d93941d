/*
 * Shows one numbered picture per place, with constructor settings deciding how a number wraps,
 * what a reset shows and whether a repeat is skipped.
 */
#include "hako/SwapPanels.h"

#include "platform/library/class_registry.h"

SwapPanelMC::SwapPanelMC(std::string_view symbol, std::string_view prefix, int wrapAbove, int resetTo, bool touchable,
                         bool skipSame)
    : BasePanelMC(symbol), prefix_(prefix), wrapAbove_(wrapAbove), resetTo_(resetTo), skipSame_(skipSame) {
  mouseEnabled = touchable;
}

void SwapPanelMC::changePanel(int panelNo) {
  // Compares the number as asked for, before any wrapping.
  if (skipSame_ && panelNo == _dispPanelNo) return;
  // With a limit of 5, asking for 6 shows 1, so a caller can step by adding one.
  _dispPanelNo = wrapAbove_ > 0 && panelNo > wrapAbove_ ? 1 : panelNo;
  showPicture(panelBmp, prefix_ + std::to_string(_dispPanelNo));
}

void SwapPanelMC::panelReset() {
  if (resetTo_ >= 0) changePanel(resetTo_);
}

RT_REGISTER_CLASS("src.stage.hako.ParentPanel", ParentPanel);
RT_REGISTER_CLASS("src.stage.hako.RainPanel", RainPanel);
RT_REGISTER_CLASS("src.stage.hako.WitchPanel", WitchPanel);
RT_REGISTER_CLASS("src.stage.hako.RobotPanelMC", RobotPanelMC);
RT_REGISTER_CLASS("src.stage.hako.RobotHintPanelMC", RobotHintPanelMC);
