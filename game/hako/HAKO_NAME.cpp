/*
 * Takes six presses on four switches and compares them with a fixed order. The wired buttons just
 * set latches; play_loop reads and clears all three, then lets one act, the cancel before a press
 * and a press before a release. press records into inputButtons, and release asks for the test
 * when the count is exactly six.
 */
#include "hako/HAKO_NAME.h"

#include "frame/Main.h"
#include "platform/library/class_registry.h"
#include "sound/SoundMaster.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_NAME", HAKO_NAME);

namespace {
// Entry 0 pads the table to the shape of inputButtons, whose slot 0 stays 0, so answerTest can
// compare the whole arrays.
constexpr std::array<int, 7> ansbuttons{0, 1, 3, 2, 4, 1, 4};
}  // namespace

HAKO_NAME::HAKO_NAME() : HAKO_NAME("HAKO_NAME") {}

HAKO_NAME::HAKO_NAME(std::string_view symbol) : HakoPressBox(symbol, {0, "mc_button", {}, "", {"SE_OPEN_WOOD_BOX"}}) {}

bool HAKO_NAME::wireDials(const Part& zoom) {
  for (int n = 1; n <= BUTTON_MAX; ++n) {
    buttons[n] = zoom->child<rt::MovieClip>("mc_button" + std::to_string(n));
    wireKeyed(buttons[n], n, &HAKO_NAME::touchFlg, BUTTON_CANCEL);  // sliding off: the cancel latch
  }
  return true;
}

bool HAKO_NAME::play_loop() {
  const int cancel = touchFlg, down = touchDownFlg, up = touchUpFlg;
  touchFlg = touchDownFlg = touchUpFlg = 0;
  if (!HAKO_BASE::play_loop() || opening()) return false;
  if (cancel == BUTTON_CANCEL) showSwitches("COMMON");
  else if (down > 0) press(down);
  else if (up > 0) release();
  return true;
}

void HAKO_NAME::press(int n) {
  if (n < 1 || n > BUTTON_MAX || !buttons[n]) return;
  // Counts on past six, so that a seventh press makes the count test fail even after a right six.
  ++inputNum;
  buttons[n]->gotoAndStop(std::string("PUSH"));
  if (main && main->soundMaster) main->soundMaster->playSE("SE_SWITCH_ON");
  // A press past the sixth has no place in the table.
  if (inputNum <= INPUT_MAX) inputButtons[inputNum] = n;
}

void HAKO_NAME::release() {
  // Puts all four switches back, so it need not know which one was let go.
  showSwitches("COMMON");
  if (main && main->soundMaster) main->soundMaster->playSE("SE_SWITCH_OFF");
  if (inputNum == INPUT_MAX) checkAnswer();
}

bool HAKO_NAME::answerTest() const { return inputNum == INPUT_MAX && inputButtons == ansbuttons; }

void HAKO_NAME::inputReset() {
  HakoPressBox::inputReset();
  inputNum = 0;
  inputButtons.fill(0);
  showSwitches("COMMON");
  itemDisp(ITEM_TAG);  // unless it was picked up
}

void HAKO_NAME::showSwitches(const char* label) {
  for (auto& button : buttons)
    if (button) button->gotoAndStop(std::string(label));
}

std::vector<std::string> HAKO_NAME::switchLabels() const {
  std::vector<std::string> out;
  for (int n = 1; n <= BUTTON_MAX; ++n) out.push_back(buttons[n] ? buttons[n]->currentFrameLabel() : std::string());
  return out;
}

void HAKO_NAME::remove() {
  buttons.fill(nullptr);
  HakoPressBox::remove();
}
