#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "hako/DialPanels.h"
#include "platform/display/bitmap.h"
#include "platform/display/movie_clip.h"

class Main;

// The cycling-panel family: one numbered picture a panel, stepped forward and wrapping from the
// highest to the lowest, each class linked from its art by "src.stage.hako." + class name.
using SportsPanelMC = NamedPanel<"SportsPanelMC", DialPanelMC, "GIMIC_SPORTS_PANEL_", 1, 9>;
using NewsPanelMC = NamedPanel<"NewsPanelMC", DialPanelMC, "GIMIC_NEWS_PANEL_", 1, 5>;
using MangaBalloonPanel = NamedPanel<"MangaBalloonPanel", DialPanelMC, "GIMIC_MANGA_BALLOON_PANEL_", 1, 10>;
using MangaBackPanel = NamedPanel<"MangaBackPanel", DialPanelMC, "GIMIC_MANGA_BACK_PANEL_", 1, 5>;
using UfoPanelMC = NamedPanel<"UfoPanelMC", DialPanelMC, "GIMIC_UFO_PANEL_", 0, 9>;
using SchoolPanelMC = NamedPanel<"SchoolPanelMC", DialPanelMC, "GIMIC_SCHOOL_PANEL_", 1, 6>;
using WeaponPanelMC = NamedPanel<"WeaponPanelMC", DialPanelMC, "GIMIC_WEAPON_PANEL_", 0, 9>;
using MoneyPanelMC = NamedPanel<"MoneyPanelMC", DialPanelMC, "GIMIC_MONEY_PANEL_", 1, 10>;

// TICKET's window: a framed clip whose child `mc_panel` shows the picture; the frame and the rest
// of the editor's drawing stay. Its bounds (frame and picture) take the taps.
class TicketPanelContainerMC : public rt::MovieClip {
 public:
  TicketPanelContainerMC();
  explicit TicketPanelContainerMC(std::string_view symbol);

  void changePanel(int panelNo);
  void nextPanelChange() { changePanel(_dispPanelNo + 1); }
  void panelReset() { changePanel(PANEL_MIN); }
  int dispPanelNo() const { return _dispPanelNo; }
  void remove();

  static constexpr int PANEL_MIN = 1, PANEL_MAX = 10;

 private:
  Main* main;
  std::shared_ptr<rt::DisplayObjectContainer> mc_panel;
  rt::BitmapPtr panelBmp;
  int _dispPanelNo = 0;
};
