#include "screens/pop/HakoPop.h"

#include "context/GameContext.h"
#include "platform/library/class_registry.h"
#include "save/Pro.h"
#include "services/AdManager.h"
#include "stage/HakoBase.h"

RT_REGISTER_CLASS("HakoPop", HakoPop);

HakoPop::HakoPop(std::string_view symbol) : BasePop(symbol, 11, 18) {
  if (!dialogMC) return;
  addCloseButton(dialogMC->requireChild<rt::MovieClip>("button_storeBack"), [this](rt::Event& e) { onClose(e); }, 0.9);
  compButton = dialogMC->requireChild<rt::MovieClip>("button_comp");
  sizeDummyMC = dialogMC->requireChild<rt::MovieClip>("mc_sizeDummy");
  addLatchButton(compButton, BUTTON_COMP);
}

void HakoPop::hakoInit(const std::string& stageTag) {
  if (hakoMC || !dialogMC) return;
  hakoMC = std::dynamic_pointer_cast<HAKO_BASE>(rt::ClassRegistry::instance().create("src.stage.hako.HAKO_" + stageTag));
  if (!hakoMC) return;
  if (sizeDummyMC) {
    hakoMC->x = sizeDummyMC->x;
    hakoMC->y = sizeDummyMC->y;
  }
  dialogMC->addChild(hakoMC);
  hakoMC->checkPrearrangedItems();
}

void HakoPop::popOpen() {
  if (!openCommon()) return;
  _notifyParentAdActivate = 0;
  closeRectan();
  if (closeButton) closeButton->visible = false;
  if (compButton) compButton->visible = false;
  if (main && main->adManager) main->adManager->setHouchiOn(false);
  if (hakoMC) {
    hakoMC->dispReset();
    hakoMC->visible = false;
  }
}

void HakoPop::openEnd() {
  BasePop::openEnd();
  if (hakoMC) hakoMC->visible = true;
  if (closeButton) closeButton->visible = true;
}

void HakoPop::play_loop() {
  if (!isDisp() || isPlaying()) return;
  const int code = takeButton();
  bool takes = true;
  if (hakoMC) {
    takes = hakoMC->play_loop();
    if (hakoMC->notifyParentOpenStartFlg > 0) {
      hakoMC->notifyParentOpenStartFlg = 0;
      if (closeButton) closeButton->visible = false;
    }
    if (hakoMC->notifyParentOpenEndFlg > 0) {
      hakoMC->notifyParentOpenEndFlg = 0;
      if (compButton) compButton->visible = true;
    }
    if (hakoMC->notifyParentItemGetFlg > 0) {
      notifyParentItemGetFlg = hakoMC->notifyParentItemGetFlg;
      hakoMC->notifyParentItemGetFlg = 0;
    }
  }
  const bool houchi = main && main->pro && main->pro->testMode() == 0 && main->adManager;
  if (code == BUTTON_COMP) {
    closeCommon();
    notifyParentClear = 1;
    if (houchi) main->adManager->setHouchiOn(true);
  } else if (code == BUTTON_CLOSE && takes) {
    closeCommon();
    if (hakoMC) hakoMC->hakoPopClose();
    notifyParentHakoClose = 1;
    if (houchi) main->adManager->setHouchiOn(true);
  }
}

bool HakoPop::isHitTestItem(int itemNo, double x, double y) {
  if (!hakoMC) return false;
  const bool hit = hakoMC->isHitTestItem(itemNo, x, y);
  notifyParentItemUseHakoOpen = hakoMC->notifyParentItemUseHakoOpen;
  return hit;
}

void HakoPop::isMoveItem(int itemNo, double x, double y) {
  if (hakoMC) hakoMC->isMoveItem(itemNo, x, y);
}

void HakoPop::isDownItem(int itemNo, double x, double y) {
  if (hakoMC) hakoMC->isDownItem(itemNo, x, y);
}

void HakoPop::isUpItem(int itemNo, double x, double y) {
  if (hakoMC) hakoMC->isUpItem(itemNo, x, y);
}

void HakoPop::callHakoOpen() {
  if (!hakoMC) return;
  hakoMC->hakoOpen();
  if (closeButton) closeButton->visible = false;
}

void HakoPop::remove() {
  if (hakoMC) hakoMC->remove();
  hakoMC.reset();
  BasePop::remove();
}
