#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "anim/AnimHelperManager.h"
#include "hako/HakoViewBox.h"

// Stage 32's lunch box, a sliding-block puzzle: eight pieces in a field of 5 rows by 8 columns,
// each moving only along its own axis. A tap slides a piece as far as it can go (up or right
// first); the box opens once piece 1, the rolled omelette, stands at the exit on the right of row 3.
class HAKO_STOMACH : public HakoViewBox {
 public:
  HAKO_STOMACH();
  explicit HAKO_STOMACH(std::string_view symbol);

  void checkPrearrangedItems() override;
  bool play_loop() override;
  void remove() override;

  static constexpr int PANEL_MAX = 8;
  static constexpr int PANEL_EMPTY = 0;
  static constexpr int PANEL_WALL = 100;
  static constexpr int verticalLength = 7;
  static constexpr int horizontalLength = 10;
  static constexpr double CELL_WIDTH = 70;
  static constexpr double cellReferenceX = -245, cellReferenceY = -140;
  using Grid = std::array<std::array<int, horizontalLength>, verticalLength>;

  const Grid& placements() const { return panelPlacements; }
  bool sliding() const { return animHelper && animHelper->isMove(); }

 protected:
  void inputReset() override;

 private:
  static bool vertical(int n) { return n == 2 || n == 3 || n == 5 || n == 7; }
  void touchCheck(rt::Point p);
  // The largest number of cells piece n can go by (dr, dc) in one run; 0 when blocked.
  int freeRun(int n, int dr, int dc) const;
  bool moveCheck(int n, int dr, int dc);
  void panelMove(int n, int dr, int dc, int d);
  void ansPanelPlacementCheck();

  static const Grid initialPanelPlacements;
  static const Grid ansPanelPlacements;
  Grid panelPlacements{};
  std::array<Part, PANEL_MAX + 1> panels{};
  std::array<rt::DisplayObjectPtr, PANEL_MAX + 1> hitAreas{};
  std::unique_ptr<AnimHelperManager> animHelper;
  int moveEndCheckFlg = 0;
};
