#include "hako/HakoPressBox.h"

#include "frame/Main.h"
#include "input/MyClickManager.h"

void HakoPressBox::wirePressRelease(const Part& zoom) {
  if (!main || !main->myClickManager) return;
  std::weak_ptr<rt::DisplayObject> self = weak_from_this();
  auto latch = [self](int code) {
    return [self, code](rt::Event& e) {
      if (auto box = std::static_pointer_cast<HakoPressBox>(self.lock())) {
        box->touchFlg = code;
        box->touchPoint = {e.stageX, e.stageY};
      }
    };
  };
  keepTap(zoom, main->myClickManager->addEventListenerDownUp(zoom, latch(TOUCH_DOWN), latch(TOUCH_UP)));
  keepTap(zoom, main->myClickManager->addEventListenerOut(zoom, latch(TOUCH_UP)));
}
