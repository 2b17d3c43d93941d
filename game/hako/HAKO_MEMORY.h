#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "hako/HakoLines.h"
#include "hako/HakoViewBox.h"
#include "platform/display/sprite.h"

// Stage 47's town picture: ten points hidden on its places must be passed in one swipe in the
// order of the first date. The swipe draws its path; a release that does not solve the box turns
// the path orange-red.
class HAKO_MEMORY : public HakoViewBox {
 public:
  HAKO_MEMORY();
  explicit HAKO_MEMORY(std::string_view symbol);

  void checkPrearrangedItems() override;
  bool play_loop() override;
  void remove() override;

  static constexpr int POINT_MAX = 10;
  static constexpr double HIT_RADIUS = 40;
  static constexpr HakoLineStyle LINE{10, 0xC3FCFB};
  static constexpr HakoLineStyle LINE_FAILURE{10, 0xFF5F24};

  // The points recorded in the current swipe, the first first.
  std::vector<int> swiped() const;
  bool swipeLive() const { return touchDownFlg == 1; }
  const rt::Graphics* drawing() const { return layer ? &layer->graphics : nullptr; }

 protected:
  void inputReset() override;
  void startOpenSe() override;

 private:
  void pointTouchCheck();
  void lineDraw(const HakoLineStyle& style);
  bool clearCheck() const;

  static constexpr std::array<int, POINT_MAX> ansPoints{4, 2, 1, 5, 3, 6, 8, 7, 10, 9};
  std::array<Part, POINT_MAX + 1> points{};
  std::array<int, POINT_MAX + 1> swipePoints{};
  int swipedNum = 1;
  rt::Point localPoint{0, 0};  // touchPoint in zoom view 1's coordinates
  std::shared_ptr<rt::Shape> layer;
};
