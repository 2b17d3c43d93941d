#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "hako/DialPanels.h"
#include "hako/HakoTouchBox.h"

// Stage 13's dress box: a grape-juice stain lies over the lid, in zoom view 1 and on the closed and
// the opened box alike (one pixel buffer shown by three bitmaps). Dragging the handkerchief (item
// 1) over it in the zoom view wipes it pixel by pixel, uncovering the digits beneath; four digit
// panels reading 1, 2, 4, 5 open the box, wiped or not.
class HAKO_DRESS : public HakoTouchBox {
 public:
  HAKO_DRESS();
  explicit HAKO_DRESS(std::string_view symbol);

  void checkPrearrangedItems() override;
  bool play_loop() override;
  void remove() override;
  void isDownItem(int itemNo, double posX, double posY) override;
  void isMoveItem(int itemNo, double posX, double posY) override;

  static constexpr int PANEL_MAX = 4;
  static constexpr int ITEM_HANDKERCHIEF = 1;
  static constexpr int MOVE_Y = 1;
  static constexpr int MOVE_X = 2;
  static constexpr double complementThreshold = 1;
  static constexpr std::array<int, PANEL_MAX + 1> panelAnsers{0, 1, 2, 4, 5};

  const rt::BitmapDataPtr& wipeBuffer() const { return stainBmd; }
  int panelNo(int n) const { return charPanels[n] ? charPanels[n]->dispPanelNo() : -1; }

 protected:
  void inputReset() override;

 private:
  // The stain holder emptied of its art, with a smoothed bitmap at its origin.
  rt::BitmapPtr holdStain(const Part& holder);
  rt::Point cornerOf(double posX, double posY) const;
  void stamp(rt::Point corner);
  void complement(rt::Point from, rt::Point to);
  void inputAnserCheck();

  std::array<std::shared_ptr<DressPanelMC>, PANEL_MAX + 1> charPanels{};
  std::array<std::shared_ptr<rt::DisplayObjectContainer>, PANEL_MAX + 1> panelHitAreas{};
  std::shared_ptr<rt::DisplayObjectContainer> stainMC;  // the zoom view's stain holder
  std::array<rt::BitmapPtr, 3> stainBmps{};             // zoom view, closed box, opened box
  rt::BitmapDataPtr stainBmd;                           // the wipe buffer, the box's own
  rt::BitmapDataPtr yubiBmd;                            // the wiper, from the cache
  rt::Point drawPoint{0, 0};
  rt::Point oldDrawPoint{0, 0};
  rt::Point complementDrawPoint{0, 0};
  int buttonPanelFlg = 0;
};
