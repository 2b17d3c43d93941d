#pragma once

#include <string_view>

#include "hako/HakoDialBox.h"

// Stage 7's coach's box: four capsule windows 朝 昼 夕 夜 (1 to 9 capsules) tapped in zoom
// view 1; the supplement case's 9, 3, 2, 8 opens it.
class HAKO_SPORTS : public HakoDialBox {
 public:
  HAKO_SPORTS();
  explicit HAKO_SPORTS(std::string_view symbol);
};
