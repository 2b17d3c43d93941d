#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "input/MyClickManager.h"
#include "platform/core/life.h"
#include "stage/HakoBase.h"

// The boxes that latch touches on their own parts: a tap (or a press and a release) on a part
// stores its code and stage point in `touchFlg` and `touchPoint` for the next step. The
// registrations live until remove, which also takes the parts out of the click registry.
class HakoTapBox : public HAKO_BASE {
 public:
  void remove() override;

 protected:
  using HAKO_BASE::HAKO_BASE;

  // A tap on the part latches 1.
  void latchTaps(const Part& part);
  // A press on the part latches TOUCH_DOWN; a release on it, or sliding off it, TOUCH_UP.
  void latchPresses(const Part& part);
  // Registers a touch on the part, keeping the registration until remove.
  void keep(const Part& part, rt::LifeToken token);
  // One log line naming the box.
  void reportInert(std::string_view text) const;
  std::string owner() const;

 private:
  TouchCallback latch(int code);

  std::vector<rt::LifeToken> taps_;
  std::vector<Part> tapped_;
};
