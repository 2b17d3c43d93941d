#pragma once

#include <string_view>

#include "hako/HakoTurnBox.h"
#include "hako/TurnPanels.h"

// Stage 24's get-well box: six hands turned 45 degrees a tap, each hit by its own turned bounds; the
// wristband's arrows, steps 4, 2, 1, 2 or 6, 5, 5, open it.
class HAKO_HAND : public HakoTurnBox<HandPanelMC> {
 public:
  HAKO_HAND();
  explicit HAKO_HAND(std::string_view symbol);
};
