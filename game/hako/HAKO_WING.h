#pragma once

#include <string_view>

#include "hako/HakoPressBox.h"
#include "hako/OrderParts.h"

// Stage 38's flight box: ten pictures in zoom view 1 (1 スズメ, 2 ペンギン, 3 チョウ on three panels,
// 4 ツバメ, 5 ダチョウ, 6 トンボ, 7 コウモリ, 8 ハト). A press taps away every shown picture under the
// point ("SE_PUSH_DOWN" each); the sky picture of zoom view 2 (where the reset button stays hidden)
// gives the order 1, 3, 4, 8, 6, 7, 3, 3, and the release after the eighth right tap opens it. A
// wrong tap spoils the attempt, silently, until the reset.
class HAKO_WING : public HakoPressBox {
 public:
  HAKO_WING();
  explicit HAKO_WING(std::string_view symbol);

  bool play_loop() override;
  int tapped() const { return inputNum; }
  bool matching() const { return inputAnsCheckFlg == 1; }

 protected:
  bool wireDials(const Part& zoom) override;
  void boxSettings() override;
  void inputReset() override;
  bool answerTest() const override;

 private:
  static constexpr int PANEL_MAX = 10;
  static constexpr int ANS_MAX = 8;
  static constexpr int KAKUDAI_HINT = 2;

  int inputNum = 0;
  int inputAnsCheckFlg = 1;
  int buttonDownFlg = 0;
};
