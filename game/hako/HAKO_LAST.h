#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "anim/AnimHelperManager.h"
#include "hako/HakoOrderBox.h"

// Stage 50's box: the small key (item 1) dropped on it goes into its lock, and two buttons in zoom
// view 1 turn the key 26 degrees to the left or right and back. Seven turns alternating left and
// right open it; a turn the same way as the last one starts the count again.
class HAKO_LAST : public HakoOrderBox {
 public:
  HAKO_LAST();
  explicit HAKO_LAST(std::string_view symbol);

  void checkPrearrangedItems() override;
  bool play_loop() override;
  void remove() override;
  bool isHitTestItem(int itemNo, double posX, double posY) override;

  int continueCount() const { return continueInputNum; }

  static constexpr int BUTTON_LEFT = 1;
  static constexpr int BUTTON_RIGHT = 2;
  static constexpr int INPUT_MAX = 7;
  static constexpr double MOVE_ROTATION = 26;
  static constexpr int ITEM_KEY = 1;
  static constexpr int HAKO_ITEM = 2;
  static constexpr int ANIM_ROTATION_NONE = 0;
  static constexpr int ANIM_ROTATION_LEFT = 1;
  static constexpr int ANIM_ROTATION_RIGHT = 2;
  static constexpr int ANIM_ROTATION_RETURN = 3;

 protected:
  void inputReset() override;

 private:
  static constexpr double kTurnSeconds = 0.2;

  void useKeyVisible();
  void turn(int button);
  void ansCheck();

  std::array<std::shared_ptr<rt::DisplayObjectContainer>, 3> buttons{};
  std::shared_ptr<rt::DisplayObjectContainer> keyMC;
  std::unique_ptr<AnimHelperManager> animHelper;
  int buttonFlg = 0;
  int continueInputNum = 0;
  int prevButtonNo = 0;
  int animStat = ANIM_ROTATION_NONE;
};
