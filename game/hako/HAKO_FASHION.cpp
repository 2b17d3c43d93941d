/*
 * Shows each press of two spins as a panel and judges the whole row when the last press is
 * released. The press-order base supplies inputNum and the comparison behind firstWrong. A wrong
 * row sets animStat to ANIM_RESET, and waitStep then counts animCnt up until inputReset clears the
 * panels.
 */
#include "hako/HAKO_FASHION.h"

#include <string>

#include "frame/Main.h"
#include "frame/Utilities.h"
#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_FASHION", HAKO_FASHION);

HAKO_FASHION::HAKO_FASHION() : HAKO_FASHION("HAKO_FASHION") {}

HAKO_FASHION::HAKO_FASHION(std::string_view symbol)
    : HakoPressOrderBox(symbol, {"mc_spin", SPIN_MAX, INPUT_MAX, {1, 1, 2, 2, 1, 2, 1, 2}}) {}

void HAKO_FASHION::findParts(const Part& zoom) {
  panels.assign(INPUT_MAX + 1, nullptr);
  for (int i = 1; i <= INPUT_MAX; ++i) {
    panels[i] = zoom->child<FashionPanelMC>("mc_inputPanel" + std::to_string(i));
    if (panels[i]) Tutility::toEnabled(panels[i], false);
  }
}

bool HAKO_FASHION::waitStep() {
  if (animStat != ANIM_RESET) return false;
  if (++animCnt >= (main ? main->fps : 24)) {
    animCnt = 0;
    animStat = ANIM_NONE;
    inputReset();
  }
  return true;
}

void HAKO_FASHION::pressed(int b) {
  playSE("SE_SWITCH_ON");
  // Panels are numbered from 1, so inputNum must already count this press.
  if (panels[inputNum]) panels[inputNum]->changePanel(b);
  inputFlg = 1;
}

void HAKO_FASHION::released() {
  // A release without a press before it must neither sound nor test the row.
  if (inputFlg == 0) return;
  inputFlg = 0;
  playSE("SE_SWITCH_OFF");
  inputAnserCheck();
}

void HAKO_FASHION::inputAnserCheck() {
  if (inputNum < INPUT_MAX) return;
  if (firstWrong() > 0) {
    animStat = ANIM_RESET;
    animCnt = 0;
    return;
  }
  hakoOpen();
}

void HAKO_FASHION::inputReset() {
  HakoPressOrderBox::inputReset();
  for (auto& panel : panels)
    if (panel) panel->panelReset();
  animCnt = 0;
  animStat = ANIM_NONE;
}

void HAKO_FASHION::remove() {
  for (auto& panel : panels)
    if (panel) panel->remove();
  panels.clear();
  HakoPressOrderBox::remove();
}
