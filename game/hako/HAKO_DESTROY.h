#pragma once

#include <string_view>

#include "hako/HakoTurnBox.h"
#include "hako/TurnPanels.h"

// Stage 17's box, the broken plate: six shards turned 60 degrees a tap, each picked by its hit
// area; the flower whole again, shards at steps 0 to 5, opens it.
class HAKO_DESTROY : public HakoTurnBox<DestroyPanel> {
 public:
  HAKO_DESTROY();
  explicit HAKO_DESTROY(std::string_view symbol);
};
