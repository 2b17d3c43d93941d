#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "screens/pop/BasePop.h"

class HAKO_BASE;

// The dialog in which the stage's puzzle box is worked: it builds the box once, steps it while it is
// up, offers the complete button once the box has opened and reports the clear, the back, an item
// picked up in the box and an item drop that opens the box.
class HakoPop : public BasePop {
 public:
  static constexpr std::string_view SYMBOL = "HakoPop";
  static constexpr int BUTTON_COMP = 1;

  explicit HakoPop(std::string_view symbol = SYMBOL);

  void remove() override;
  void play_loop() override;
  void openEnd() override;
  void hakoInit(const std::string& stageTag);
  void popOpen();
  bool isHitTestItem(int itemNo, double x, double y);
  void isMoveItem(int itemNo, double x, double y);
  void isDownItem(int itemNo, double x, double y);
  void isUpItem(int itemNo, double x, double y);
  void callHakoOpen();

  int notifyParentClear = 0;
  int notifyParentHakoClose = 0;
  int notifyParentItemGetFlg = 0;
  int notifyParentItemUseHakoOpen = 0;

  const std::shared_ptr<HAKO_BASE>& box() const { return hakoMC; }

 private:
  std::shared_ptr<rt::MovieClip> sizeDummyMC;
  std::shared_ptr<rt::MovieClip> compButton;
  std::shared_ptr<HAKO_BASE> hakoMC;
};
