/*
 * Shows one item's picture from the bitmap cache, shrunk to fit when it is large and centred on
 * the origin. changeItemBmp fetches by name and may fetch again at a smaller scale; closeItem
 * empties the clip for reuse, while remove gives up the bitmap child for good.
 */
#include "screens/ItemMC.h"

#include <algorithm>
#include <cmath>

#include "context/GameContext.h"
#include "frame/BitmapDataMaster.h"
#include "platform/library/class_registry.h"
#include "stage/StageParts.h"

RT_REGISTER_CLASS("ItemMC", ItemMC);

ItemMC::ItemMC(std::string_view symbol) : rt::MovieClip(symbol), main(GameContext::current()) {
  stageparts::emptyOfArt(main, *this);
  itemBmp = std::make_shared<rt::Bitmap>(nullptr, true);
  addChild(itemBmp);
}

void ItemMC::fetch(const std::string& name) {
  if (!itemBmp) return;
  itemBmp->bitmapData = main && main->bitmapDataMaster ? main->bitmapDataMaster->getGameBmp(name, bmpScale) : nullptr;
  const double w = itemBmp->bitmapData ? itemBmp->bitmapData->width() : 0;
  const double h = itemBmp->bitmapData ? itemBmp->bitmapData->height() : 0;
  itemBmp->x = -w / 2;
  itemBmp->y = -h / 2;
}

void ItemMC::changeItemBmp(const std::string& stageTag, int itemNo) {
  bmpScale = 1;
  visible = true;
  _itemNo = itemNo;
  const std::string name = "BMP_ITEM_" + stageTag + "_" + std::to_string(itemNo);
  fetch(name);
  // The number is already stored, so the clip reports the item as held even when no picture was
  // found.
  if (!itemBmp || !itemBmp->bitmapData) return;
  const int w = itemBmp->bitmapData->width();
  const int h = itemBmp->bitmapData->height();
  if (w < ITEM_SIZE_BORDER && h < ITEM_SIZE_BORDER) return;
  const int larger = std::max(w, h);
  // Truncated to hundredths: 65 / 200 gives 0.32, not 0.325.
  bmpScale = std::floor(double(ITEM_SIZE_BORDER) / larger * 100 + 1e-9) / 100;
  // The fetch at scale 1 gave the size to measure; this one recentres by the scaled size. A 130 x
  // 65 picture gets scale 0.5.
  fetch(name);
}

void ItemMC::closeItem() {
  visible = false;
  _itemNo = 0;
  if (itemBmp) itemBmp->bitmapData = nullptr;
}

void ItemMC::remove() {
  if (!itemBmp) return;
  itemBmp->bitmapData = nullptr;
  if (itemBmp->parent() == this) removeChild(itemBmp);
  itemBmp.reset();
}
