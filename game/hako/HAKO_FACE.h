#pragma once

#include <memory>
#include <string_view>

#include "hako/HakoDialBox.h"

// Stage 6's mirror box: four dials (1 to 9) tapped in zoom view 1, 9, 3, 7, 8 opens it. Its drawer
// (door 1) holds the flyer (item 1) until it is picked up. On the solve the cover over the mirror
// gives way to the cleared one and the drawer shuts before the opening.
class HAKO_FACE : public HakoDialBox {
 public:
  HAKO_FACE();
  explicit HAKO_FACE(std::string_view symbol);

  void remove() override;

  static constexpr int GIMIC_DRAWER = 1;
  static constexpr int ITEM_FLYER = 1;

 protected:
  void boxSettings() override;
  void answerMatched() override;
  void gimicOpen(int n) override;
  void gimicClose(int n) override;

 private:
  std::shared_ptr<rt::DisplayObjectContainer> coverMC;
  std::shared_ptr<rt::DisplayObjectContainer> coverClearMC;
};
