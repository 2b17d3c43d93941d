/*
 * Adds nine progress lamps to the press-order base, which is given the nine-press answer. Each
 * release rechecks the whole sequence so far, so a wrong press is caught at once and clears
 * everything.
 */
#include "hako/HAKO_DOG.h"

#include <string>

#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_DOG", HAKO_DOG);

HAKO_DOG::HAKO_DOG() : HAKO_DOG("HAKO_DOG") {}

HAKO_DOG::HAKO_DOG(std::string_view symbol)
    : HakoPressOrderBox(symbol, {"mc_button", BUTTON_MAX, INPUT_MAX, {1, 2, 3, 2, 3, 3, 2, 1, 1}}) {}

void HAKO_DOG::findParts(const Part& zoom) {
  lamps.assign(INPUT_MAX + 1, nullptr);
  for (int i = 1; i <= INPUT_MAX; ++i) {
    lamps[i] = need<rt::DisplayObjectContainer>(zoom, "mc_lamp" + std::to_string(i));
    if (lamps[i]) lamps[i]->mouseEnabled = lamps[i]->mouseChildren = false;
  }
}

void HAKO_DOG::pressed(int) { playSE("SE_PUSH_DOWN"); }

void HAKO_DOG::released() {
  // inputNos counts from 1 and the answer from 0, hence i - 1. A wrong press lights its lamp only
  // until inputReset puts all of them out.
  for (int i = 1; i <= inputNum; ++i) {
    lamps[i]->visible = true;
    if (inputNos[i] != presses_.answer[i - 1]) {
      inputReset();
      playSE("SE_INCORRECT");
      return;
    }
  }
  playSE("SE_PUSH_UP");
  if (inputNum == INPUT_MAX) hakoOpen();
}

void HAKO_DOG::inputReset() {
  HakoPressOrderBox::inputReset();
  for (auto& lamp : lamps)
    if (lamp) lamp->visible = false;
}

void HAKO_DOG::remove() {
  lamps.clear();
  HakoPressOrderBox::remove();
}
