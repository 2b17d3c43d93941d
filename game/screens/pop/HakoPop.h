#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "screens/pop/BasePop.h"

class AnimHelperManager;
class HAKO_BASE;

// The dialog in which the player works on the stage's puzzle box. It builds the box once, lets it
// fall 60 pixels into place at each opening, steps it while it is up and settled, hides the back
// button once the box starts to open and offers the complete button once it has opened. Reports to
// the owner: the clear, the back, an item picked up in the box, and whether the item just dropped
// opens the box. The idle interstitial is off while the dialog is up.
//
// A stage without a box class opens the dialog empty: back button only, every drop refused.
class HakoPop : public BasePop {
 public:
  static constexpr std::string_view SYMBOL = "HakoPop";
  static constexpr double MOVE_LENGTH = 60;
  static constexpr int ANIM_END = 0;
  static constexpr int ANIM_FALL = 1;
  static constexpr int BUTTON_COMP = 1;

  explicit HakoPop(std::string_view symbol = SYMBOL);
  ~HakoPop() override;

  void remove() override;
  void play_loop() override;
  void openEnd() override;
  // Builds the stage's box ("src.stage.hako.HAKO_" + tag) once; later calls keep the first box.
  void hakoInit(const std::string& stageTag);
  // Ignored while the dialog is up.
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

  // Inspection.
  const std::shared_ptr<HAKO_BASE>& box() const { return hakoMC; }
  int animation() const { return animStat; }

 private:
  void setHouchi(bool on);
  static void show(const std::shared_ptr<rt::MovieClip>& part, bool on);

  int animStat = ANIM_END;
  double defaultPosY = 0;
  std::unique_ptr<AnimHelperManager> animHelper;
  std::shared_ptr<rt::MovieClip> sizeDummyMC;
  std::shared_ptr<HAKO_BASE> hakoMC;
  std::shared_ptr<rt::MovieClip> compButton;
};
