/*
 * Turns a tap on one of two latched answers into a notify flag for the owner, one flag for each
 * answer, and leaves the dialog standing with both buttons off.
 */
#include "screens/pop/AfterVideoPop.h"

#include "frame/Utilities.h"
#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("AfterVideoPop", AfterVideoPop);

AfterVideoPop::AfterVideoPop(std::string_view symbol) : BasePop(symbol, 40, 112) {
  if (!dialogMC) return;
  interestedButton = dialogMC->requireChild<rt::MovieClip>("button_interested");
  noInterestedButton = dialogMC->requireChild<rt::MovieClip>("button_noInterested");
  addLatchButton(interestedButton, BUTTON_INTERESTED);
  addLatchButton(noInterestedButton, BUTTON_NO_INTERESTED);
}

void AfterVideoPop::popOpen() {
  openCommon();
  adsAtOpening();
}

void AfterVideoPop::changeButtonEnabled(bool on) {
  Tutility::toEnabled(interestedButton, on);
  Tutility::toEnabled(noInterestedButton, on);
}

void AfterVideoPop::play_loop() {
  switch (takeButton()) {
    case BUTTON_INTERESTED:
      notifyParentAfterView = 1;
      // Both buttons go off after either answer, so a later tap cannot raise the other flag too.
      changeButtonEnabled(false);
      break;
    case BUTTON_NO_INTERESTED:
      notifyParentNotInterested = 1;
      changeButtonEnabled(false);
      break;
    default: break;
  }
}

void AfterVideoPop::remove() {
  // Done while the clips are still held, because the base keeps only weak references to them.
  dropButtons();
  interestedButton.reset();
  noInterestedButton.reset();
  BasePop::remove();
}
