#pragma once

#include <string_view>

#include "hako/HakoDialBox.h"

// A box pressed and released on zoom view 1: a press latches TOUCH_DOWN, a release on the view or
// sliding off it while pressed TOUCH_UP, each with its stage point, in the one touch latch.
class HakoPressBox : public HakoDialBox {
 protected:
  using HakoDialBox::HakoDialBox;
  void wirePressRelease(const Part& zoom);
};
