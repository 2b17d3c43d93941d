/*
 * Collects presses on numbered buttons and compares them with a required order. Listeners only
 * store a key in touchDownFlg or touchUpFlg; play_loop takes both once a step and passes them on
 * as press, or as buttonsCommon followed by released. What a press or release leads to is left to
 * the derived class, which can use inputNum and firstWrong to judge the record.
 */
#include "hako/HakoOrderBox.h"

#include <algorithm>

#include "frame/Main.h"
#include "input/MyClickManager.h"
#include "sound/SoundMaster.h"

HakoOrderBox::HakoOrderBox(std::string_view symbol) : HakoTapBox(symbol) {}

void HakoOrderBox::latchPressRelease(const Part& button, int key) {
  if (!button || !main || !main->myClickManager) return;
  MyClickManager& clicks = *main->myClickManager;
  button->mouseChildren = false;
  std::weak_ptr<rt::DisplayObject> self = weak_from_this();
  auto latch = [self](int HAKO_BASE::*flag) {
    return [self, flag](rt::Event& e) {
      auto box = std::static_pointer_cast<HakoOrderBox>(self.lock());
      // Only the key is stored here; the work waits for the next step.
      if (box && box->main && box->main->myClickManager) (*box).*flag = box->main->myClickManager->getKey(e);
    };
  };
  keep(button, clicks.addEventListenerDownUp(button, latch(&HakoOrderBox::touchDownFlg), latch(&HakoOrderBox::touchUpFlg)));
  keep(button, clicks.addEventListenerOut(button, latch(&HakoOrderBox::touchUpFlg)));
  clicks.setKey(button, key);
}

void HakoOrderBox::playSE(const std::string& id) const {
  if (main && main->soundMaster) main->soundMaster->playSE(id);
}

void HakoOrderBox::stopSE(const std::string& id) const {
  if (main && main->soundMaster) main->soundMaster->stopSE(id);
}

// ---- presses on buttons ----------------------------------------------------------------------------

HakoPressOrderBox::HakoPressOrderBox(std::string_view symbol, Presses presses)
    : HakoOrderBox(symbol), presses_(std::move(presses)) {}

void HakoPressOrderBox::checkPrearrangedItems() {
  HakoOrderBox::checkPrearrangedItems();
  inputNos.assign(presses_.inputMax + 1, 0);
  buttons.assign(presses_.buttons + 1, nullptr);
  if (const Part& zoom = kakudaiMovieClips[KAKUDAI_INPUT]) {
    for (int b = 1; b <= presses_.buttons; ++b) buttons[b] = need<rt::MovieClip>(zoom, presses_.buttonName + std::to_string(b));
    // Must run before wired() is asked, because a part the derived box requests through need can
    // still make the box inert.
    findParts(zoom);
    if (wired())
      for (int b = 1; b <= presses_.buttons; ++b) latchPressRelease(buttons[b], b);
  }
  gimicReset();
  inputReset();
}

bool HakoPressOrderBox::play_loop() {
  const int down = touchDownFlg, up = touchUpFlg;
  // Cleared even when the step then returns early, so input made during a wait is not carried
  // over.
  touchDownFlg = touchUpFlg = 0;
  if (!HAKO_BASE::play_loop()) return false;
  if (!wired() || waitStep()) return true;
  if (down > 0) {
    press(down);
  } else if (up > 0) {
    buttonsCommon();
    released();
  }
  return true;
}

void HakoPressOrderBox::press(int b) {
  // Checked before the frame changes, so a press that is not recorded does not show as pushed
  // either.
  if (b < 1 || b > presses_.buttons || inputNum >= presses_.inputMax) return;
  buttons[b]->gotoAndStop("PUSH");
  // Counts up first, so press 1 lands in slot 1 and slot 0 stays unused.
  inputNos[++inputNum] = b;
  pressed(b);
}

void HakoPressOrderBox::buttonsCommon() {
  for (auto& button : buttons)
    if (button) button->gotoAndStop("COMMON");
}

int HakoPressOrderBox::firstWrong() const {
  // With the answer 2, 1, 3 and the record 2, 3, the second press differs and the result is 2. A
  // correct but unfinished record gives 0 as well, so 0 alone does not mean the order is complete.
  // The answer needs an entry for each press up to inputMax.
  for (int i = 1; i <= inputNum; ++i)
    if (inputNos[i] != presses_.answer[i - 1]) return i;
  return 0;
}

std::vector<int> HakoPressOrderBox::record() const {
  // remove empties inputNos but leaves inputNum, so without the empty test the range could run
  // past the end.
  return inputNos.empty() ? std::vector<int>{} : std::vector<int>(inputNos.begin() + 1, inputNos.begin() + 1 + inputNum);
}

void HakoPressOrderBox::inputReset() {
  HakoOrderBox::inputReset();
  buttonsCommon();
  std::fill(inputNos.begin(), inputNos.end(), 0);
  inputNum = 0;
}

void HakoPressOrderBox::remove() {
  buttons.clear();
  inputNos.clear();
  HakoOrderBox::remove();
}
