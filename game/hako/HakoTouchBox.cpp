/*
 * Zoom-view callbacks store a touch code and stage point in the box, and takeTouch hands the pair
 * to the frame step once. Separately, holdPicture swaps a part's art for a single bitmap.
 */
#include "hako/HakoTouchBox.h"

#include "frame/BitmapDataMaster.h"
#include "frame/Main.h"
#include "input/MyClickManager.h"
#include "stage/StageParts.h"

std::function<void(rt::Event&)> HakoTouchBox::latcher(int code) {
  // The click registry keeps the callback, so it holds the box weakly and does nothing once the
  // box is gone.
  std::weak_ptr<rt::DisplayObject> self = weak_from_this();
  return [self, code](rt::Event& e) {
    if (auto box = std::static_pointer_cast<HakoTouchBox>(self.lock())) {
      box->touchFlg = code;
      box->touchPoint = {e.stageX, e.stageY};
    }
  };
}

void HakoTouchBox::latchZoomTap(const Part& zoom) {
  if (!zoom || !main || !main->myClickManager) return;
  keep(zoom, main->myClickManager->addEventListener(zoom, latcher(1)));
}

void HakoTouchBox::latchZoomDownUp(const Part& zoom) {
  if (!zoom || !main || !main->myClickManager) return;
  MyClickManager& clicks = *main->myClickManager;
  keep(zoom, clicks.addEventListenerDownUp(zoom, latcher(TOUCH_DOWN), latcher(TOUCH_UP)));
  keep(zoom, clicks.addEventListenerOut(zoom, latcher(TOUCH_UP)));
}

HakoTouchBox::Touch HakoTouchBox::takeTouch() {
  const Touch t{touchFlg, touchPoint};
  // Only the code is cleared. The point keeps its old value, so it means something only beside a
  // non-zero flag.
  touchFlg = 0;
  return t;
}

rt::BitmapPtr HakoTouchBox::holdPicture(const Part& part, const std::string& picture) {
  if (!part) return nullptr;
  stageparts::emptyOfArt(main, *part);
  auto bmp = std::make_shared<rt::Bitmap>(main && main->bitmapDataMaster ? main->bitmapDataMaster->getGameBmp(picture) : nullptr, true);
  if (bmp->bitmapData) {
    // Half the size back centres the picture: 100 wide gives x -50.
    bmp->x = -bmp->bitmapData->width() / 2.0;
    bmp->y = -bmp->bitmapData->height() / 2.0;
  }
  part->addChild(bmp);
  return bmp;
}
