/*
 * Offers two or three replay choices and reports the one taken through public flags that the owner
 * polls. popOpen lays the buttons out for the stage, and play_loop turns a taken button into a
 * flag after disabling the choices. Nothing in this class lowers the three choice flags, so their
 * reader has to.
 */
#include "screens/pop/StorySkipPop.h"

#include "context/GameContext.h"
#include "frame/Utilities.h"
#include "platform/library/class_registry.h"
#include "save/Tables.h"

RT_REGISTER_CLASS("StorySkipPop", StorySkipPop);

StorySkipPop::StorySkipPop(std::string_view symbol) : BasePop(symbol, 11, 18) {
  if (!dialogMC) return;
  addCloseButton(dialogMC->requireChild<rt::MovieClip>("button_close"), [this](rt::Event& e) { onClose(e); }, 0.9);
  beginningButton = dialogMC->requireChild<rt::MovieClip>("button_beginning");
  gimicButton = dialogMC->requireChild<rt::MovieClip>("button_gimic");
  afterButton = dialogMC->requireChild<rt::MovieClip>("button_after");
  // The owner plays the click itself after its scene change, which stops every effect.
  addLatchButton(beginningButton, BUTTON_BEGINNING, "");
  addLatchButton(gimicButton, BUTTON_GIMIC, "");
  addLatchButton(afterButton, BUTTON_AFTER);
  // The artwork's positions are captured once. popOpen computes from these and not from the
  // current y, so repeated openings do not shift the buttons further.
  if (beginningButton) defaultBeginningButtonY = beginningButton->y;
  if (gimicButton) defaultGimicButtonY = gimicButton->y;
  if (afterButton) defaultAfterButtonY = afterButton->y;
}

void StorySkipPop::popOpen(int stageNo) {
  openCommon();
  _stageNo = stageNo;
  _notifyParentAdActivate = 0;
  // A missing main or data table counts as a stage without an after-story.
  const bool after = main && main->dataTable && main->dataTable->isScenario3Check(stageNo);
  if (beginningButton) {
    beginningButton->visible = true;
    // With two choices left, each moves down by half of what _abs2pt gives for its own and the
    // next rest position: a result of 100 moves it by 50.
    beginningButton->y = after ? defaultBeginningButtonY
                               : defaultBeginningButtonY + Utility::_abs2pt(defaultBeginningButtonY, defaultGimicButtonY) / 2;
  }
  if (gimicButton) {
    gimicButton->visible = true;
    gimicButton->y =
        after ? defaultGimicButtonY : defaultGimicButtonY + Utility::_abs2pt(defaultGimicButtonY, defaultAfterButtonY) / 2;
  }
  if (afterButton) {
    afterButton->visible = after;
    afterButton->y = defaultAfterButtonY;
  }
  closeRectan();
}

void StorySkipPop::changeButtonEnabled(bool on) {
  for (const auto& button : {beginningButton, gimicButton, afterButton}) Tutility::toEnabled(button, on);
}

void StorySkipPop::play_loop() {
  switch (takeButton()) {
    case BUTTON_CLOSE:
      closeCommon();
      _notifyParentAdActivate = 1;
      break;
    case BUTTON_BEGINNING:
      // Disabled before the flag goes up, so a second choice cannot follow while the owner acts.
      // The close button is not in the list and keeps its state.
      changeButtonEnabled(false);
      notifyParentBeginning = 1;
      break;
    case BUTTON_GIMIC:
      changeButtonEnabled(false);
      notifyParentGimic = 1;
      break;
    case BUTTON_AFTER:
      changeButtonEnabled(false);
      notifyParentAfter = 1;
      break;
    default: break;
  }
}

void StorySkipPop::remove() {
  dropButtons();
  beginningButton.reset();
  gimicButton.reset();
  afterButton.reset();
  BasePop::remove();
}
