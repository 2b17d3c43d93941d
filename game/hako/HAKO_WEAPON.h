#pragma once

#include <string_view>
#include <vector>

#include "hako/HakoDialBox.h"

// Stage 39's sword box: six digit windows 0 to 9 tapped in zoom view 1, read in pairs as the circle
// (half of digits 1-2), the square (3-4) and the triangle (5-6); the box opens when the three
// equations of zoom view 2 hold: ○ + 2△ = 40, 2□ = 3○, △ + 2□ = 40 (only 1, 6, 1, 2, 1, 6).
class HAKO_WEAPON : public HakoDialBox {
 public:
  HAKO_WEAPON();
  explicit HAKO_WEAPON(std::string_view symbol);

  // The equations on digits d1 to d6.
  static bool equationsHold(const std::vector<int>& digits);

 protected:
  bool wireDials(const Part& zoom) override;
  bool answerTest() const override;
};
