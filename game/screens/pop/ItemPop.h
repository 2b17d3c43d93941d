#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "save/Tables.h"
#include "screens/pop/BasePop.h"

class AnimHelperManager;
class ITEM_BASE;
namespace rt {
class TextField;
}

// One item of the stage up close: its picture falls 60 pixels into place, its name stands on the
// name plate (the only close control, shown once the picture has landed), and a NEW mark greets the
// first look at an item in this play of the stage. Pictures are built by name on the first look and
// kept, in the state the player left them, until the dialog goes.
//
// An opening request while the dialog is up switches it to the later item: once shown, the later
// picture falls again and the plate comes back when it lands.
class ItemPop : public BasePop {
 public:
  static constexpr std::string_view SYMBOL = "ItemPop";
  static constexpr double MOVE_LENGTH = 60;
  static constexpr int ANIM_END = 0;
  static constexpr int ANIM_FALL = 1;

  explicit ItemPop(std::string_view symbol = SYMBOL);
  ~ItemPop() override;

  void addCloseButton(const std::shared_ptr<rt::MovieClip>& control, TouchCallback handler, double shrink) override;
  void remove() override;
  void play_loop() override;
  void openEnd() override;
  void popOpen(const std::string& stageTag, int itemNo);

  int notifyParentClose = 0;

  // Inspection.
  const std::shared_ptr<ITEM_BASE>& picture(int itemNo) const;
  int animation() const { return animStat; }

 private:
  // The open end's part after the base: the picture of the item falls, or the plate shows at once.
  void startFall();
  void hidePictures();

  int animStat = ANIM_END;
  int newDispFlg = 0;
  int dispItemNo = 0;
  std::shared_ptr<ITEM_BASE> itemAddDummyMC;
  std::shared_ptr<rt::MovieClip> newMC;
  std::shared_ptr<rt::MovieClip> nameMC;
  std::shared_ptr<rt::TextField> nameTxt;
  double defaultPosY = 0;
  std::unique_ptr<AnimHelperManager> animHelper;
  std::array<std::shared_ptr<ITEM_BASE>, Tables::ITEM_TYPE_MAX + 1> items;
};
