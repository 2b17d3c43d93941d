#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "hako/HakoTouchBox.h"

// Stage 3's charger box: sixteen tiles in a 4 by 4 grid, each turning 90 degrees clockwise at a
// tap and carrying pieces of a blue and a green line. Blue must run from the left of row 4 to the
// right of row 1, green from the left of row 1 to the right of row 4; a lamp shows each complete
// line, and both open the box.
class HAKO_BATTERY : public HakoTouchBox {
 public:
  HAKO_BATTERY();
  explicit HAKO_BATTERY(std::string_view symbol);

  void checkPrearrangedItems() override;
  bool play_loop() override;
  void remove() override;

  static constexpr int PANEL_MAX = 16;
  static constexpr int PANEL_LINE_MAX = 4;
  static constexpr int PANEL_ROTATION_MIN = 1;
  static constexpr int PANEL_ROTATION_MAX = 4;
  static constexpr double MOVE_ROTATION = 90;
  static constexpr int LINE_PORT_MAX = 8;
  static constexpr int LINE_BLUE = 1;
  static constexpr int LINE_GREEN = 2;

  using Ports = std::array<int, LINE_PORT_MAX + 1>;
  static constexpr std::array<int, PANEL_MAX + 1> panelInitialStats{0, 3, 3, 1, 4, 1, 3, 3, 4, 4, 2, 4, 4, 1, 2, 4, 1};
  static const std::array<Ports, PANEL_MAX + 1> panelInitialLines;

  int panelStat(int n) const { return panelStats[n]; }
  // Sets tile n's state as a tap would leave it, without a sound or the line test.
  void setPanelStat(int n, int stat);
  // The tiles a line of the colour passes, from its entry; complete tells whether it reaches its exit.
  std::vector<int> trace(int color, bool* complete) const;

 protected:
  void inputReset() override;

 private:
  void panelTouchCheck(rt::Point p);
  void portConvert(int n);
  void inputAnserCheck();
  bool portContinuationCheck(int color, int panel, int port, std::vector<int>* passed) const;

  std::array<std::shared_ptr<rt::DisplayObjectContainer>, PANEL_MAX + 1> panels{};
  std::array<rt::BitmapPtr, PANEL_MAX + 1> panelBmps{};
  std::shared_ptr<rt::DisplayObjectContainer> ansBlue, ansGreen;
  std::array<int, PANEL_MAX + 1> panelStats{};
  std::array<Ports, PANEL_MAX + 1> panelPortConversions{};
};
