/*
 * Ties mouse events on parts to the box's touch latch and undoes the wiring on removal. latch
 * builds callbacks that store a code and a stage point for a later step to read, and keep records
 * each listener's token with its part so that remove can release both.
 */
#include "hako/HakoTapBox.h"

#include "frame/Log.h"
#include "frame/Main.h"
#include "input/MyClickManager.h"

std::string HakoTapBox::owner() const { return symbolName().empty() ? std::string("HakoTapBox") : symbolName(); }

void HakoTapBox::reportInert(std::string_view text) const { Log::logError(owner(), text); }

void HakoTapBox::keep(const Part& part, rt::LifeToken token) {
  taps_.push_back(std::move(token));
  tapped_.push_back(part);
}

TouchCallback HakoTapBox::latch(int code) {
  // Held weakly, so a listener does not keep the box alive and does nothing once it is gone.
  std::weak_ptr<rt::DisplayObject> self = weak_from_this();
  return [self, code](rt::Event& e) {
    if (auto box = std::static_pointer_cast<HakoTapBox>(self.lock())) {
      box->touchFlg = code;
      box->touchPoint = {e.stageX, e.stageY};
    }
  };
}

void HakoTapBox::latchTaps(const Part& part) {
  if (!part || !main || !main->myClickManager) return;
  keep(part, main->myClickManager->addEventListener(part, latch(1)));
}

void HakoTapBox::latchPresses(const Part& part) {
  if (!part || !main || !main->myClickManager) return;
  keep(part, main->myClickManager->addEventListenerDownUp(part, latch(TOUCH_DOWN), latch(TOUCH_UP)));
  keep(part, main->myClickManager->addEventListenerOut(part, latch(TOUCH_UP)));
}

void HakoTapBox::remove() {
  taps_.clear();
  MyClickManager* clicks = main ? main->myClickManager.get() : nullptr;
  // A part wired for presses was kept twice, so it comes up twice here.
  for (const Part& part : tapped_)
    if (clicks && part) clicks->removeEventListener(part);
  tapped_.clear();
  touchPoint = {0, 0};
  HAKO_BASE::remove();
}
