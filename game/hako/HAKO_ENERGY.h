#pragma once

#include <string_view>

#include "hako/HakoDialBox.h"

// Stage 27's energy box: four battery dials (1 to 10 bars) tapped in zoom view 1; the bars drawn on
// the back of the invitation, 4, 6, 10, 3, open it.
class HAKO_ENERGY : public HakoDialBox {
 public:
  HAKO_ENERGY();
  explicit HAKO_ENERGY(std::string_view symbol);
};
