#pragma once

#include <string_view>

#include "hako/HakoKeyedBox.h"

// Stage 22's manuscript box: five comic frames, each a balloon (1 to 10, stepped by the upper
// button) over a background (1 to 5, the lower button); the rejected manuscript's frames, balloons
// 8, 6, 2, 1, 4 over backgrounds 3, 4, 2, 5, 1, open it. All ten panels and buttons must exist.
class HAKO_MANGA : public HakoKeyedBox {
 public:
  HAKO_MANGA();
  explicit HAKO_MANGA(std::string_view symbol);
};
