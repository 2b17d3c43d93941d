/*
 * Matches cards in pairs, in a fixed order, by counting taps against a table. A touch down goes to
 * press, which hides a card and judges it; a touch up goes to release, which completes the pair if
 * both taps were right. currectNum drives the rest: the expected cards, the cards and pictures
 * that inputReset shows, and the final test.
 */
#include "hako/HAKO_STAFF.h"

#include <string>

#include "frame/Main.h"
#include "frame/Utilities.h"
#include "platform/library/class_registry.h"
#include "sound/SoundMaster.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_STAFF", HAKO_STAFF);

namespace {
// Pair i's person and job at entries 1 and 2; each card belongs to exactly one pair.
constexpr int ansers[6][3] = {{0, 0, 0}, {0, 1, 5}, {0, 10, 2}, {0, 7, 3}, {0, 8, 4}, {0, 6, 9}};
}  // namespace

HAKO_STAFF::HAKO_STAFF() : HAKO_STAFF("HAKO_STAFF") {}

// The dial count is 0 and the answer empty because this class keeps its own cards and its own
// answerTest.
HAKO_STAFF::HAKO_STAFF(std::string_view symbol) : HakoPressBox(symbol, {0, "mc_button", {}, "", {"SE_OPEN_WOOD_BOX"}}) {}

bool HAKO_STAFF::wireDials(const Part& zoom) {
  // Every reset reads all ten cards and five pair pictures.
  std::string missing;
  for (int n = 1; n <= BUTTON_MAX && missing.empty(); ++n) {
    buttons[n] = zoom->child<StaffButtonPanelMC>("mc_button" + std::to_string(n));
    if (!buttons[n]) missing = "mc_button" + std::to_string(n);
  }
  for (int n = 1; n <= CURRECT_MAX && missing.empty(); ++n) {
    currects[n] = zoom->child<StaffCurrectPanelMC>("mc_currect" + std::to_string(n));
    if (!currects[n]) missing = "mc_currect" + std::to_string(n);
  }
  if (!missing.empty()) {
    reportInert("checkPrearrangedItems() @ " + missing + " が無いので動きません");
    // Both tables are emptied even if some parts were found, since a null buttons[1] is how
    // play_loop and inputReset know that the cards are not wired.
    buttons.fill(nullptr);
    currects.fill(nullptr);
    return false;
  }
  for (int n = 1; n <= BUTTON_MAX; ++n) {
    Tutility::toEnabled(buttons[n], false);
    buttons[n]->changePanel(n);
  }
  for (int n = 1; n <= CURRECT_MAX; ++n) {
    Tutility::toEnabled(currects[n], false);
    currects[n]->changePanel(n);
  }
  wirePressRelease(zoom);
  return true;
}

bool HAKO_STAFF::play_loop() {
  const int touch = touchFlg;
  const rt::Point point = touchPoint;
  touchFlg = 0;
  if (!HAKO_BASE::play_loop() || opening()) return false;
  if (!buttons[1]) return true;
  if (touch == TOUCH_DOWN) press(point.x, point.y);
  else if (touch == TOUCH_UP) release();
  return true;
}

void HAKO_STAFF::press(double stageX, double stageY) {
  for (int n = 1; n <= BUTTON_MAX; ++n) {
    const auto& button = buttons[n];
    // Hidden cards cannot be hit; where shown cards overlap, the lowest number wins.
    if (!button->isDisp() || !button->getBounds(nullptr).contains(stageX, stageY)) continue;
    button->dispDisable();
    if (main && main->soundMaster) main->soundMaster->playSE("SE_LIGHT_UP");
    // The range tests come first to keep the table index valid. For pair 2 the taps must be 10,
    // then 2; the other order spoils the attempt.
    ++currectIdiomsNum;
    // A third or later tap has nothing to match.
    if (currectIdiomsNum > 2 || currectNum > CURRECT_MAX || n != ansers[currectNum][currectIdiomsNum]) isMatching = false;
    return;
  }
}

void HAKO_STAFF::release() {
  if (currectIdiomsNum != 2 || !isMatching || currectNum > CURRECT_MAX) return;
  // Raised before inputReset, which reads it: going from 1 to 2 shows picture 1 and keeps cards 1
  // and 5 hidden. checkAnswer then sees the new count.
  ++currectNum;
  if (main && main->soundMaster) main->soundMaster->playSE("SE_PUSH_DOWN");
  inputReset();
  checkAnswer();
}

bool HAKO_STAFF::answerTest() const { return currectNum > CURRECT_MAX; }

void HAKO_STAFF::inputReset() {
  HakoPressBox::inputReset();
  currectIdiomsNum = 0;
  isMatching = true;
  if (!buttons[1]) return;
  for (int n = 1; n <= CURRECT_MAX; ++n) currects[n]->visible = n < currectNum;
  // Hides all cards, then brings back those of unsolved pairs. With currectNum at 3, cards 7, 3,
  // 8, 4, 6 and 9 return; at 6 none do.
  for (int n = 1; n <= BUTTON_MAX; ++n) buttons[n]->dispDisable();
  for (int pair = currectNum; pair <= CURRECT_MAX; ++pair)
    for (int k = 1; k <= 2; ++k) buttons[ansers[pair][k]]->dispEnable();
}

void HAKO_STAFF::remove() {
  for (auto& button : buttons)
    if (button) button->remove();
  for (auto& currect : currects)
    if (currect) currect->remove();
  buttons.fill(nullptr);
  currects.fill(nullptr);
  HakoPressBox::remove();
}
