#pragma once

#include <string_view>

#include "hako/HakoSwapBox.h"

// Stage 16's hat box: five colour strips, each with four cells (clear, blue or orange) one under
// another. Beside each of the four lines the box gives its runs of blue and orange in order; the
// strips exchanged until every line shows its runs (only 1, 2, 3, 4, 5 does) open the box.
class HAKO_WITCH : public HakoSwapBox {
 public:
  HAKO_WITCH();
  explicit HAKO_WITCH(std::string_view symbol);

  // The colour of strip picture p on line i; COLOR_CLEAR outside the table.
  static int panelColor(int picture, int line);
  // Every line of strips showing these pictures (strip 1 first) shows its clue's runs.
  static bool linesMatch(const int (&pictures)[6]);

 protected:
  bool answerTest() const override;
};
