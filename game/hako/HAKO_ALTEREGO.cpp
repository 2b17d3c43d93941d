/*
 * Adds a status lamp to the common dial box: the lamp shows CLOSE after each reset and OPEN once
 * the dials match, just before the box opens.
 */
#include "hako/HAKO_ALTEREGO.h"

#include "frame/Utilities.h"
#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_ALTEREGO", HAKO_ALTEREGO);

HAKO_ALTEREGO::HAKO_ALTEREGO() : HAKO_ALTEREGO("HAKO_ALTEREGO") {}

HAKO_ALTEREGO::HAKO_ALTEREGO(std::string_view symbol)
    : HakoDialBox(symbol, {8, "mc_panel", {1, 5, 9, 3, 7, 3, 4, 6}, "SE_ALTEREGO_PANEL", {"SE_SHUTDOWN"}}) {}

bool HAKO_ALTEREGO::wireDials(const Part& zoom) {
  // The lamp is what the reset and the answer show: without it the box takes no input.
  statMC = zoom->requireChild<rt::MovieClip>("mc_stat");
  // Returning before the base call leaves the dials unwired as well.
  if (!statMC) return false;
  Tutility::toEnabled(statMC, false);
  return HakoDialBox::wireDials(zoom);
}

void HAKO_ALTEREGO::boxSettings() {
  // The hint view may be absent, so it is tested before its reset button is hidden.
  if (kakudaiMovieClips[KAKUDAI_HINT]) resetButtonHide(KAKUDAI_HINT);
}

void HAKO_ALTEREGO::inputReset() {
  HakoDialBox::inputReset();
  if (statMC) statMC->gotoAndStop("CLOSE");
}

void HAKO_ALTEREGO::answerMatched() {
  if (statMC) statMC->gotoAndStop("OPEN");
  hakoOpen();
}

void HAKO_ALTEREGO::remove() {
  statMC.reset();
  HakoDialBox::remove();
}
