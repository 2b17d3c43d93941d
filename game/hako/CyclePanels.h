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
#define MIRTE_CYCLE_PANEL(Name)                  \
  class Name : public DialPanelMC {              \
   public:                                       \
    Name();                                      \
    explicit Name(std::string_view symbol);      \
  };
MIRTE_CYCLE_PANEL(SportsPanelMC)
MIRTE_CYCLE_PANEL(NewsPanelMC)
MIRTE_CYCLE_PANEL(MangaBalloonPanel)
MIRTE_CYCLE_PANEL(MangaBackPanel)
MIRTE_CYCLE_PANEL(UfoPanelMC)
MIRTE_CYCLE_PANEL(SchoolPanelMC)
MIRTE_CYCLE_PANEL(WeaponPanelMC)
MIRTE_CYCLE_PANEL(MoneyPanelMC)
#undef MIRTE_CYCLE_PANEL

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
