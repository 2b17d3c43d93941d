/*
 * Turns latched taps into actions: add opens the friend page and leaves the dialog up, while close
 * ends it and raises a flag for the owner.
 */
#include "screens/pop/LineAtPop.h"

#include "platform/library/class_registry.h"
#include "services/SysUtil.h"

RT_REGISTER_CLASS("LineAtPop", LineAtPop);

LineAtPop::LineAtPop(std::string_view symbol) : BasePop(symbol, 11, 18) {
  if (!dialogMC) return;
  addCloseButton(dialogMC->requireChild<rt::MovieClip>("button_close"), [this](rt::Event& e) { onClose(e); }, 0.9);
  addButton = dialogMC->requireChild<rt::MovieClip>("button_add");
  addLatchButton(addButton, BUTTON_ADD);
}

void LineAtPop::popOpen() {
  openCommon();
  // Cleared so that a close left unread from the last showing is not taken for one from this
  // showing.
  _notifyParentAdActivate = 0;
  closeRectan();
}

void LineAtPop::play_loop() {
  switch (takeButton()) {
    case BUTTON_CLOSE:
      closeCommon();
      _notifyParentAdActivate = 1;
      break;
    case BUTTON_ADD: SysUtil::openLineFriend(); break;
    default: break;
  }
}

void LineAtPop::remove() {
  addButton.reset();
  BasePop::remove();
}
