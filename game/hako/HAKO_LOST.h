#pragma once

#include <string_view>

#include "hako/HakoTurnBox.h"
#include "hako/TurnPanels.h"

// Stage 30's way-home box: seven arrows turned 45 degrees a tap, each hit by its own turned
// bounds; the mother's song, right, up, left, down and left three times, opens it.
class HAKO_LOST : public HakoTurnBox<LostPanelMC> {
 public:
  HAKO_LOST();
  explicit HAKO_LOST(std::string_view symbol);
};
