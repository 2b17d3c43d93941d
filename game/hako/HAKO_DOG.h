#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "hako/HakoOrderBox.h"

// Stage 34's treat box: three trick buttons (お手, おすわり, ふせ) and nine lamps in zoom view 1.
// Every release tests the presses so far: each right press lights its lamp, a wrong one puts every
// lamp out; the ninth right press opens the box.
class HAKO_DOG : public HakoPressOrderBox {
 public:
  HAKO_DOG();
  explicit HAKO_DOG(std::string_view symbol);

  void remove() override;

  static constexpr int BUTTON_MAX = 3;
  static constexpr int INPUT_MAX = 9;

 protected:
  void findParts(const Part& zoom) override;
  void pressed(int b) override;
  void released() override;
  void inputReset() override;

 private:
  std::vector<std::shared_ptr<rt::DisplayObjectContainer>> lamps;  // 1 to INPUT_MAX; lit while shown
};
