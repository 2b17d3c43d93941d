#pragma once

#include <string_view>

#include "hako/HakoKeyedBox.h"

// Stage 19's photo box: five photos (1 はしご, 2 救出, 3 木の上の子猫, 4 飼い主の笑顔, 5 消防車), each
// stepped at the release of the button under it; set in the memo's order of time, 3, 5, 1, 2, 4,
// they open it. Photo i starts at picture i.
class HAKO_NEWS : public HakoKeyedBox {
 public:
  HAKO_NEWS();
  explicit HAKO_NEWS(std::string_view symbol);

 protected:
  void inputReset() override;
};
