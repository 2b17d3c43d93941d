#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "hako/HakoTouchBox.h"
#include "platform/display/sprite.h"

// Stage 23's love box: gold and silver mirrors on a 4 by 4 field, each cell's mirrors flipped
// between two slants by a press and release on them. A gold line enters from the left of row 3 and
// a silver one from the right, each turning only at mirrors of its colour; both drawn as they run.
// The gold line on the gold heart and the silver on the silver heart open the box.
class HAKO_HEART : public HakoTouchBox {
 public:
  HAKO_HEART();
  explicit HAKO_HEART(std::string_view symbol);

  void checkPrearrangedItems() override;
  bool play_loop() override;
  void remove() override;

  static constexpr int VERTICAL_LINE_MAX = 5;
  static constexpr int SIDE_LINE_MAX = 5;
  static constexpr double ROTATION_STEP = 90;
  static constexpr int DIRECTION_UP = 1;
  static constexpr int DIRECTION_DOWN = 2;
  static constexpr int DIRECTION_LEFT = 3;
  static constexpr int DIRECTION_RIGHT = 4;
  static constexpr uint32_t GOLD_LINE_COLOR = 0xFF85CC;
  static constexpr uint32_t SILVER_LINE_COLOR = 0x78CCE2;

  using Cell = std::pair<int, int>;  // (row, column)
  using Cells = std::vector<Cell>;

  int mirrorStat(int row, int col) const { return mirrorStats[row][col]; }
  // Sets the cell's state as presses would leave it, silently, and draws the lines.
  void setMirrorStat(int row, int col, int stat);
  bool hasMirror(int row, int col) const { return mirrorsG[row][col] || mirrorsS[row][col]; }
  // The positions each line of the last drawing passed, from its first step.
  const Cells& goldLine() const { return goldPath_; }
  const Cells& silverLine() const { return silverPath_; }
  int heartCount() const { return heartCount_; }
  const std::shared_ptr<rt::Sprite>& lineSprite() const { return lineMC; }

 protected:
  void inputReset() override;

 private:
  using Mirrors = std::array<std::array<std::shared_ptr<rt::DisplayObjectContainer>, SIDE_LINE_MAX + 1>, VERTICAL_LINE_MAX + 1>;

  void mirrorTouchCheckDown(rt::Point p);
  void mirrorTouchCheckUp(rt::Point p);
  void changeMirrorStat(int row, int col);
  void rotateMirrors();
  void drawLine();
  // Draws one line from its start; true when it ends on its own heart.
  bool runLine(bool gold, Cells* path);
  rt::Point markerPoint(int row, int col) const;

  Mirrors mirrorsG{}, mirrorsS{};
  std::array<std::array<std::shared_ptr<rt::DisplayObjectContainer>, SIDE_LINE_MAX + 1>, VERTICAL_LINE_MAX + 1> markers{};
  std::array<std::array<int, SIDE_LINE_MAX + 1>, VERTICAL_LINE_MAX + 1> mirrorStats{};
  std::shared_ptr<rt::DisplayObjectContainer> lineContainer;
  std::shared_ptr<rt::Sprite> lineMC;
  Cell pressed_{0, 0};
  Cells goldPath_, silverPath_;
  int heartCount_ = 0;
  bool opened_ = false;
};
