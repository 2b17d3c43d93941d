/*
 * Works as a keypad that takes five codes one after another and lights a lamp for each. press
 * checks a key at once against the row for codeInputStep but just notes a mistake in
 * isInputCorrect; the verdict waits for the release of the call key. A wrong entry clears the
 * current code alone, and solved codes outlast even inputReset. The fifth makes answerTest true.
 */
#include "hako/HAKO_RANGERS.h"

#include "frame/Main.h"
#include "frame/Utilities.h"
#include "platform/library/class_registry.h"
#include "sound/SoundMaster.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_RANGERS", HAKO_RANGERS);

namespace {
// Each code's four presses: three digits and the call key (10); row 0 is the first code.
constexpr int inputAnsers[5][5] = {
    {0, 8, 8, 1, 10}, {0, 2, 4, 1, 10}, {0, 6, 8, 0, 10}, {0, 9, 6, 8, 10}, {0, 8, 3, 9, 10}};
}  // namespace

HAKO_RANGERS::HAKO_RANGERS() : HAKO_RANGERS("HAKO_RANGERS") {}

HAKO_RANGERS::HAKO_RANGERS(std::string_view symbol)
    : HakoPressBox(symbol, {0, "mc_button", {}, "", {"SE_ZORU_BLACK"}}) {}

bool HAKO_RANGERS::wireDials(const Part& zoom) {
  // Every reset and solved code reads the five lights.
  for (int n = 1; n <= CODE_MAX; ++n) {
    const std::string name = "mc_light" + std::to_string(n);
    lights[n] = zoom->getChildByName(name);
    if (!lights[n]) {
      reportInert("checkPrearrangedItems() @ ランプ " + name + " が無いので動きません");
      // All lamps are dropped if one is missing, so lights[1] alone tells the other methods
      // whether the box works.
      lights.fill(nullptr);
      return false;
    }
    Tutility::toEnabled(lights[n], false);
  }
  for (int b = 0; b <= BUTTON_MAX; ++b) buttons[b] = zoom->child<rt::MovieClip>("mc_button" + std::to_string(b));
  // Leaving a pressed key counts as its release; key 0 is told from an empty latch by the + 1.
  for (int b = 0; b <= BUTTON_MAX; ++b) wireKeyed(buttons[b], b + 1, &HAKO_RANGERS::touchUpFlg);
  return true;
}

bool HAKO_RANGERS::play_loop() {
  const int down = touchDownFlg, up = touchUpFlg;
  touchDownFlg = touchUpFlg = 0;
  if (!HAKO_BASE::play_loop() || opening()) return false;
  if (!lights[1]) return true;
  if (down > 0) press(down - 1);
  else if (up > 0) release(up - 1);
  return true;
}

void HAKO_RANGERS::press(int b) {
  if (b < 0 || b > BUTTON_MAX || !buttons[b]) return;
  buttons[b]->gotoAndStop(std::string("PUSH"));
  if (main && main->soundMaster) main->soundMaster->playSE("SE_PHONE_BUTTON");
  // Counted before the lookup, so the first press reads column 1 of the table and column 0 is
  // padding.
  ++inputNum;
  // A press past the fourth has no entry to match.
  if (inputNum > INPUT_MAX || codeInputStep >= CODE_MAX || b != inputAnsers[codeInputStep][inputNum]) isInputCorrect = 0;
}

void HAKO_RANGERS::release(int b) {
  if (b < 0 || b > BUTTON_MAX || !buttons[b]) return;
  // Raises all the keys, so none stays down if two were pressed.
  showKeys("COMMON");
  if (b != BUTTON_MAX) return;
  SoundMaster* se = main ? main->soundMaster.get() : nullptr;
  if (isInputCorrect == 0 || inputNum != INPUT_MAX) {
    // A failed entry keeps codeInputStep: after 2, 4, 2, 10 on the second code, the player starts
    // that same code again.
    inputNum = 0;
    isInputCorrect = 1;
    if (se) se->playSE("SE_INCORRECT");
    return;
  }
  if (se) se->playSE("SE_COMMAND_SUCCESS");
  // The step is a row number for press and, once raised, the number of the lamp: solving row 0
  // lights lamp 1 and makes row 1 the next to enter.
  ++codeInputStep;
  inputNum = 0;
  lights[codeInputStep]->visible = true;
  checkAnswer();
}

bool HAKO_RANGERS::answerTest() const { return codeInputStep >= CODE_MAX; }

void HAKO_RANGERS::inputReset() {
  HAKO_BASE::inputReset();
  if (!lights[1]) return;
  inputNum = 0;
  isInputCorrect = 1;
  showKeys("COMMON");
  for (int n = 1; n <= CODE_MAX; ++n) lights[n]->visible = n <= codeInputStep;
}

void HAKO_RANGERS::showKeys(const char* label) {
  for (auto& button : buttons)
    if (button) button->gotoAndStop(std::string(label));
}

std::vector<std::string> HAKO_RANGERS::keyLabels() const {
  std::vector<std::string> out;
  for (const auto& button : buttons) out.push_back(button ? button->currentFrameLabel() : std::string());
  return out;
}

void HAKO_RANGERS::remove() {
  buttons.fill(nullptr);
  lights.fill(nullptr);
  HakoPressBox::remove();
}
