/*
 * Keeps the held item's slot in step with a drag. setItem fills it, catchTempHidden swaps the
 * picture for the enlarge mark while the item is out, and then either reDisp puts the picture back
 * or useItem empties the slot. After remove the children are gone, and these calls do nothing.
 */
#include "screens/ItemWaku.h"

#include "context/GameContext.h"
#include "frame/McInBmpDisposer.h"
#include "frame/Utilities.h"
#include "platform/library/class_registry.h"
#include "save/Pro.h"
#include "screens/ItemMC.h"
#include "screens/pop/Placed.h"

RT_REGISTER_CLASS("ItemWaku", ItemWaku);

ItemWaku::ItemWaku(std::string_view symbol) : rt::MovieClip(symbol), main(GameContext::current()) {
  itemMC = requireChild<ItemMC>("mc_item");
  kakudaiMC = requireChild<rt::MovieClip>("mc_kakudai");
  kakudaiHitAreaMC = requireChild<rt::MovieClip>("mc_kakudaiHitArea");
  // Shifted down once placed: a placement sets the position after the constructor.
  placed_ = pop::whenPlaced(*this, [this] {
    if (main && main->pro) y += main->pro->dispCorrectionY();
  });
  if (kakudaiMC) kakudaiMC->visible = false;
  Tutility::toEnabled(kakudaiMC, false);
  Tutility::toEnabled(kakudaiHitAreaMC, false);
}

void ItemWaku::setItem(const std::string& stageTag, int itemNo) {
  if (itemMC) itemMC->changeItemBmp(stageTag, itemNo);
  if (kakudaiMC) kakudaiMC->visible = false;
}

void ItemWaku::catchTempHidden() {
  // Only visibility changes: the item number stays, so the slot still counts as holding the item
  // during the drag.
  if (itemMC) itemMC->visible = false;
  if (kakudaiMC) kakudaiMC->visible = true;
}

void ItemWaku::reDisp() {
  if (itemMC) itemMC->visible = true;
  if (kakudaiMC) kakudaiMC->visible = false;
}

void ItemWaku::useItem() {
  if (itemMC) itemMC->closeItem();
}

bool ItemWaku::hitKakudaiWaku(double x, double y) const {
  if (!kakudaiHitAreaMC) return false;
  // Edges count as inside: an area at x 100 with width 50 is hit from 100 to 150.
  const rt::Rect r = kakudaiHitAreaMC->getBounds(nullptr);
  return x >= r.x && x <= r.x + r.width && y >= r.y && y <= r.y + r.height;
}

int ItemWaku::itemNo() const { return itemMC ? itemMC->itemNo() : 0; }

void ItemWaku::remove() {
  // The picture lets go of its cached bitmap first, before the slot that contains it is handed to
  // the disposer.
  if (itemMC) itemMC->remove();
  if (main && main->mcInBmpDisposer) {
    if (kakudaiMC) main->mcInBmpDisposer->deleteDisplayObject(kakudaiMC);
    if (kakudaiHitAreaMC) main->mcInBmpDisposer->deleteDisplayObject(kakudaiHitAreaMC);
    main->mcInBmpDisposer->deleteDisplayObject(std::static_pointer_cast<rt::DisplayObject>(shared_from_this()));
  }
  itemMC.reset();
  kakudaiMC.reset();
  kakudaiHitAreaMC.reset();
  main = nullptr;
}
