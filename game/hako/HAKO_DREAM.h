#pragma once

#include <string_view>

#include "hako/HakoDialBox.h"

// Stage 4's music box: four dials (1 to 10), each stepped by its own tap area wherever the finger
// lands in it; 9, 3, 1, 7 opens it. All four dials must be in the art: short of one, the box names
// it once and takes no taps.
class HAKO_DREAM : public HakoDialBox {
 public:
  HAKO_DREAM();
  explicit HAKO_DREAM(std::string_view symbol);

 protected:
  bool wireDials(const Part& zoom) override;
};
