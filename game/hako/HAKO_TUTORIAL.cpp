/*
 * Shows and hides two guide pictures around the base box's item handling, and flags the use of the
 * key for the parent. checkPrearrangedItems fetches both pictures and resets them; from then on
 * the item callbacks switch their visibility.
 */
#include "hako/HAKO_TUTORIAL.h"

#include "frame/Main.h"
#include "platform/library/class_registry.h"
#include "save/Pro.h"
#include "save/SaveDataManager.h"
#include "sound/SoundMaster.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_TUTORIAL", HAKO_TUTORIAL);

HAKO_TUTORIAL::HAKO_TUTORIAL() : HAKO_TUTORIAL("HAKO_TUTORIAL") {}

HAKO_TUTORIAL::HAKO_TUTORIAL(std::string_view symbol) : HAKO_BASE(symbol) {}

void HAKO_TUTORIAL::checkPrearrangedItems() {
  // The base's closing gimicReset comes before the guides are taken: it only sets the flag.
  HAKO_BASE::checkPrearrangedItems();
  itemUseMC = child<rt::DisplayObjectContainer>("mc_itemUse");
  itemExpansionMC = child<rt::DisplayObjectContainer>("mc_itemExpansion");
  gimicReset();
  inputReset();
}

void HAKO_TUTORIAL::gimicReset() {
  HAKO_BASE::gimicReset();
  // The flag is raised but not lowered here, so a later reset shows the use guide again even after
  // isTutorialEnd() has turned true.
  if (main && main->saveDataManager && !main->saveDataManager->isTutorialEnd()) isTutorialFlg = 1;
  if (itemUseMC) itemUseMC->visible = isTutorialFlg == 1;
  if (itemExpansionMC) {
    itemExpansionMC->visible = false;
    // Follows the item slot, which tall screens move down by the same amount.
    if (main && main->pro) itemExpansionMC->y += main->pro->dispCorrectionY();
  }
}

void HAKO_TUTORIAL::isDownItem(int, double, double) {
  if (itemExpansionMC && isTutorialFlg == 1) itemExpansionMC->visible = true;
}

void HAKO_TUTORIAL::isUpItem(int, double, double) {
  if (itemExpansionMC) itemExpansionMC->visible = false;
}

bool HAKO_TUTORIAL::isHitTestItem(int itemNo, double posX, double posY) {
  // Hidden before the base's test, so a drop that misses also takes the guide away.
  if (itemExpansionMC) itemExpansionMC->visible = false;
  if (!HAKO_BASE::isHitTestItem(itemNo, posX, posY)) return false;
  if (itemNo == ITEM_KEY) {
    if (main && main->soundMaster) main->soundMaster->playSE("SE_KEY_OPEN");
    // Reached only for the key on a hit; another item that the base accepts returns true without
    // raising this flag.
    notifyParentItemUseHakoOpen = 1;
    if (itemUseMC) itemUseMC->visible = false;
  }
  return true;
}

void HAKO_TUTORIAL::remove() {
  itemUseMC.reset();
  itemExpansionMC.reset();
  HAKO_BASE::remove();
}
