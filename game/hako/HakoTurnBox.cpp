/*
 * Runs a box of turning pieces from setup to opening. A tap latched by the base turns the piece
 * under it, each piece raises a flag when its turn ends, and play_loop answers that flag by
 * comparing the steps of the pieces with the answer tables. A match sets opening_, which shuts out
 * further input. Setup must come before the frame steps, since it sizes the piece lists they
 * index.
 */
#include "hako/HakoTurnBox.h"

#include "frame/Main.h"
#include "frame/Utilities.h"
#include "hako/TurnPanels.h"
#include "sound/SoundMaster.h"

template <class Piece>
HakoTurnBox<Piece>::HakoTurnBox(std::string_view symbol, Pieces pieces) : HakoTapBox(symbol), pieces_(std::move(pieces)) {}

template <class Piece>
void HakoTurnBox<Piece>::checkPrearrangedItems() {
  HakoTapBox::checkPrearrangedItems();
  // One slot more than the count lets pieces be indexed from 1, like the part names.
  panels.assign(pieces_.count + 1, nullptr);
  hitAreas.assign(pieces_.count + 1, nullptr);
  const Part& zoom = kakudaiMovieClips[KAKUDAI_INPUT];
  // Without the closed picture the box could not show its opening: it takes no input at all
  // (the base has named the missing part).
  if (zoom && closeMC) {
    for (int n = 1; n <= pieces_.count; ++n) {
      const std::string no = std::to_string(n);
      panels[n] = zoom->child<Piece>("mc_panel" + no);
      if (panels[n]) {
        // Pieces with numbered pictures get the one for their place. A DestroyPanel has its own
        // art and no changePanel, so the test must be made at compile time.
        if constexpr (std::is_base_of_v<BasePanelMC, Piece>) panels[n]->changePanel(n);
        Tutility::toEnabled(panels[n], false);
      }
      if (!pieces_.byHitArea) continue;
      hitAreas[n] = zoom->child<rt::DisplayObjectContainer>("mc_panelHitArea" + no);
      if (!hitAreas[n]) continue;
      Tutility::toEnabled(hitAreas[n], false);
      hitAreas[n]->visible = false;
    }
    latchTaps(zoom);
  }
  gimicReset();
  inputReset();
}

template <class Piece>
bool HakoTurnBox<Piece>::play_loop() {
  // The touch is taken before the early return, so a tap made while the box is not taking input is
  // dropped instead of acting later.
  const int touch = touchFlg;
  const rt::Point point = touchPoint;
  touchFlg = 0;
  if (!HakoTapBox::play_loop() || opening_) return false;
  for (int n = 1; n <= pieces_.count; ++n) {
    if (!panels[n]) continue;
    panels[n]->play_loop();
    if (panels[n]->parentNotifyAnsCheck != 1) continue;
    // Cleared before the test so that one finished turn is tested once.
    panels[n]->parentNotifyAnsCheck = 0;
    answerTest();
  }
  if (touch == 1 && !opening_) tapTest(point.x, point.y);
  return true;
}

template <class Piece>
void HakoTurnBox<Piece>::tapTest(double stageX, double stageY) {
  for (int n = 1; n <= pieces_.count; ++n) {
    if (!panels[n]) continue;
    if (pieces_.byHitArea) {
      // The hit area picks the shard; a turning shard ignores the turn but still sounds.
      if (!hitAreas[n] || !hitAreas[n]->getBounds(nullptr).contains(stageX, stageY)) continue;
    } else if (panels[n]->isMove() || !panels[n]->getBounds(nullptr).contains(stageX, stageY)) {
      continue;
    }
    panels[n]->moveRotation();
    if (main && main->soundMaster) main->soundMaster->playSE("SE_BUTTON");
    return;
  }
}

template <class Piece>
void HakoTurnBox<Piece>::answerTest() {
  for (int n = 1; n <= pieces_.count; ++n) {
    if (!panels[n]) continue;
    // Any turning piece ends the test. When two pieces overlap in time, the end of the later turn
    // runs it again.
    if (panels[n]->isMove()) return;
    bool matches = false;
    // Piece n is compared with entry n - 1, as the tables count from 0. Absent pieces are skipped
    // and do not hold the box shut.
    for (const auto& answer : pieces_.answers) matches = matches || panels[n]->rotationStat() == answer[n - 1];
    if (!matches) return;
  }
  opening_ = true;
  hakoOpen();
}

template <class Piece>
std::vector<int> HakoTurnBox<Piece>::pieceSteps() const {
  std::vector<int> out;
  // The size check gives -1 for each piece before setup and after remove, when the list is empty.
  for (int n = 1; n <= pieces_.count; ++n) out.push_back(n < int(panels.size()) && panels[n] ? panels[n]->rotationStat() : -1);
  return out;
}

template <class Piece>
bool HakoTurnBox<Piece>::isMove() const {
  for (const auto& panel : panels)
    if (panel && panel->isMove()) return true;
  return false;
}

template <class Piece>
void HakoTurnBox<Piece>::inputReset() {
  HakoTapBox::inputReset();
  // The reset also drops a turn under way and its flag, so it leads to no answer test.
  for (auto& panel : panels)
    if (panel) panel->rotationReset();
}

template <class Piece>
void HakoTurnBox<Piece>::startOpenSe() {
  if (!main || !main->soundMaster) return;
  for (const std::string& se : pieces_.openSe) main->soundMaster->playSE(se);
}

template <class Piece>
void HakoTurnBox<Piece>::remove() {
  for (auto& panel : panels)
    if (panel) panel->remove();
  panels.clear();
  hitAreas.clear();
  HakoTapBox::remove();
}

// The member bodies live in this source, so a box with another piece type needs its own line here
// to link.
template class HakoTurnBox<DestroyPanel>;
template class HakoTurnBox<HandPanelMC>;
template class HakoTurnBox<LostPanelMC>;
