#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "hako/HakoOrderBox.h"

// Stage 48's box: three blue and five red buttons in zoom view 1, each lit by its press, which lays
// its band on top of the stack in mc_obiContainer (drawn above the bands pressed before it). Once
// all eight bands lie there, the colours from the bottom red, blue, red, red, blue, red, blue, red
// open the box; any other stack stays lit until the reset button.
class HAKO_HATE : public HakoOrderBox {
 public:
  HAKO_HATE();
  explicit HAKO_HATE(std::string_view symbol);

  void checkPrearrangedItems() override;
  bool play_loop() override;
  void remove() override;

  // The colours of the stack from the bottom, COLOR_BLUE or COLOR_RED, 0 where a band is not pressed.
  std::vector<int> layers() const;

  static constexpr int BUTTON_BLUE_MAX = 3;
  static constexpr int BUTTON_RED_MAX = 5;
  static constexpr int LAYER_MAX = BUTTON_BLUE_MAX + BUTTON_RED_MAX;
  static constexpr int COLOR_BLUE = 1;
  static constexpr int COLOR_RED = 2;

 protected:
  void inputReset() override;

 private:
  using Part = std::shared_ptr<rt::DisplayObjectContainer>;

  void press(double stageX, double stageY);
  void pressButton(const Part& button, const Part& band, int& pushFlg);
  void layerCheck();
  // The band's place among the eight in the container, 0 at the bottom.
  int rankOf(const Part& band) const;
  int pressedCount() const;

  // The bands stand this far apart in the zoom view, the first pressed lowest.
  static constexpr double BAND_PITCH = 25;

  static constexpr std::array<int, LAYER_MAX> ansLayers{2, 1, 2, 2, 1, 2, 1, 2};

  std::array<Part, BUTTON_BLUE_MAX + 1> blueButtons{};
  std::array<Part, BUTTON_RED_MAX + 1> redButtons{};
  std::array<Part, BUTTON_BLUE_MAX + 1> blueBands{};
  std::array<Part, BUTTON_RED_MAX + 1> redBands{};
  Part obiContainer;
  std::array<int, BUTTON_BLUE_MAX + 1> bluePushFlgs{};
  std::array<int, BUTTON_RED_MAX + 1> redPushFlgs{};
  std::array<int, LAYER_MAX> ansCheckLayers{};
};
