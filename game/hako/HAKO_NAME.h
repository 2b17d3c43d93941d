#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hako/HakoPressBox.h"

// Stage 49's tool box: four switches 一 to 四 in zoom view 1, pressed ("SE_SWITCH_ON") and released
// ("SE_SWITCH_OFF"). The wooden tag lying on the box (item 1, 札) reads 一 三 二 四 一 四; the release
// after the sixth press tests the six, and right opens the box. Presses past the sixth count for
// nothing until the reset; sliding off a switch keeps its press.
class HAKO_NAME : public HakoPressBox {
 public:
  HAKO_NAME();
  explicit HAKO_NAME(std::string_view symbol);

  bool play_loop() override;
  void remove() override;

  int presses() const { return inputNum; }
  std::vector<std::string> switchLabels() const;

 protected:
  bool wireDials(const Part& zoom) override;
  void inputReset() override;
  bool answerTest() const override;

 private:
  static constexpr int BUTTON_MAX = 4;
  static constexpr int INPUT_MAX = 6;
  static constexpr int BUTTON_CANCEL = 1;
  static constexpr int ITEM_TAG = 1;

  void press(int n);
  void release();
  void showSwitches(const char* label);

  std::array<std::shared_ptr<rt::MovieClip>, BUTTON_MAX + 1> buttons{};  // 1 to 4
  std::array<int, INPUT_MAX + 1> inputButtons{};                       // the first six presses
  int inputNum = 0;  // presses since the reset; counts on past six
};
