/*
 * Puts a swappable cover and an item drawer on top of a four-dial box. HakoDialBox reads the dials
 * and tests the answer set up in the constructor. The overrides here fetch the two cover clips,
 * exchange them when the answer matches, and show the drawer's item only while the drawer is open.
 */
#include "hako/HAKO_FACE.h"

#include "frame/Main.h"
#include "frame/Utilities.h"
#include "platform/library/class_registry.h"
#include "sound/SoundMaster.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_FACE", HAKO_FACE);

HAKO_FACE::HAKO_FACE() : HAKO_FACE("HAKO_FACE") {}

HAKO_FACE::HAKO_FACE(std::string_view symbol)
    : HakoDialBox(symbol, {4, "mc_panel", {9, 3, 7, 8}, "SE_BUTTON", {"SE_OPEN_WOOD_BOX"}}) {}

void HAKO_FACE::boxSettings() {
  const Part& zoom = kakudaiMovieClips[KAKUDAI_INPUT];
  // Without the zoom view both covers stay null, which is why answerMatched tests each of them.
  if (!zoom) return;
  coverMC = zoom->child<rt::DisplayObjectContainer>("mc_cover");
  coverClearMC = zoom->child<rt::DisplayObjectContainer>("mc_coverClear");
  if (coverMC) {
    Tutility::toEnabled(coverMC, false);
    coverMC->visible = true;
  }
  if (coverClearMC) {
    Tutility::toEnabled(coverClearMC, false);
    coverClearMC->visible = false;
  }
}

void HAKO_FACE::answerMatched() {
  if (main && main->soundMaster) main->soundMaster->playSE("SE_PAPER");
  if (coverMC) coverMC->visible = false;
  if (coverClearMC) coverClearMC->visible = true;
  gimicReset();
  hakoOpen();
}

void HAKO_FACE::gimicOpen(int n) {
  HakoDialBox::gimicOpen(n);
  if (n == GIMIC_DRAWER) itemDisp(ITEM_FLYER);
}

void HAKO_FACE::gimicClose(int n) {
  HakoDialBox::gimicClose(n);
  if (n == GIMIC_DRAWER) itemHide(ITEM_FLYER);
}

void HAKO_FACE::remove() {
  coverMC.reset();
  coverClearMC.reset();
  HakoDialBox::remove();
}
