#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "hako/HakoOrderBox.h"
#include "hako/OrderPanels.h"

// Stage 28's fan-club box: a ♡ button (1, left) and a ☆ button (2, right) in zoom view 1; each
// press shows its mark on the next of eight panels. The eighth release tests the calls: right opens
// the box, wrong empties the panels at once.
class HAKO_IDOL : public HakoPressOrderBox {
 public:
  HAKO_IDOL();
  explicit HAKO_IDOL(std::string_view symbol);

  void remove() override;

  static constexpr int BUTTON_MAX = 2;
  static constexpr int INPUT_MAX = 8;

 protected:
  void findParts(const Part& zoom) override;
  void pressed(int b) override;
  void released() override;
  void inputReset() override;
  void startOpenSe() override;

 private:
  std::vector<std::shared_ptr<IdolPanel>> panels;  // 1 to INPUT_MAX
};
