#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "hako/HakoLines.h"
#include "hako/HakoViewBox.h"
#include "platform/display/sprite.h"

// Stage 33's magic circle: ten dots joined by twenty faint edges, to be drawn in one stroke. Each
// tap on a dot draws the edge from the current dot to it; every edge drawn once opens the box.
class HAKO_MAGIC : public HakoViewBox {
 public:
  HAKO_MAGIC();
  explicit HAKO_MAGIC(std::string_view symbol);

  void checkPrearrangedItems() override;
  bool play_loop() override;
  void remove() override;

  static constexpr int BUTTON_MAX = 10;
  static constexpr HakoLineStyle LINE{8, 0xA2EBFF};

  int currentDot() const { return lastTapButtonNo; }
  int edgesDrawn() const;
  const rt::Graphics* drawing() const { return layer ? &layer->graphics : nullptr; }

 protected:
  void inputReset() override;
  void startOpenSe() override;

 private:
  static int edgeIndex(int a, int b);
  bool drawn(int a, int b) const { return buttonTaps[edgeIndex(a, b)] != 0; }
  void touchCheck(rt::Point p);
  bool allDrawn() const;

  static const std::array<std::vector<int>, BUTTON_MAX + 1> lineDrawLimits;
  const int tapCheckLength;
  std::vector<int> buttonTaps;
  std::array<Part, BUTTON_MAX + 1> dotButtons{}, dotSelects{};
  Part dotPush, drawArea;
  std::shared_ptr<rt::Shape> layer;
  int lastTapButtonNo = 0;
};
