/*
 * Finds the four dials and gives each a separate tap area, leaving the dial play and the answer 9,
 * 3, 1, 7 to HakoDialBox. A tap only stores its dial number in buttonPanelFlg.
 */
#include "hako/HAKO_DREAM.h"

#include <string>

#include "frame/Main.h"
#include "frame/Utilities.h"
#include "input/MyClickManager.h"
#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_DREAM", HAKO_DREAM);

HAKO_DREAM::HAKO_DREAM() : HAKO_DREAM("HAKO_DREAM") {}

HAKO_DREAM::HAKO_DREAM(std::string_view symbol)
    : HakoDialBox(symbol, {4, "mc_charPanel", {9, 3, 1, 7}, "SE_BUTTON", {"SE_OPEN_WOOD_BOX"}}) {}

bool HAKO_DREAM::wireDials(const Part& zoom) {
  for (int n = 1; n <= dials_.count; ++n) {
    const std::string name = dials_.name + std::to_string(n);
    panels[n] = zoom->child<BasePanelMC>(name);
    if (!panels[n]) {
      reportInert("checkPrearrangedItems() @ ダイヤル " + name + " が無いので動きません");
      // One missing dial stops the wiring before any listener is added.
      return false;
    }
    Tutility::toEnabled(panels[n], false);
  }
  if (!main || !main->myClickManager) return true;
  std::weak_ptr<rt::DisplayObject> self = weak_from_this();
  for (int n = 1; n <= dials_.count; ++n) {
    Part area = zoom->child<rt::DisplayObjectContainer>("mc_panelHitArea" + std::to_string(n));
    // A missing area costs only its own dial the taps; the others are still wired.
    if (!area) continue;
    area->mouseChildren = false;
    keep(area, main->myClickManager->addEventListener(area, [self](rt::Event& e) {
      auto box = std::static_pointer_cast<HAKO_DREAM>(self.lock());
      if (box && box->main && box->main->myClickManager) box->buttonPanelFlg = box->main->myClickManager->getKey(e);
    }));
    // The handler reads this number back with getKey, so a tap on area 2 stores 2.
    main->myClickManager->setKey(area, n);
  }
  return true;
}
