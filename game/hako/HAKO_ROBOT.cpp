/*
 * Exchanges neighbouring pictures in a row of windows until they match the answer, and runs a
 * small hint window on its own timer. The mouse handlers set up in wireDials only store numbers in
 * flags; play_loop takes these once a frame and does the work, so pictures, button frames and the
 * test change in one place. A press exchanges two pictures, and the release that follows tests the
 * row.
 */
#include "hako/HAKO_ROBOT.h"

#include "frame/Main.h"
#include "frame/Utilities.h"
#include "input/MyClickManager.h"
#include "platform/library/class_registry.h"
#include "sound/SoundMaster.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_ROBOT", HAKO_ROBOT);

namespace {
constexpr const char* kSe = "SE_LIGHT_UP";
// Window n starts at entry n - 1. Exchanges only move pictures about, so this row must hold the
// same pictures as the answer: two 1s, two 4s and one each of 2, 3, 5 and 6.
const std::vector<int> kStart{1, 2, 3, 4, 5, 4, 6, 1};
}  // namespace

HAKO_ROBOT::HAKO_ROBOT() : HAKO_ROBOT("HAKO_ROBOT") {}

// The hint interval is half a second in whole frames, rounded down: 12 at the fallback rate of 24.
HAKO_ROBOT::HAKO_ROBOT(std::string_view symbol)
    : HakoDialBox(symbol, {PANEL_MAX, "mc_panel", {1, 1, 5, 6, 2, 3, 4, 4}, "", {"SE_OPEN_WOOD_BOX"}}),
      hintCntMax(int((main ? main->fps : 24) * 0.5)) {}

bool HAKO_ROBOT::wireDials(const Part& zoom) {
  // Every exchange and the test read all eight windows, the hint view its panel.
  for (int n = 1; n <= PANEL_MAX; ++n) {
    const std::string name = dials_.name + std::to_string(n);
    panels[n] = zoom->child<BasePanelMC>(name);
    if (!panels[n]) {
      reportInert("checkPrearrangedItems() @ 窓 " + name + " が無いので動きません");
      return false;
    }
    Tutility::toEnabled(panels[n], false);
  }
  if (const Part& hint = kakudaiMovieClips[KAKUDAI_HINT]) {
    hintPanel = hint->child<BasePanelMC>("mc_hintPanel");
    if (!hintPanel) {
      reportInert("checkPrearrangedItems() @ 小窓 mc_hintPanel が無いので動きません");
      return false;
    }
    Tutility::toEnabled(hintPanel, false);
  }
  buttons.assign(BUTTON_MAX + 1, nullptr);
  for (int i = 1; i <= BUTTON_MAX; ++i) buttons[i] = zoom->child<rt::MovieClip>("mc_button" + std::to_string(i));
  if (!main || !main->myClickManager) return true;
  MyClickManager& clicks = *main->myClickManager;
  // The handlers hold the box weakly, so a listener still registered does not keep it alive, and
  // one that fires later finds null and does nothing.
  std::weak_ptr<rt::DisplayObject> self = weak_from_this();
  auto latch = [self](int HAKO_ROBOT::*flg) {
    return [self, flg](rt::Event& e) {
      auto box = std::static_pointer_cast<HAKO_ROBOT>(self.lock());
      if (box && box->main && box->main->myClickManager) (*box).*flg = box->main->myClickManager->getKey(e);
    };
  };
  for (int i = 1; i <= BUTTON_MAX; ++i) {
    const auto& button = buttons[i];
    // A missing button is skipped and the others still work, while a missing window stops the
    // wiring above.
    if (!button) continue;
    button->mouseChildren = false;
    button->stop();
    keep(button, clicks.addEventListenerDownUp(button, latch(&HAKO_ROBOT::touchDownFlg2), latch(&HAKO_ROBOT::touchUpFlg2)));
    keep(button, clicks.addEventListenerOut(button, [self](rt::Event&) {
      if (auto box = std::static_pointer_cast<HAKO_ROBOT>(self.lock())) box->touchFlg = BUTTON_CANCEL;
    }));
    clicks.setKey(button, i);
  }
  return true;
}

void HAKO_ROBOT::boxSettings() {
  if (kakudaiMovieClips[KAKUDAI_HINT]) resetButtonHide(KAKUDAI_HINT);
}

bool HAKO_ROBOT::play_loop() {
  // Taken and cleared before the early return, so input that arrives while the box is opening is
  // dropped and not replayed later.
  const int cancel = touchFlg, press = touchDownFlg2, release = touchUpFlg2;
  touchFlg = touchDownFlg2 = touchUpFlg2 = 0;
  if (!HAKO_BASE::play_loop() || opening()) return false;
  hintStep();
  const bool inert = panels.size() <= 1 || !panels[1];
  if (inert) return true;
  // One frame acts on one input at most, a cancel before a press before a release. A cancel
  // restores the button frames but leaves the exchange made at the press.
  if (cancel == BUTTON_CANCEL) {
    showButtons("COMMON");
  } else if (press >= 1 && press <= BUTTON_MAX && buttons[press]) {
    buttons[press]->gotoAndStop(std::string("PUSH"));
    // The left picture is saved because the next line overwrites it. Button 3 on the starting row
    // turns windows 3 and 4 from 3, 4 into 4, 3.
    const int left = panels[press]->dispPanelNo();
    panels[press]->changePanel(panels[press + 1]->dispPanelNo());
    panels[press + 1]->changePanel(left);
    if (main && main->soundMaster) main->soundMaster->playSE(kSe);
  } else if (release >= 1 && release <= BUTTON_MAX && buttons[release]) {
    showButtons("COMMON");
    checkAnswer();
  }
  return true;
}

void HAKO_ROBOT::hintStep() {
  if (!hintPanel || !isKakudaiDisp(KAKUDAI_HINT)) return;
  // Frames count only while the hint view is shown; with a limit of 12, the twelfth one changes
  // the scene.
  if (++hintCnt < hintCntMax) return;
  hintCnt = 0;
  hintPanel->nextPanelChange();
  if (main && main->soundMaster) main->soundMaster->playSE(kSe);
}

void HAKO_ROBOT::dispKakudai(int n) {
  HAKO_BASE::dispKakudai(n);
  // Asked after the base call, so opening the hint view starts at the panel's reset scene with a
  // full interval ahead.
  if (hintPanel && isKakudaiDisp(KAKUDAI_HINT)) {
    hintPanel->panelReset();
    hintCnt = 0;
  }
}

void HAKO_ROBOT::inputReset() {
  HAKO_BASE::inputReset();
  for (int n = 1; n < int(panels.size()); ++n)
    if (panels[n]) panels[n]->changePanel(kStart[n - 1]);
  showButtons("COMMON");
}

void HAKO_ROBOT::showButtons(const char* label) {
  for (auto& button : buttons)
    if (button) button->gotoAndStop(std::string(label));
}

std::vector<std::string> HAKO_ROBOT::buttonLabels() const {
  std::vector<std::string> out;
  // An absent button gives an empty string, so entry i - 1 still belongs to button i.
  for (size_t i = 1; i < buttons.size(); ++i) out.push_back(buttons[i] ? buttons[i]->currentFrameLabel() : std::string());
  return out;
}

void HAKO_ROBOT::remove() {
  if (hintPanel) hintPanel->remove();
  hintPanel.reset();
  buttons.clear();
  HakoDialBox::remove();
}
