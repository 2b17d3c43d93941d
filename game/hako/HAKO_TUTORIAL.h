#pragma once

#include <memory>
#include <string_view>

#include "stage/HakoBase.h"

// Stage 1's box. It has no puzzle, zoom view or buttons of its own: the key (item 1) dropped on its
// drop target, over the drawn keyhole, opens it, the dialog running the base's opening. While the
// tutorial is unfinished two guides teach the use of an item: one from the start until the key is
// used, one while the player holds an item taken from the item slot.
class HAKO_TUTORIAL : public HAKO_BASE {
 public:
  HAKO_TUTORIAL();
  explicit HAKO_TUTORIAL(std::string_view symbol);

  void checkPrearrangedItems() override;
  void remove() override;
  bool isHitTestItem(int itemNo, double posX, double posY) override;
  void isDownItem(int itemNo, double posX, double posY) override;
  void isUpItem(int itemNo, double posX, double posY) override;

  static constexpr int ITEM_KEY = 1;

 protected:
  void gimicReset() override;

 private:
  // 1 when the box was built while the tutorial was unfinished; never cleared.
  int isTutorialFlg = 0;
  std::shared_ptr<rt::DisplayObjectContainer> itemUseMC;
  std::shared_ptr<rt::DisplayObjectContainer> itemExpansionMC;
};
