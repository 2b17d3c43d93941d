#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "hako/BoxPanels.h"
#include "hako/HakoTouchBox.h"

// Stage 21's sewing box: sixteen arrows of three colours in a 4 by 4 grid, each turned 45 degrees
// clockwise by a tap. Followed from the top-left cell, leaving it down-right, the arrows must visit
// every cell once in the colour cycle 1, 2, 3 and end on the bottom-right cell.
class HAKO_EYE : public HakoTouchBox {
 public:
  HAKO_EYE();
  explicit HAKO_EYE(std::string_view symbol);

  void checkPrearrangedItems() override;
  bool play_loop() override;
  void remove() override;

  static constexpr int VERTICAL_LINE_MAX = 4;
  static constexpr int SIDE_LINE_MAX = 4;
  static constexpr int DIRECTION_UP = 0;
  static constexpr int DIRECTION_RIGHT_DIAGONALLY_UP = 1;
  static constexpr int DIRECTION_RIGHT = 2;
  static constexpr int DIRECTION_RIGHT_DIAGONALLY_DOWN = 3;
  static constexpr int DIRECTION_DOWN = 4;
  static constexpr int DIRECTION_LEFT_DIAGONALLY_DOWN = 5;
  static constexpr int DIRECTION_LEFT = 6;
  static constexpr int DIRECTION_LEFT_DIAGONALLY_UP = 7;

  using Grid = std::array<std::array<int, SIDE_LINE_MAX + 1>, VERTICAL_LINE_MAX + 1>;
  static constexpr Grid buttonInitialColors{{{}, {0, 1, 1, 3, 1}, {0, 2, 2, 3, 2}, {0, 3, 3, 1, 3}, {0, 2, 1, 2, 1}}};

  int heading(int row, int col) const { return buttons[row][col] ? buttons[row][col]->rotationStat() : -1; }
  // Turns the arrow to the heading as taps would, silently and without a trace.
  void setHeading(int row, int col, int stat);
  // The cells the path visits from the start, (row, column) each; reached tells whether it opens.
  std::vector<std::pair<int, int>> path(bool* reached);

 protected:
  void inputReset() override;

 private:
  void touchButtonCheck(rt::Point local);
  void ansCheck();

  std::array<std::array<std::shared_ptr<EyePanel>, SIDE_LINE_MAX + 1>, VERTICAL_LINE_MAX + 1> buttons{};
};
