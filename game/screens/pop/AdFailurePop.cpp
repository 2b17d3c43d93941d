/*
 * The type handed to open is itself the frame of the message clip, and a latched close tap both
 * starts the closing and raises the ad flag at once.
 */
#include "screens/pop/AdFailurePop.h"

#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("AdFailurePop", AdFailurePop);

AdFailurePop::AdFailurePop(std::string_view symbol) : BasePop(symbol, 11, 18) {
  if (dialogMC)
    addCloseButton(dialogMC->requireChild<rt::MovieClip>("button_close"), [this](rt::Event& e) { onClose(e); }, 0.9);
}

void AdFailurePop::open(int type) {
  openCommon();
  adsAtOpening();
  if (dialogMC) dialogMC->gotoAndStop(type);
}

void AdFailurePop::play_loop() {
  if (takeButton() != BUTTON_CLOSE) return;
  closeCommon();
  _notifyParentAdActivate = 1;
}
