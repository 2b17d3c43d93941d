#pragma once

#include <memory>
#include <string_view>

#include "hako/HakoDialBox.h"

// A box pressed and released on zoom view 1: a press latches TOUCH_DOWN, a release on the view or
// sliding off it while pressed TOUCH_UP, each with its stage point, in the one touch latch. Or a
// box of keyed buttons, each latching its own key.
class HakoPressBox : public HakoDialBox {
 protected:
  using HakoDialBox::HakoDialBox;
  void wirePressRelease(const Part& zoom);
  // A keyed button: its press latches `key` in touchDownFlg, its release in touchUpFlg, and sliding
  // off it while pressed in `outFlg` (the key, or `outValue` when given). Its children take no
  // touches, so the button is the target.
  void wireKeyed(const std::shared_ptr<rt::MovieClip>& button, int key, int HAKO_BASE::*outFlg, int outValue = 0);
};
