#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "hako/BoxPanels.h"
#include "hako/HakoTouchBox.h"

// Stage 25's box of the four brothers: twelve pieces, three of each of four colours, in five tubes
// of three slots. A tap on a tube lifts its top piece, a tap on another tube with room drops it
// there; tubes 1 to 4 holding green, blue, red and yellow open the box.
class HAKO_BROTHER : public HakoTouchBox {
 public:
  HAKO_BROTHER();
  explicit HAKO_BROTHER(std::string_view symbol);

  void checkPrearrangedItems() override;
  bool play_loop() override;
  void remove() override;

  // Five tubes (the system headers take the name LINE_MAX for a macro).
  static constexpr int LINE_NUM_MAX = 5;
  static constexpr int LINE_STOCK_MAX = 3;
  static constexpr int PIECE_GREEN = 1;
  static constexpr int PIECE_BLUE = 2;
  static constexpr int PIECE_RED = 3;
  static constexpr int PIECE_YELLOW = 4;

  using Tube = std::array<int, LINE_STOCK_MAX + 1>;
  static constexpr std::array<Tube, LINE_NUM_MAX + 1> initialPlacements{
      {{}, {0, 1, 3, 2}, {0, 2, 1, 4}, {0, 3, 4, 2}, {0, 4, 3, 1}, {0, 0, 0, 0}}};

  // The colour in slot s of tube t, 0 when empty.
  int colour(int t, int s) const { return pieces[t][s] ? pieces[t][s]->dispPanelNo() : 0; }
  int heldTube() const { return touchLine; }

 protected:
  void inputReset() override;

 private:
  void tap(rt::Point p);
  void dropHold();
  void anserCheck();

  std::array<std::array<std::shared_ptr<BrotherPieceMC>, LINE_STOCK_MAX + 1>, LINE_NUM_MAX + 1> pieces{};
  std::shared_ptr<rt::DisplayObjectContainer> selectMC;
  int touchLine = 0;
  int catchPieceNo = 0;
};
