/*
 * Takes presses on two buttons and tests them as one ordered answer of eight: 2, 1, 1, 1, 1, 2, 2,
 * 2. The base class tracks the presses, while pressed and released show each one on its panel and
 * judge the whole row at the eighth release.
 */
#include "hako/HAKO_IDOL.h"

#include <string>

#include "frame/Utilities.h"
#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_IDOL", HAKO_IDOL);

HAKO_IDOL::HAKO_IDOL() : HAKO_IDOL("HAKO_IDOL") {}

HAKO_IDOL::HAKO_IDOL(std::string_view symbol)
    : HakoPressOrderBox(symbol, {"mc_button", BUTTON_MAX, INPUT_MAX, {2, 1, 1, 1, 1, 2, 2, 2}}) {}

void HAKO_IDOL::findParts(const Part& zoom) {
  panels.assign(INPUT_MAX + 1, nullptr);
  for (int i = 1; i <= INPUT_MAX; ++i) {
    panels[i] = need<IdolPanel>(zoom, "mc_heartPanel" + std::to_string(i));
    if (panels[i]) Tutility::toEnabled(panels[i], false);
  }
}

void HAKO_IDOL::pressed(int b) {
  // inputNum must already count this press: the first goes to panels[1], as slot 0 stays null.
  panels[inputNum]->changePanel(b);
  playSE("SE_PUSH_DOWN");
}

void HAKO_IDOL::released() {
  playSE("SE_PUSH_UP");
  if (inputNum < INPUT_MAX) return;
  if (firstWrong() > 0) {
    inputReset();
    playSE("SE_INCORRECT");
    return;
  }
  hakoOpen();
}

void HAKO_IDOL::inputReset() {
  HakoPressOrderBox::inputReset();
  for (auto& panel : panels)
    if (panel) panel->panelReset();
}

void HAKO_IDOL::startOpenSe() { playSE("SE_IDOL_HAKO_OPEN"); }

void HAKO_IDOL::remove() {
  for (auto& panel : panels)
    if (panel) panel->remove();
  panels.clear();
  HakoPressOrderBox::remove();
}
