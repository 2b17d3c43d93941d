#include "hako/CyclePanels.h"

#include "frame/BitmapDataMaster.h"
#include "frame/Main.h"
#include "frame/McInBmpDisposer.h"
#include "frame/Utilities.h"
#include "platform/library/class_registry.h"
#include "stage/StageParts.h"

#define MIRTE_CYCLE_PANEL(Name, prefix, lo, hi)                                          \
  Name::Name() : Name(#Name) {}                                                          \
  Name::Name(std::string_view symbol) : DialPanelMC(symbol, prefix, lo, hi) {}           \
  RT_REGISTER_CLASS("src.stage.hako." #Name, Name);
MIRTE_CYCLE_PANEL(SportsPanelMC, "GIMIC_SPORTS_PANEL_", 1, 9)
MIRTE_CYCLE_PANEL(NewsPanelMC, "GIMIC_NEWS_PANEL_", 1, 5)
MIRTE_CYCLE_PANEL(MangaBalloonPanel, "GIMIC_MANGA_BALLOON_PANEL_", 1, 10)
MIRTE_CYCLE_PANEL(MangaBackPanel, "GIMIC_MANGA_BACK_PANEL_", 1, 5)
MIRTE_CYCLE_PANEL(UfoPanelMC, "GIMIC_UFO_PANEL_", 0, 9)
MIRTE_CYCLE_PANEL(SchoolPanelMC, "GIMIC_SCHOOL_PANEL_", 1, 6)
MIRTE_CYCLE_PANEL(WeaponPanelMC, "GIMIC_WEAPON_PANEL_", 0, 9)
MIRTE_CYCLE_PANEL(MoneyPanelMC, "GIMIC_MONEY_PANEL_", 1, 10)
#undef MIRTE_CYCLE_PANEL

RT_REGISTER_CLASS("src.stage.hako.TicketPanelContainerMC", TicketPanelContainerMC);

TicketPanelContainerMC::TicketPanelContainerMC() : TicketPanelContainerMC("TicketPanelContainerMC") {}

TicketPanelContainerMC::TicketPanelContainerMC(std::string_view symbol) : rt::MovieClip(symbol), main(Main::getInstance()) {
  mouseEnabled = false;
  mouseChildren = false;
  mc_panel = child<rt::DisplayObjectContainer>("mc_panel");
  if (!mc_panel) return;
  while (mc_panel->numChildren() > 0) {
    rt::DisplayObjectPtr placed = mc_panel->getChildAt(0);
    if (main && main->mcInBmpDisposer) main->mcInBmpDisposer->deleteDisplayObject(placed);
    if (placed->parent() == mc_panel.get()) mc_panel->removeChild(placed);
  }
  panelBmp = std::make_shared<rt::Bitmap>(nullptr, false);
  mc_panel->addChild(panelBmp);
}

void TicketPanelContainerMC::changePanel(int panelNo) {
  _dispPanelNo = panelNo;
  if (_dispPanelNo > PANEL_MAX) _dispPanelNo = PANEL_MIN;
  if (_dispPanelNo < PANEL_MIN || !panelBmp) return;
  panelBmp->bitmapData =
      main && main->bitmapDataMaster ? main->bitmapDataMaster->getGameBmp("GIMIC_TICKET_PANEL_" + std::to_string(_dispPanelNo)) : nullptr;
  panelBmp->x = -(panelBmp->bitmapData ? panelBmp->bitmapData->width() : 0) / 2.0;
  panelBmp->y = -(panelBmp->bitmapData ? panelBmp->bitmapData->height() : 0) / 2.0;
}

void TicketPanelContainerMC::remove() {
  mc_panel.reset();
  if (panelBmp) panelBmp->bitmapData = nullptr;
  panelBmp.reset();
  stageparts::disposeTree(main, shared_from_this());
  main = nullptr;
}
