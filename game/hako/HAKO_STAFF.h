#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "hako/HakoPressBox.h"
#include "hako/OrderParts.h"

// Stage 41's rota box: ten cards in zoom view 1, five people (1 サトウ, 6 イトウ, 7 タナカ, 8 ヤマダ,
// 10 スズキ) and five jobs (2 コーヒー, 3 ケーキ, 4 そうじ, 5 レジ, 9 配達). A press taps the first shown
// card under the point away ("SE_LIGHT_UP"); person then job makes a pair, and the pairs go in the
// day's order: (1, 5), (10, 2), (7, 3), (8, 4), (6, 9). The release after a pair's second right tap
// solves it ("SE_PUSH_DOWN", its picture fills the numbered slot); the fifth opens the box. A wrong
// tap spoils the attempt, silently, until the reset; solved pairs stay solved.
class HAKO_STAFF : public HakoPressBox {
 public:
  HAKO_STAFF();
  explicit HAKO_STAFF(std::string_view symbol);

  bool play_loop() override;
  void remove() override;

  int pairsSolved() const { return currectNum - 1; }
  bool matching() const { return isMatching; }

 protected:
  bool wireDials(const Part& zoom) override;
  void inputReset() override;
  bool answerTest() const override;

 private:
  static constexpr int BUTTON_MAX = 10;
  static constexpr int CURRECT_MAX = 5;

  void press(double stageX, double stageY);
  void release();

  std::array<std::shared_ptr<StaffButtonPanelMC>, BUTTON_MAX + 1> buttons{};  // 1 to 10
  std::array<std::shared_ptr<StaffCurrectPanelMC>, CURRECT_MAX + 1> currects{};  // 1 to 5
  int currectNum = 1;        // the pair being worked on; 6 once all are solved
  int currectIdiomsNum = 0;  // taps in the current attempt
  bool isMatching = true;
};
