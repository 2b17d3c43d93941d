#pragma once

#include <string_view>

#include "hako/HakoDialBox.h"

// Stage 43's book box: four dials (0 to 9) tapped in zoom view 1; the spine label shown in zoom
// view 2, 449 over 1, read top to bottom, opens it. The reset button works in both views.
class HAKO_BOOK : public HakoDialBox {
 public:
  HAKO_BOOK();
  explicit HAKO_BOOK(std::string_view symbol);
};
