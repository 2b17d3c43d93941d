#pragma once

#include <string_view>

#include "hako/HakoSwapBox.h"

// Stage 14's piggy bank: five coins (pictures 1 to 5: 1, 5, 10, 50 and 100 yen) put in a row
// from the smallest on the left by exchanging two at a time; they start 3, 1, 5, 2, 4.
class HAKO_PARENT : public HakoSwapBox {
 public:
  HAKO_PARENT();
  explicit HAKO_PARENT(std::string_view symbol);
};
