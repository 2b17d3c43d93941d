#pragma once

#include "screens/pop/BasePop.h"

// Stand-in until the messenger-invitation dialog is built: opens at once and closes at once on its
// close latch, raising notifyParentAdActivate.
class LineAtPop : public BasePop {
 public:
  LineAtPop() : BasePop("") {}

  void popOpen() {
    _stat = 1;
    visible = true;
    x = 0;
    _notifyParentAdActivate = 0;
    closeRectan();
  }
  void play_loop() override {
    if (takeButton() != BUTTON_CLOSE) return;
    frameEnd();
    _notifyParentAdActivate = 1;
  }
};
