#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "hako/HakoViewBox.h"

// Stage 35's time-clock box: five meters in zoom view 1, left to right ever faster. Holding a
// meter's button swings its needle to and fro between -130 and 130 degrees; each release tests
// all five tips against their hidden target zones, lights each meter's ○ or × lamp, and opens the
// box when every tip lies in its zone.
class HAKO_TIME : public HakoViewBox {
 public:
  HAKO_TIME();
  explicit HAKO_TIME(std::string_view symbol);

  void checkPrearrangedItems() override;
  bool play_loop() override;
  void remove() override;

  static constexpr int METER_MAX = 5;
  static constexpr double ROTATION_MIN = -130;
  static constexpr double ROTATION_MAX = 130;
  static constexpr int DIRECTION_RIGHT_ROTATION = 1;
  static constexpr int DIRECTION_LEFT_ROTATION = 2;
  static constexpr std::array<double, METER_MAX + 1> rotationSpeeds{0, 5, 10, 20, 30, 50};

  double needleRotation(int m) const { return needleRotations[m]; }
  int heldMeter() const { return moveMeterNo; }

 protected:
  void inputReset() override;
  void startOpenSe() override;

 private:
  template <class T>
  using Table = std::array<T, METER_MAX + 1>;

  void meterMove(int m);
  void touchCheckDown(rt::Point p);
  void touchCheckUp();
  bool meterCheck(int m);

  Table<Part> buttons{}, greenLamps{}, redLamps{}, needles{}, needleAreas{};
  Table<double> needleRotations{};
  Table<int> needleDirections{};
  int moveMeterNo = 0;
  int needleHeight = 0;
};
