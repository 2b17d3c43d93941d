#pragma once

#include <string_view>

#include "hako/HakoDialBox.h"

// Stage 18's quiz box: five dials (1 to 10) tapped in zoom view 1; the answers of the five quiz
// questions, 2, 8, 1, 5, 7, open it.
class HAKO_BRAIN : public HakoDialBox {
 public:
  HAKO_BRAIN();
  explicit HAKO_BRAIN(std::string_view symbol);
};
