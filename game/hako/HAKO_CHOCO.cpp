/*
 * Asks three questions in a row on one zoom view, each answered by setting three sub-dials and
 * pressing OK. Mouse handlers only store codes in the touch flags; play_loop takes them once a
 * frame and either checks the answer, steps a sub-dial or lifts the buttons. nowQuestion, running
 * from 1 to 4, decides which panel is shown, stepped and compared, and 4 means that all are
 * solved. Parts are used without null tests once wired() holds.
 */
#include "hako/HAKO_CHOCO.h"

#include <string>

#include "frame/Main.h"
#include "frame/Utilities.h"
#include "input/MyClickManager.h"
#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_CHOCO", HAKO_CHOCO);

HAKO_CHOCO::HAKO_CHOCO() : HAKO_CHOCO("HAKO_CHOCO") {}

HAKO_CHOCO::HAKO_CHOCO(std::string_view symbol) : HakoTouchBox(symbol) {}

void HAKO_CHOCO::checkPrearrangedItems() {
  HakoTouchBox::checkPrearrangedItems();
  if (const Part& zoom = kakudaiMovieClips[KAKUDAI_INPUT]) {
    for (int n = 1; n <= BUTTON_MAX; ++n) selectButtons[n] = need<rt::MovieClip>(zoom, "button_select" + std::to_string(n));
    for (int q = 1; q <= QUESTION_MAX; ++q) {
      const std::string no = std::to_string(q);
      ansLamps[q] = need<rt::DisplayObjectContainer>(zoom, "mc_ansLamp" + no);
      questions[q] = need<rt::DisplayObjectContainer>(zoom, "mc_question" + no);
      panels[q] = need<ChocoPanelMC>(zoom, "mc_gimicPanel" + no);
      for (const Part& part : {ansLamps[q], questions[q], Part(panels[q])})
        if (part) Tutility::toEnabled(part, false);
    }
    okButton = need<rt::MovieClip>(zoom, "button_ok");
    if (wired()) {
      for (int n = 1; n <= BUTTON_MAX; ++n) latchPressRelease(selectButtons[n], n);
      MyClickManager& clicks = *main->myClickManager;
      // The handlers hold the box weakly, so a listener neither keeps it alive nor reaches it
      // after it is gone.
      std::weak_ptr<rt::DisplayObject> self = weak_from_this();
      auto latch = [self](int HAKO_BASE::*flag, int value) {
        return [self, flag, value](rt::Event&) {
          if (auto box = std::static_pointer_cast<HAKO_CHOCO>(self.lock())) (*box).*flag = value;
        };
      };
      okButton->mouseChildren = false;
      keep(okButton, clicks.addEventListenerDownUp(okButton, latch(&HAKO_CHOCO::touchFlg, BUTTON_OK), latch(&HAKO_CHOCO::touchUpFlg, 1)));
      // Sliding off OK counts as a release; otherwise the button would keep its pushed picture
      // when the finger lifts elsewhere.
      keep(okButton, clicks.addEventListenerOut(okButton, latch(&HAKO_CHOCO::touchUpFlg, 1)));
    }
  }
  gimicReset();
  inputReset();
}

bool HAKO_CHOCO::play_loop() {
  // Taken and cleared before the base runs, so a tap made in a frame the base refuses is dropped,
  // not acted on later.
  const int ok = touchFlg, select = touchDownFlg, up = touchUpFlg;
  touchFlg = touchDownFlg = touchUpFlg = 0;
  if (!HakoTouchBox::play_loop()) return false;
  if (!wired()) return true;
  if (ok == BUTTON_OK) {
    playSE("SE_BUTTON");
    okButton->gotoAndStop("PUSH");
    answerCheck();
  } else if (select >= 1 && select <= BUTTON_MAX) {
    // After the last question nowQuestion is 4, which has no panel: the button still moves and
    // sounds, but no dial steps.
    if (nowQuestion <= QUESTION_MAX) panels[nowQuestion]->nextPanelsChange(select);
    selectButtons[select]->gotoAndStop("PUSH");
    playSE("SE_BUTTON");
  } else if (up > 0) {
    buttonsCommon();
  }
  return true;
}

HAKO_CHOCO::Row HAKO_CHOCO::dials(int q) const {
  const auto& p = panels[q];
  return p ? Row{0, p->dispPanel1No(), p->dispPanel2No(), p->dispPanel3No()} : Row{};
}

bool HAKO_CHOCO::matches(const Row& row) const { return dials(nowQuestion) == Row{0, row[1], row[2], row[3]}; }

// Question 3 takes either of two rows, 1-4-3 or 4-1-3. Solving it by the first row moves
// nowQuestion to 4, so the second test cannot solve it twice.
void HAKO_CHOCO::answerCheck() {
  if (nowQuestion > QUESTION_MAX) return;
  if (matches(ansInputs[nowQuestion])) solve();
  if (nowQuestion == QUESTION_MAX && matches(ans2Inputs[QUESTION_MAX])) solve();
}

void HAKO_CHOCO::solve() {
  // Counted up first, because switchingQuestion shows the panel and lamps for the new number.
  ++nowQuestion;
  switchingQuestion();
  playSE("SE_LIGHT_UP");
  if (nowQuestion <= QUESTION_MAX) return;
  hakoOpen();
  // switchingQuestion returns early past the last question, so the third lamp has to be lit here.
  for (int q = 1; q <= QUESTION_MAX; ++q) ansLamps[q]->visible = true;
  buttonsCommon();
}

void HAKO_CHOCO::switchingQuestion() {
  if (nowQuestion > QUESTION_MAX || !wired()) return;
  for (int q = 1; q <= QUESTION_MAX; ++q) {
    questions[q]->visible = panels[q]->visible = false;
    ansLamps[q]->visible = q < nowQuestion;
  }
  questions[nowQuestion]->visible = panels[nowQuestion]->visible = true;
  panels[nowQuestion]->panelReset();
}

void HAKO_CHOCO::buttonsCommon() {
  for (auto& button : selectButtons)
    if (button) button->gotoAndStop("COMMON");
  if (okButton) okButton->gotoAndStop("COMMON");
}

// nowQuestion is kept: solved questions stay solved, and only the current question's dials go
// back.
void HAKO_CHOCO::inputReset() {
  HakoTouchBox::inputReset();
  for (auto& button : selectButtons)
    if (button) button->visible = true;
  buttonsCommon();
  switchingQuestion();
}

void HAKO_CHOCO::remove() {
  for (auto& panel : panels) {
    if (panel) panel->remove();
    panel.reset();
  }
  selectButtons.fill(nullptr);
  questions.fill(nullptr);
  ansLamps.fill(nullptr);
  okButton.reset();
  HakoTouchBox::remove();
}
