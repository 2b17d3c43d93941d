#pragma once

#include <string_view>

#include "hako/HakoDialBox.h"

// Stage 42's safe: five windows 1 to 10 tapped in zoom view 1; the back of the memo, 二 十 六 八
// 三, opens it with the key's sound.
class HAKO_MONEY : public HakoDialBox {
 public:
  HAKO_MONEY();
  explicit HAKO_MONEY(std::string_view symbol);
};
