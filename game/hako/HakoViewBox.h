#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "hako/HakoOrderBox.h"

// A box whose parts in zoom view 1 are named by the box itself when missing, played by touches on
// its keys or anywhere on zoom view 1: the click registry's callbacks latch a touch code in
// touchFlg with the event's stage point in touchPoint, and the frame step acts on them.
class HakoViewBox : public HakoOrderBox {
 protected:
  explicit HakoViewBox(std::string_view symbol);

  // A part the box uses without a guard: absent, one line "[HAKO_<TAG>] <ERROR> ..." names it and
  // the box takes no input (ready() is false).
  template <class T>
  std::shared_ptr<T> require(const Part& in, const std::string& name) {
    auto found = in ? std::dynamic_pointer_cast<T>(in->getChildByName(name)) : nullptr;
    if (!found) missingPart(name);
    return found;
  }
  bool ready() const { return wired() && !missing_; }

  static constexpr int LISTEN_TAP = 1;      // a tap, and a roll-out while pressed: TOUCH_UP
  static constexpr int LISTEN_DOWN_UP = 2;  // a press TOUCH_DOWN; a release or roll-out TOUCH_UP
  static constexpr int LISTEN_MOVE = 4;     // a move while pressed: TOUCH_MOVE

  // Registers zoom view 1 for the kinds given. With `upKeepsPoint` a release latches its code
  // and leaves touchPoint where the last press or move put it.
  void listenView(int kinds, bool upKeepsPoint = false);

 private:
  void missingPart(const std::string& name);
  bool missing_ = false;
};
