/*
 * Shows one item picture at a time, built on demand and cached in items under its number. popOpen
 * picks the item and prepares its picture, then leaves the fall to openEnd, or starts it itself
 * when the dialog is already shown. play_loop drops taps until the picture lands, then uncovers
 * the name plate, steps the picture and closes on a tap on the plate.
 */
#include "screens/pop/ItemPop.h"

#include "anim/AnimHelperManager.h"
#include "context/GameContext.h"
#include "frame/McInBmpDisposer.h"
#include "frame/Utilities.h"
#include "input/ButtonManager.h"
#include "platform/library/class_registry.h"
#include "platform/text/text_field.h"
#include "stage/ItemBase.h"
#include "stage/StageParts.h"

RT_REGISTER_CLASS("ItemPop", ItemPop);

namespace {
constexpr int kOpenEnd = 11;
constexpr int kCloseEnd = 18;
}  // namespace

ItemPop::ItemPop(std::string_view symbol) : BasePop(symbol, kOpenEnd, kCloseEnd) {
  if (dialogMC) {
    itemAddDummyMC = dialogMC->requireChild<ITEM_BASE>("mc_itemAddDummy");
    newMC = dialogMC->requireChild<rt::MovieClip>("mc_new");
    nameMC = dialogMC->requireChild<rt::MovieClip>("mc_name");
  }
  if (nameMC) nameTxt = nameMC->requireChild<rt::TextField>("txt_name");
  if (nameTxt) {
    nameTxt->mouseEnabled = false;
    nameTxt->embedFonts = true;
  }
  // A virtual call made in a constructor runs this class's own override, so the plate is
  // registered the way addCloseButton below does it.
  addCloseButton(nameMC, [this](rt::Event& e) { onClose(e); }, 0.9);
  animHelper = std::make_unique<AnimHelperManager>();
  // The dummy only marks where pictures land, so it is disabled and hidden once its y has been
  // read.
  if (itemAddDummyMC) {
    defaultPosY = itemAddDummyMC->y;
    Tutility::toEnabled(itemAddDummyMC, false);
    itemAddDummyMC->visible = false;
  }
  if (nameMC) nameMC->visible = false;
  if (newMC) newMC->visible = false;
}

ItemPop::~ItemPop() = default;

void ItemPop::addCloseButton(const std::shared_ptr<rt::MovieClip>& control, TouchCallback handler, double shrink) {
  // The control is kept even when no button manager is there to listen for its taps.
  closeButton = control;
  if (!control || !main || !main->buttonManager) return;
  keepButton(main->buttonManager->addEventListenerRightStandard(control, guarded(std::move(handler)), shrink),
             control);
}

const std::shared_ptr<ITEM_BASE>& ItemPop::picture(int itemNo) const {
  // The method returns a reference, so a number outside the table needs a lasting empty pointer to
  // refer to. A slot inside the table may be empty too, so callers test the result either way.
  static const std::shared_ptr<ITEM_BASE> none;
  return stageparts::inTable(itemNo, Tables::ITEM_TYPE_MAX) ? items[itemNo] : none;
}

void ItemPop::hidePictures() {
  for (auto& item : items)
    if (item) item->visible = false;
}

void ItemPop::popOpen(const std::string& stageTag, int itemNo) {
  // A refused opening does not end the method: the item, name and picture are switched all the
  // same.
  const bool opened = openCommon();
  dispItemNo = itemNo;
  adsAtOpening();
  if (nameMC) nameMC->visible = false;
  if (newMC) newMC->visible = false;
  if (nameTxt) nameTxt->setText(main && main->dataTable ? main->dataTable->getItemName(stageTag, itemNo) : "");
  newDispFlg = 0;
  // A request while the dialog is shown gets the open end's fall of its own; one while it opens
  // gets the open end that comes.
  const bool shown = !opened && !isPlaying() && isDisp();
  // An unknown number still opens the dialog, without a picture; startFall then finds nothing to
  // drop and shows the plate at once.
  if (!stageparts::inTable(itemNo, Tables::ITEM_TYPE_MAX)) {
    hidePictures();
    if (shown) startFall();
    return;
  }
  if (!items[itemNo]) {
    // Tag "3" with item 2 asks for "src.stage.item.ITEM_3_2". A failed build is not cached, so the
    // next look tries again.
    const std::string name = "src.stage.item.ITEM_" + stageTag + "_" + std::to_string(itemNo);
    auto made = std::dynamic_pointer_cast<ITEM_BASE>(rt::ClassRegistry::instance().create(name));
    if (!made) {
      hidePictures();
      if (shown) startFall();
      return;
    }
    made->flushFrameScripts();
    if (itemAddDummyMC) {
      made->x = itemAddDummyMC->x;
      made->y = itemAddDummyMC->y;
    }
    // Reset only when built; a cached picture skips this and keeps the state the player left.
    made->itemReset();
    if (dialogMC) dialogMC->addChild(made);
    items[itemNo] = made;
    newDispFlg = 1;
  }
  // The requested picture is hidden along with the others until its fall begins.
  for (auto& item : items) {
    if (!item) continue;
    item->visible = false;
    item->alpha = 1;
  }
  playSE("SE_ITEM_GET");
  if (shown) startFall();
}

void ItemPop::openEnd() {
  BasePop::openEnd();
  startFall();
}

void ItemPop::startFall() {
  const std::shared_ptr<ITEM_BASE>& item = picture(dispItemNo);
  // The plate is the close control, so it must appear even when there is no picture whose landing
  // would bring it.
  if (!item) {
    animStat = ANIM_END;
    if (nameMC) nameMC->visible = true;
    return;
  }
  // The base name is spelled out because this class's startFall hides the base's version.
  BasePop::startFall(*animHelper, item, defaultPosY, MOVE_LENGTH);
  animStat = ANIM_FALL;
}

void ItemPop::play_loop() {
  const int code = takeButton();
  if (animStat == ANIM_FALL) {
    if (fallStep(*animHelper, picture(dispItemNo).get())) {
      animStat = ANIM_END;
      if (nameMC) nameMC->visible = true;
      // The mark waits for the landing and is used up there, so a later look at the cached picture
      // shows none.
      if (newDispFlg == 1) {
        newDispFlg = 0;
        if (newMC) newMC->visible = true;
      }
    }
    return;
  }
  if (const std::shared_ptr<ITEM_BASE>& item = picture(dispItemNo)) item->play_loop();
  if (code == BUTTON_CLOSE) {
    closeCommon();
    notifyParentClose = 1;
  }
}

void ItemPop::remove() {
  for (auto& item : items) {
    if (item) item->remove();
    item.reset();
  }
  if (itemAddDummyMC) itemAddDummyMC->remove();
  itemAddDummyMC.reset();
  if (newMC && main && main->mcInBmpDisposer) main->mcInBmpDisposer->deleteDisplayObject(newMC);
  newMC.reset();
  if (nameTxt) nameTxt->setText("");
  nameTxt.reset();
  // nameMC is also closeButton; only this class's own reference is dropped here, and the base's
  // removal follows.
  nameMC.reset();
  if (animHelper) animHelper->remove();
  animHelper.reset();
  BasePop::remove();
}
