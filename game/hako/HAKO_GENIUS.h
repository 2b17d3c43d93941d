#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "anim/AnimHelperManager.h"
#include "hako/HakoTouchBox.h"

// Stage 11's paint box: five tools in zoom view 1, each raised one step of 80 pixels by a tap on
// its column, through the heights 0 to 4 and back to 0, easing there. The box opens when the last
// tool to arrive completes the heights 4, 2, 4, 3, 1.
class HAKO_GENIUS : public HakoTouchBox {
 public:
  HAKO_GENIUS();
  explicit HAKO_GENIUS(std::string_view symbol);

  void checkPrearrangedItems() override;
  bool play_loop() override;
  void remove() override;

  int height(int tool) const { return toolStats[tool]; }
  double homeY() const { return toolDefaultPosY; }

  static constexpr int TOOL_MAX = 5;
  static constexpr int TOOL_HEIGHT_MIN = 0;
  static constexpr int TOOL_HEIGHT_MAX = 4;
  static constexpr double MOVE_LENGTH = 80;
  static constexpr std::array<int, TOOL_MAX + 1> toolAnsers{0, 4, 2, 4, 3, 1};

 protected:
  void inputReset() override;

 private:
  static constexpr double kEasing = 0.5;

  void tap(rt::Point p);
  void inputAnserCheck();

  std::array<std::shared_ptr<rt::DisplayObjectContainer>, TOOL_MAX + 1> tools{};
  std::array<std::shared_ptr<rt::DisplayObjectContainer>, TOOL_MAX + 1> toolHitAreas{};
  std::array<std::unique_ptr<AnimHelperManager>, TOOL_MAX + 1> toolAnimHelper{};
  std::array<int, TOOL_MAX + 1> toolStats{};
  double toolDefaultPosY = 0;
  bool opened_ = false;
};
