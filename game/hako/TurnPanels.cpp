/*
 * Sets the step count, angle and turn time of each piece type; the turning itself is in the
 * TurningPiece template. The highest step times the angle stays one step short of a full circle: 5
 * x 60 is 300, and 7 x 45 is 315.
 */
#include "hako/TurnPanels.h"

#include "frame/Main.h"
#include "platform/library/class_registry.h"
#include "stage/StageParts.h"

RT_REGISTER_CLASS("src.stage.hako.DestroyPanel", DestroyPanel);
RT_REGISTER_CLASS("src.stage.hako.HandPanelMC", HandPanelMC);
RT_REGISTER_CLASS("src.stage.hako.LostPanelMC", LostPanelMC);

namespace {
constexpr double kTurnSeconds = 0.5;
constexpr double kQuickTurnSeconds = 0.3;
}  // namespace

DestroyPanel::DestroyPanel() : DestroyPanel("DestroyPanel") {}

DestroyPanel::DestroyPanel(std::string_view symbol) : TurningPiece(5, 60, kTurnSeconds, symbol) {
  // The shard takes no mouse input itself; its box finds it by bounds.
  mouseEnabled = false;
  mouseChildren = false;
}

void DestroyPanel::remove() {
  // Ends the tween before the clip it turns is disposed of.
  removeTurn();
  stageparts::disposeTree(Main::getInstance(), shared_from_this());
}

HandPanelMC::HandPanelMC() : HandPanelMC("HandPanelMC") {}

HandPanelMC::HandPanelMC(std::string_view symbol)
    : TurningPiece(7, 45, kQuickTurnSeconds, symbol, "GIMIC_HAND_PANEL_", 1, 6) {}

void HandPanelMC::remove() {
  removeTurn();
  DialPanelMC::remove();
}

LostPanelMC::LostPanelMC() : LostPanelMC("LostPanelMC") {}

LostPanelMC::LostPanelMC(std::string_view symbol)
    : TurningPiece(7, 45, kQuickTurnSeconds, symbol, "GIMIC_LOST_PANEL_", 1, 7) {}

void LostPanelMC::remove() {
  removeTurn();
  DialPanelMC::remove();
}
