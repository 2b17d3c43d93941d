#pragma once

#include <string_view>

#include "hako/HakoDialBox.h"

// Stage 10's reward box: five dials (0 to 9) tapped in zoom view 1, the stroke counts of the kanji
// sheet, 4, 6, 8, 9, 3, open it.
class HAKO_FAILED : public HakoDialBox {
 public:
  HAKO_FAILED();
  explicit HAKO_FAILED(std::string_view symbol);
};
