/*
 * Registers the cycling panels under their art names and implements the framed ticket window,
 * which swaps numbered pictures inside its mc_panel child. The constructor prepares the holder,
 * changePanel fills it, and remove ends its use.
 */
#include "hako/CyclePanels.h"

#include "frame/BitmapDataMaster.h"
#include "frame/Main.h"
#include "frame/Utilities.h"
#include "platform/library/class_registry.h"
#include "stage/StageParts.h"

RT_REGISTER_CLASS("src.stage.hako.SportsPanelMC", SportsPanelMC);
RT_REGISTER_CLASS("src.stage.hako.NewsPanelMC", NewsPanelMC);
RT_REGISTER_CLASS("src.stage.hako.MangaBalloonPanel", MangaBalloonPanel);
RT_REGISTER_CLASS("src.stage.hako.MangaBackPanel", MangaBackPanel);
RT_REGISTER_CLASS("src.stage.hako.UfoPanelMC", UfoPanelMC);
RT_REGISTER_CLASS("src.stage.hako.SchoolPanelMC", SchoolPanelMC);
RT_REGISTER_CLASS("src.stage.hako.WeaponPanelMC", WeaponPanelMC);
RT_REGISTER_CLASS("src.stage.hako.MoneyPanelMC", MoneyPanelMC);

RT_REGISTER_CLASS("src.stage.hako.TicketPanelContainerMC", TicketPanelContainerMC);

TicketPanelContainerMC::TicketPanelContainerMC() : TicketPanelContainerMC("TicketPanelContainerMC") {}

TicketPanelContainerMC::TicketPanelContainerMC(std::string_view symbol) : rt::MovieClip(symbol), main(Main::getInstance()) {
  mouseEnabled = false;
  mouseChildren = false;
  mc_panel = child<rt::DisplayObjectContainer>("mc_panel");
  // Without the holder panelBmp stays null, and changePanel then keeps count but shows nothing.
  if (!mc_panel) return;
  stageparts::emptyOfArt(main, *mc_panel);
  panelBmp = std::make_shared<rt::Bitmap>(nullptr, false);
  mc_panel->addChild(panelBmp);
}

void TicketPanelContainerMC::changePanel(int panelNo) {
  // The number is stored before the tests: 11 wraps to 1, while a number below 1 is kept and the
  // old picture stays.
  _dispPanelNo = panelNo;
  if (_dispPanelNo > PANEL_MAX) _dispPanelNo = PANEL_MIN;
  if (_dispPanelNo < PANEL_MIN || !panelBmp) return;
  panelBmp->bitmapData =
      main && main->bitmapDataMaster ? main->bitmapDataMaster->getGameBmp("GIMIC_TICKET_PANEL_" + std::to_string(_dispPanelNo)) : nullptr;
  // Half the size to the left and up centres the picture on the holder's origin; a missing picture
  // counts as size 0.
  panelBmp->x = -(panelBmp->bitmapData ? panelBmp->bitmapData->width() : 0) / 2.0;
  panelBmp->y = -(panelBmp->bitmapData ? panelBmp->bitmapData->height() : 0) / 2.0;
}

void TicketPanelContainerMC::remove() {
  mc_panel.reset();
  // The picture is detached before the tree is disposed, and main is cleared last because
  // disposeTree still takes it.
  if (panelBmp) panelBmp->bitmapData = nullptr;
  panelBmp.reset();
  stageparts::disposeTree(main, shared_from_this());
  main = nullptr;
}
