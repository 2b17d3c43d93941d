#pragma once

#include <string_view>

#include "hako/HakoDialBox.h"

// Stage 29's engine box: four digits 0 to 9 under hidden tap areas in zoom view 1. A press steps
// every digit whose tap area holds the point ("SE_LIGHT_UP" each); once a press has stepped one,
// every release runs the answer test. The star counts of the four constellations in the small
// window (zoom view 2, where the reset button stays hidden), 5, 4, 7, 9, open it.
class HAKO_UFO : public HakoDialBox {
 public:
  HAKO_UFO();
  explicit HAKO_UFO(std::string_view symbol);

  bool play_loop() override;
  void remove() override;

 protected:
  bool wireDials(const Part& zoom) override;
  void boxSettings() override;

 private:
  static constexpr int KAKUDAI_HINT = 2;
  std::vector<Part> hitAreas;  // 1 to 4; slot 0 empty
  bool pressed_ = false;       // a press has stepped a digit
};
