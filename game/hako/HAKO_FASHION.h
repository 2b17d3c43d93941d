#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "hako/HakoOrderBox.h"
#include "hako/OrderPanels.h"

// Stage 9's knitting box: two spins, 白 (1, left) and 紺 (2, right), in zoom view 1; each press
// knits its colour as the next stripe from the bottom (panel 1). The release of the eighth press
// tests the stripes: right opens the box; wrong leaves them up for `fps` steps, taking no input,
// then unravels them without a sound.
class HAKO_FASHION : public HakoPressOrderBox {
 public:
  HAKO_FASHION();
  explicit HAKO_FASHION(std::string_view symbol);

  void remove() override;

  static constexpr int SPIN_MAX = 2;
  static constexpr int INPUT_MAX = 8;
  static constexpr int ANIM_NONE = 0;
  static constexpr int ANIM_RESET = 1;

 protected:
  void findParts(const Part& zoom) override;
  bool waitStep() override;
  void pressed(int b) override;
  void released() override;
  void inputReset() override;

 private:
  void inputAnserCheck();

  std::vector<std::shared_ptr<FashionPanelMC>> panels;  // 1 to INPUT_MAX; any may be absent
  int inputFlg = 0;
  int animStat = ANIM_NONE;
  int animCnt = 0;
};
