/*
 * Runs a sorting puzzle in which pieces move between tubes in two taps: the first holds a tube's
 * last filled slot, the second moves it or lets it go. Moving a piece means copying its number to
 * the new slot and clearing the old one; the slot clips stay put. touchLine and catchPieceNo carry
 * the hold between taps, with 0 meaning none.
 */
#include "hako/HAKO_BROTHER.h"

#include <string>

#include "frame/Utilities.h"
#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_BROTHER", HAKO_BROTHER);

namespace {
constexpr double kMarkerAway = 2000;
}  // namespace

HAKO_BROTHER::HAKO_BROTHER() : HAKO_BROTHER("HAKO_BROTHER") {}

HAKO_BROTHER::HAKO_BROTHER(std::string_view symbol) : HakoTouchBox(symbol) {}

void HAKO_BROTHER::checkPrearrangedItems() {
  HakoTouchBox::checkPrearrangedItems();
  if (const Part& zoom = kakudaiMovieClips[KAKUDAI_INPUT]) {
    for (int t = 1; t <= LINE_NUM_MAX; ++t)
      for (int s = 1; s <= LINE_STOCK_MAX; ++s) {
        pieces[t][s] = need<BrotherPieceMC>(zoom, "mc_piece" + std::to_string(t) + std::to_string(s));
        if (pieces[t][s]) Tutility::toEnabled(pieces[t][s], false);
      }
    selectMC = need<rt::DisplayObjectContainer>(zoom, "mc_select");
    if (selectMC) Tutility::toEnabled(selectMC, false);
    if (wired()) latchZoomDownUp(zoom);
  }
  gimicReset();
  inputReset();
}

bool HAKO_BROTHER::play_loop() {
  const Touch touch = takeTouch();
  if (!HakoTouchBox::play_loop()) return false;
  // Acts on the release, not on the press.
  if (wired() && touch.flag == TOUCH_UP) tap(touch.point);
  return true;
}

void HAKO_BROTHER::tap(rt::Point p) {
  int t = 0;
  // Any slot of a tube, filled or empty, selects the whole tube.
  for (int line = 1; line <= LINE_NUM_MAX && t == 0; ++line)
    for (int s = 1; s <= LINE_STOCK_MAX && t == 0; ++s)
      if (pieces[line][s]->getBounds(nullptr).contains(p.x, p.y)) t = line;
  if (t == 0) return;
  if (touchLine == 0) {
    // Searches down from the highest slot, so with slots 1 and 2 filled slot 2 is held. An empty
    // tube starts no hold.
    for (int s = LINE_STOCK_MAX; s >= 1; --s) {
      if (!pieces[t][s]->isDisp()) continue;
      touchLine = t;
      catchPieceNo = s;
      selectMC->x = pieces[t][s]->x;
      selectMC->y = pieces[t][s]->y;
      selectMC->visible = true;
      playSE("SE_LIGHT_UP");
      return;
    }
    return;
  }
  if (t != touchLine) {
    // Fills the lowest empty slot, which keeps a gapless tube gapless. Colours need not match, and
    // a full tube takes nothing.
    for (int s = 1; s <= LINE_STOCK_MAX; ++s) {
      if (pieces[t][s]->isDisp()) continue;
      // The number must be copied before the held slot is cleared.
      pieces[t][s]->changePanel(pieces[touchLine][catchPieceNo]->dispPanelNo());
      pieces[touchLine][catchPieceNo]->panelReset();
      anserCheck();
      playSE("SE_LIGHT_UP");
      break;
    }
  }
  // Reached after a move, a second tap on the same tube or a tap on a full one, so the hold ends
  // in each case.
  dropHold();
}

void HAKO_BROTHER::dropHold() {
  touchLine = catchPieceNo = 0;
  if (!selectMC) return;
  selectMC->visible = false;
  selectMC->x = kMarkerAway;
}

void HAKO_BROTHER::anserCheck() {
  // Tube t must hold number t in every slot; tubes beyond PIECE_YELLOW are not examined.
  for (int t = 1; t <= PIECE_YELLOW; ++t)
    for (int s = 1; s <= LINE_STOCK_MAX; ++s)
      if (pieces[t][s]->dispPanelNo() != t) return;
  hakoOpen();
}

void HAKO_BROTHER::inputReset() {
  HakoTouchBox::inputReset();
  for (int t = 1; t <= LINE_NUM_MAX; ++t)
    for (int s = 1; s <= LINE_STOCK_MAX; ++s)
      if (pieces[t][s]) pieces[t][s]->changePanel(initialPlacements[t][s]);
  // A hold from before the reset would point at a slot whose piece has changed.
  dropHold();
}

void HAKO_BROTHER::remove() {
  for (auto& tube : pieces)
    for (auto& piece : tube) {
      if (piece) piece->remove();
      piece.reset();
    }
  selectMC.reset();
  HakoTouchBox::remove();
}
