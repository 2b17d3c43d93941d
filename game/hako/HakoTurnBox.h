#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hako/HakoTapBox.h"

// The shared body of the boxes of turning pieces in zoom view 1 (DESTROY, HAND, LOST): a tap on
// zoom view 1 turns one piece by a step; at the end of every turn the answer is tested, and every
// piece standing still on its answer opens the box. Each step the pieces turn first, then the
// latched tap is tested; once the box opens, the step takes no more input.
template <class Piece>
class HakoTurnBox : public HakoTapBox {
 public:
  bool play_loop() override;
  void checkPrearrangedItems() override;
  void remove() override;

  // The pieces' steps, piece 1 first (-1 for an absent piece).
  std::vector<int> pieceSteps() const;
  // Some piece is turning.
  bool isMove() const;

 protected:
  struct Pieces {
    int count;
    std::vector<std::vector<int>> answers;  // each piece 1 first; any table may match
    std::vector<std::string> openSe;        // started in one step, in this order
    bool byHitArea;                         // `mc_panelHitArea<n>` takes the tap, turning or not
  };
  HakoTurnBox(std::string_view symbol, Pieces pieces);

  void inputReset() override;
  void startOpenSe() override;

  std::vector<std::shared_ptr<Piece>> panels;  // 1 to the count; slot 0 empty
  std::vector<Part> hitAreas;                  // 1 to the count when byHitArea

 private:
  void tapTest(double stageX, double stageY);
  void answerTest();

  const Pieces pieces_;
  bool opening_ = false;
};
