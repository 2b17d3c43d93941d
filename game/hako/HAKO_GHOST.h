#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "hako/HakoOrderBox.h"

// Stage 8's lacquer box: six buttons under covers painted with the things of her last evening
// (1 手鏡, 2 紅, 3 櫛, 4 簪, 5 手ぬぐい, 6 提灯). A tap takes a cover off; once all six are off, the
// order 5, 3, 1, 2, 4, 6 opens the box, any other leaves them off for `fps` steps, taking no input,
// before they come back. Zoom view 2 is the scroll of that evening, without the reset button.
class HAKO_GHOST : public HakoOrderBox {
 public:
  HAKO_GHOST();
  explicit HAKO_GHOST(std::string_view symbol);

  void checkPrearrangedItems() override;
  bool play_loop() override;
  void remove() override;

  // The buttons in the order they were uncovered.
  std::vector<int> record() const;

  static constexpr int BUTTON_MAX = 6;
  static constexpr int KAKUDAI_PANEL = 2;
  static constexpr int COVER_DISP = 0;
  static constexpr int COVER_HIDE = 1;
  static constexpr int ANIM_NONE = 0;
  static constexpr int ANIM_RESET = 1;

 protected:
  void inputReset() override;

 private:
  template <class T>
  using Table = std::array<T, BUTTON_MAX + 1>;

  void tap(double stageX, double stageY);
  void inputAnserCheck();

  static constexpr Table<int> inputAnsers{0, 5, 3, 1, 2, 4, 6};

  Table<std::shared_ptr<rt::DisplayObjectContainer>> covers{};
  Table<std::shared_ptr<rt::DisplayObjectContainer>> hitAreas{};
  Table<int> coverStats{};
  Table<int> inputOrders{};
  int inputNum = 0;
  int animStat = ANIM_NONE;
  int animCnt = 0;
};
