#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "hako/HakoTouchBox.h"

// Stage 37's doll box: a pairs-memory game of 24 covers in 4 rows of 6 over 12 pairs of pictures.
// A tap turns a cover; a second cover of the same picture keeps both turned, another picture shows
// both for half a second before they cover again. Finding all pairs opens the box.
class HAKO_DOLL : public HakoTouchBox {
 public:
  HAKO_DOLL();
  explicit HAKO_DOLL(std::string_view symbol);

  void checkPrearrangedItems() override;
  bool play_loop() override;
  void remove() override;

  static constexpr int X_MAX = 6;
  static constexpr int Y_MAX = 4;
  static constexpr int COVER_STAT_NO_PUSH = 0;
  static constexpr int COVER_STAT_PUSH = 1;
  static constexpr int COVER_STAT_PEAR = 2;

  using Grid = std::array<std::array<int, X_MAX + 1>, Y_MAX + 1>;
  // The picture under each cover, by row and column from 1.
  static constexpr Grid eyeNos{{{},
                                {0, 1, 2, 3, 4, 1, 5},
                                {0, 6, 7, 8, 7, 5, 6},
                                {0, 9, 3, 10, 10, 11, 8},
                                {0, 12, 11, 9, 4, 2, 12}}};

  int coverStat(int row, int col) const { return coverStats[row][col]; }
  bool waiting() const { return delayAnimStat == 1; }

 protected:
  void inputReset() override;

 private:
  void tap(rt::Point p);
  void hakoOpenCheck();

  std::array<std::array<std::shared_ptr<rt::DisplayObjectContainer>, X_MAX + 1>, Y_MAX + 1> covers{};
  Grid coverStats{};
  struct Cell {
    int row = 0, col = 0;
  };
  Cell pushIdx;  // the turned first cover; (0, 0) when none
  int delayAnimStat = 0;
  int delayAnimCnt = 0;
  int delayAnimCntMax = 0;
};
