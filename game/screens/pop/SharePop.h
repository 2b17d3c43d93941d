#pragma once

#include "screens/pop/BasePop.h"

// Stand-in until the share dialog is built: opens at once and closes at once on its close
// latch, raising notifyParentAdActivate.
class SharePop : public BasePop {
 public:
  SharePop() : BasePop("") {}

  void reloadShareContents(int stageNo = 0) { loadedStageNo = stageNo; }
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

  int loadedStageNo = -1;
};
