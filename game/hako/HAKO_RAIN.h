#pragma once

#include <string_view>

#include "hako/HakoSwapBox.h"

// Stage 40's weather box: seven windows, Monday on the left, each showing a weather picture (1 晴れ,
// 2 くもり, 3 雨, 4 雷, 5 虹); exchanged into the teacher's week 1, 2, 3, 4, 5, 1, 1 it opens.
class HAKO_RAIN : public HakoSwapBox {
 public:
  HAKO_RAIN();
  explicit HAKO_RAIN(std::string_view symbol);
};
