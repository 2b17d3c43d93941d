/*
 * Offers two ways of wiring press and release for derived boxes: on the whole zoom view with a
 * point, or on single buttons with a key. Both only fill latches for a later step.
 */
#include "hako/HakoPressBox.h"

#include "frame/Main.h"
#include "input/MyClickManager.h"

void HakoPressBox::wirePressRelease(const Part& zoom) {
  if (!main || !main->myClickManager) return;
  std::weak_ptr<rt::DisplayObject> self = weak_from_this();
  auto latch = [self](int code) {
    return [self, code](rt::Event& e) {
      if (auto box = std::static_pointer_cast<HakoPressBox>(self.lock())) {
        // Press and release share this latch and the later event wins: a press and release between
        // two steps leave only TOUCH_UP.
        box->touchFlg = code;
        box->touchPoint = {e.stageX, e.stageY};
      }
    };
  };
  keep(zoom, main->myClickManager->addEventListenerDownUp(zoom, latch(TOUCH_DOWN), latch(TOUCH_UP)));
  keep(zoom, main->myClickManager->addEventListenerOut(zoom, latch(TOUCH_UP)));
}

void HakoPressBox::wireKeyed(const std::shared_ptr<rt::MovieClip>& button, int key, int HAKO_BASE::*outFlg, int outValue) {
  if (!button || !main || !main->myClickManager) return;
  MyClickManager& clicks = *main->myClickManager;
  std::weak_ptr<rt::DisplayObject> self = weak_from_this();
  auto latch = [self](int HAKO_BASE::*flg, int value) {
    return [self, flg, value](rt::Event& e) {
      auto box = std::static_pointer_cast<HakoPressBox>(self.lock());
      // A value above 0 is stored as it is; 0 means the button's own key is read from the event.
      if (box && box->main && box->main->myClickManager) (*box).*flg = value > 0 ? value : box->main->myClickManager->getKey(e);
    };
  };
  button->mouseChildren = false;
  button->stop();
  keep(button, clicks.addEventListenerDownUp(button, latch(&HakoPressBox::touchDownFlg, 0), latch(&HakoPressBox::touchUpFlg, 0)));
  keep(button, clicks.addEventListenerOut(button, latch(outFlg, outValue)));
  clicks.setKey(button, key);
}
