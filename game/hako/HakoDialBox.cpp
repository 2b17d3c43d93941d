/*
 * Runs a row of dials from lookup to opening. checkPrearrangedItems finds the dials through
 * wireDials and resets them; play_loop then takes the latched tap, steps one dial and has
 * checkAnswer compare the row. Derived boxes replace single stages, such as the wiring or the
 * test, and share the opening_ flag that ends input.
 */
#include "hako/HakoDialBox.h"

#include "frame/Main.h"
#include "frame/Utilities.h"
#include "sound/SoundMaster.h"

HakoDialBox::HakoDialBox(std::string_view symbol, Dials dials) : HakoTapBox(symbol), dials_(std::move(dials)) {}

void HakoDialBox::checkPrearrangedItems() {
  HakoTapBox::checkPrearrangedItems();
  // One slot more than the count, so a dial's number is its index. It is sized before wireDials,
  // whose overrides write into it by number.
  panels.assign(dials_.count + 1, nullptr);
  const Part& zoom = kakudaiMovieClips[KAKUDAI_INPUT];
  // Without the closed picture the box could not show its opening: it takes no input at all
  // (the base has named the missing part).
  if (zoom && closeMC && !wireDials(zoom)) panels.assign(dials_.count + 1, nullptr);
  boxSettings();
  gimicReset();
  // Comes after the wiring, because it can only reset the panels already found.
  inputReset();
}

bool HakoDialBox::wireDials(const Part& zoom) {
  for (int n = 1; n <= dials_.count; ++n) {
    panels[n] = zoom->child<BasePanelMC>(dials_.name + std::to_string(n));
    if (panels[n]) Tutility::toEnabled(panels[n], false);
  }
  latchTaps(zoom);
  return true;
}

bool HakoDialBox::play_loop() {
  const int touch = touchFlg, keyed = buttonPanelFlg;
  const rt::Point point = touchPoint;
  // Cleared before the base step, so a tap latched while the box cannot act is dropped instead of
  // being replayed later.
  touchFlg = buttonPanelFlg = 0;
  if (!HakoTapBox::play_loop() || opening_) return false;
  if (touch == 1) tapDial(dialAt(point.x, point.y));
  // The touch above may have completed the answer, and then the keyed tap must not step another
  // dial.
  if (keyed > 0 && !opening_) tapDial(keyed);
  return true;
}

int HakoDialBox::dialAt(double stageX, double stageY) const {
  for (int n = 1; n <= dials_.count; ++n)
    if (panels[n] && panels[n]->getBounds(nullptr).contains(stageX, stageY)) return n;
  return 0;
}

void HakoDialBox::tapDial(int n) {
  if (stepDial(n)) checkAnswer();
}

bool HakoDialBox::stepDial(int n) {
  if (n < 1 || n >= int(panels.size()) || !panels[n] || opening_) return false;
  panels[n]->nextPanelChange();
  if (main && main->soundMaster && !dials_.tapSe.empty()) main->soundMaster->playSE(dials_.tapSe);
  return true;
}

void HakoDialBox::checkAnswer() {
  if (opening_ || !answerTest()) return;
  // From here the step and every later one take no input, whatever else was latched.
  opening_ = true;
  answerMatched();
}

bool HakoDialBox::answerTest() const {
  // Dial 1 is compared with answer[0]. An absent dial is skipped and does not block the match.
  for (int n = 1; n <= dials_.count && n < int(panels.size()); ++n)
    if (panels[n] && panels[n]->dispPanelNo() != dials_.answer[n - 1]) return false;
  return true;
}

std::vector<int> HakoDialBox::dialNumbers() const {
  std::vector<int> out;
  for (int n = 1; n <= dials_.count; ++n) out.push_back(n < int(panels.size()) && panels[n] ? panels[n]->dispPanelNo() : 0);
  return out;
}

void HakoDialBox::inputReset() {
  HakoTapBox::inputReset();
  for (auto& panel : panels)
    if (panel) panel->panelReset();
}

void HakoDialBox::startOpenSe() {
  if (!main || !main->soundMaster) return;
  for (const std::string& se : dials_.openSe) main->soundMaster->playSE(se);
}

void HakoDialBox::remove() {
  for (auto& panel : panels)
    if (panel) panel->remove();
  panels.clear();
  HakoTapBox::remove();
}
