#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "anim/AnimHelperManager.h"
#include "platform/core/life.h"
#include "stage/HakoBase.h"

// Stage 2's box, the umbrella case: three picture strips in zoom view 1, each slid one face left or
// right by its arrow buttons, open when all three show face 1. A strip's picture holds the faces
// 3, 1, 2, 3, 1 at offsets -200 to 600, so the jump of 600 pixels at a wrap is never seen.
class HAKO_UMBRELLA : public HAKO_BASE {
 public:
  HAKO_UMBRELLA();
  explicit HAKO_UMBRELLA(std::string_view symbol);

  void checkPrearrangedItems() override;
  bool play_loop() override;
  void remove() override;

  static constexpr int DIAL_MAX = 3;
  static constexpr int DIAL_PANEL_MAX = 3;
  static constexpr int MOVE_LENGTH = 200;

 protected:
  void inputReset() override;
  void startOpenSe() override;

 private:
  template <class T>
  using Table = std::array<T, DIAL_MAX + 1>;

  void dialRightMove(int n);
  void dialLeftMove(int n);
  void slide(int n, double jump, double by);
  void inputAnserCheck();
  bool isMoving(int n) const;

  static constexpr Table<int> dialInitialStats{0, 3, 1, 2};
  static constexpr Table<int> dialAnsers{0, 1, 1, 1};

  Table<int> dialStats{};
  Table<std::shared_ptr<rt::DisplayObjectContainer>> dials{};
  Table<std::shared_ptr<rt::DisplayObjectContainer>> rightButtons{};
  Table<std::shared_ptr<rt::DisplayObjectContainer>> leftButtons{};
  Table<std::unique_ptr<AnimHelperManager>> dialMoveHelpers{};
  int buttonRightFlg = 0;
  int buttonLeftFlg = 0;
  std::vector<rt::LifeToken> buttons_;  // the arrows' registrations, dropped by remove
};
