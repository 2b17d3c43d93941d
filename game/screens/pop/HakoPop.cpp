/*
 * Runs the dialog around one stage box. An accepted request hides both buttons and the box, the
 * open end starts the box's fall, and play_loop finishes that fall before it steps the box or acts
 * on a tap. The box reports through flags of its own, which play_loop reads, zeroes and turns into
 * button visibility or into the notifyParent fields the owner polls. If hakoInit has not built a
 * box by the open end, there is no fall and the back button shows at once.
 */
#include "screens/pop/HakoPop.h"

#include "anim/AnimHelperManager.h"
#include "context/GameContext.h"
#include "frame/Log.h"
#include "frame/McInBmpDisposer.h"
#include "platform/library/class_registry.h"
#include "save/Pro.h"
#include "services/AdManager.h"
#include "stage/HakoBase.h"

RT_REGISTER_CLASS("HakoPop", HakoPop);

namespace {
constexpr int kOpenEnd = 11;
constexpr int kCloseEnd = 18;
}  // namespace

HakoPop::HakoPop(std::string_view symbol) : BasePop(symbol, kOpenEnd, kCloseEnd) {
  std::shared_ptr<rt::MovieClip> back;
  if (dialogMC) {
    back = dialogMC->requireChild<rt::MovieClip>("button_storeBack");
    compButton = dialogMC->requireChild<rt::MovieClip>("button_comp");
    sizeDummyMC = dialogMC->requireChild<rt::MovieClip>("mc_sizeDummy");
  }
  addCloseButton(back, [this](rt::Event& e) { onClose(e); }, 0.9);
  animHelper = std::make_unique<AnimHelperManager>();
  // The marker's y is the landing height of the fall; hakoInit places the box at the same spot.
  if (sizeDummyMC) defaultPosY = sizeDummyMC->y;
  addLatchButton(compButton, BUTTON_COMP);
  show(closeButton, false);
  show(compButton, false);
}

HakoPop::~HakoPop() = default;

// Takes an empty pointer, so callers need not check whether the dialog supplied the part.
void HakoPop::show(const std::shared_ptr<rt::MovieClip>& part, bool on) {
  if (part) part->visible = on;
}

void HakoPop::setHouchi(bool on) {
  if (main && main->adManager) main->adManager->setHouchiOn(on);
}

void HakoPop::hakoInit(const std::string& stageTag) {
  // The first box wins, whatever tag a later call brings. A failed build leaves hakoMC empty, so a
  // later call tries again.
  if (hakoMC) return;
  const std::string name = "src.stage.hako.HAKO_" + stageTag;
  // Tag "3" asks for "src.stage.hako.HAKO_3". The cast also gives null for a class that is not a
  // HAKO_BASE, which then ends in the same warning.
  hakoMC = std::dynamic_pointer_cast<HAKO_BASE>(rt::ClassRegistry::instance().create(name));
  if (!hakoMC) {
    Log::logWarning("HakoPop", "no box class \"" + name + "\": the dialog opens without a box");
    return;
  }
  hakoMC->flushFrameScripts();
  hakoMC->name = "mc_hako";  // for driver paths
  if (sizeDummyMC) {
    hakoMC->x = sizeDummyMC->x;
    hakoMC->y = sizeDummyMC->y;
  }
  if (dialogMC) dialogMC->addChild(hakoMC);
  hakoMC->checkPrearrangedItems();
}

void HakoPop::popOpen() {
  // A request while the dialog is up would hide both buttons for good: it is ignored.
  if (!openCommon()) return;
  adsAtOpening();
  show(closeButton, false);
  show(compButton, false);
  setHouchi(false);
  // The box stays hidden while the dialog opens; it comes into view with the fall that openEnd
  // starts.
  if (hakoMC) {
    hakoMC->dispReset();
    hakoMC->visible = false;
    hakoMC->alpha = 1;
  }
}

void HakoPop::openEnd() {
  BasePop::openEnd();
  // With no box there is no landing to bring the back button, so it has to appear here or the
  // dialog could not be left.
  if (!hakoMC) {
    animStat = ANIM_END;
    show(closeButton, true);
    return;
  }
  startFall(*animHelper, hakoMC, defaultPosY, MOVE_LENGTH);
  animStat = ANIM_FALL;
}

void HakoPop::play_loop() {
  if (!isDisp() || isPlaying()) return;
  // Taken before the fall is checked, so a tap made during the fall is dropped instead of acting
  // after the landing.
  const int code = takeButton();
  if (animStat == ANIM_FALL) {
    if (fallStep(*animHelper, hakoMC.get())) {
      animStat = ANIM_END;
      show(closeButton, true);
    }
    return;
  }
  // Starts true so that a dialog without a box can be closed. With a box, its play_loop decides in
  // each step whether the back button counts; the complete button does not depend on it.
  bool standby = true;
  if (hakoMC) {
    standby = hakoMC->play_loop();
    if (hakoMC->notifyParentOpenStartFlg > 0) {
      hakoMC->notifyParentOpenStartFlg = 0;
      show(closeButton, false);
    }
    if (hakoMC->notifyParentOpenEndFlg > 0) {
      hakoMC->notifyParentOpenEndFlg = 0;
      show(compButton, true);
    }
    // The value is handed on as it is, and only when above zero, so a quiet step does not wipe a
    // pick-up the owner has yet to read.
    if (hakoMC->notifyParentItemGetFlg > 0) {
      notifyParentItemGetFlg = hakoMC->notifyParentItemGetFlg;
      hakoMC->notifyParentItemGetFlg = 0;
    }
  }
  // popOpen turns the idle interstitial off in every mode, but a close turns it on again only when
  // testMode() is 0.
  const bool idleAds = main && main->pro && main->pro->testMode() == 0;
  if (code == BUTTON_COMP) {
    closeCommon();
    notifyParentClear = 1;
    if (idleAds) setHouchi(true);
  } else if (code == BUTTON_CLOSE && standby) {
    closeCommon();
    if (hakoMC) hakoMC->hakoPopClose();
    notifyParentHakoClose = 1;
    if (idleAds) setHouchi(true);
  }
}

bool HakoPop::isHitTestItem(int itemNo, double x, double y) {
  if (!hakoMC) return false;
  const bool hit = hakoMC->isHitTestItem(itemNo, x, y);
  // Copied on a miss as well, so the owner reads the answer that belongs to this drop.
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
  // Hidden at once, without waiting for play_loop to see the box's open-start flag.
  show(closeButton, false);
}

void HakoPop::remove() {
  // The fall helper goes before the box it moves, and the base's removal comes last, after the
  // parts have been disposed of through main.
  if (animHelper) animHelper->remove();
  animHelper.reset();
  auto dispose = [this](std::shared_ptr<rt::MovieClip>& part) {
    if (part && main && main->mcInBmpDisposer) main->mcInBmpDisposer->deleteDisplayObject(part);
    part.reset();
  };
  dispose(sizeDummyMC);
  dispose(compButton);
  if (hakoMC) hakoMC->remove();
  hakoMC.reset();
  BasePop::remove();
}
