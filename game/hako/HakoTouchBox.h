#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/display/bitmap.h"

#include "hako/HakoOrderBox.h"

// A box whose controls are found by the touched stage point on zoom view 1: a tap latches
// touchFlg 1, or a press and release latch TOUCH_DOWN / TOUCH_UP (a finger sliding off the view
// counts as the release at the point where it left), each with the stage point in touchPoint. A
// later event of a frame replaces an earlier one.
class HakoTouchBox : public HakoOrderBox {
 protected:
  using HakoOrderBox::HakoOrderBox;

  struct Touch {
    int flag = 0;
    rt::Point point{0, 0};
  };
  void latchZoomTap(const Part& zoom);
  void latchZoomDownUp(const Part& zoom);
  // The latched touch, cleared.
  Touch takeTouch();
  // Empties the part of its art (the part stays in place) and gives it one smoothed bitmap showing
  // the library picture centred on its origin (none when the library lacks it).
  rt::BitmapPtr holdPicture(const Part& part, const std::string& picture);

 private:
  std::function<void(rt::Event&)> latcher(int code);
};
