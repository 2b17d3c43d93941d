#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "anim/AnimHelperManager.h"
#include "hako/HakoTapBox.h"

// Stage 44's crystal box: four turntables in zoom view 1, each turned 45 degrees in 0.5 s by a
// press on its button, which hides while its table turns. Every table back at 0 degrees, the
// star's marked tip straight up, opens the box. A press acts; the release is taken and ignored.
class HAKO_CRYSTAL : public HakoTapBox {
 public:
  HAKO_CRYSTAL();
  explicit HAKO_CRYSTAL(std::string_view symbol);

  void checkPrearrangedItems() override;
  bool play_loop() override;
  void remove() override;

  static constexpr int TURN_TABLE_MAX = 4;
  static constexpr int ROTATION_ANGLE = 45;
  static constexpr int ROTATION_MAX = 7;

  // The tables' steps, table 1 first.
  std::array<int, TURN_TABLE_MAX> tableSteps() const;
  // Some table is turning.
  bool isMove() const;

 protected:
  void inputReset() override;

 private:
  template <class T>
  using Table = std::array<T, TURN_TABLE_MAX + 1>;

  void pressTest(double stageX, double stageY);
  void hakoOpenCheck();
  bool isTurning(int n) const;

  static constexpr Table<int> turnTableInitialRotations{0, 4, 2, 4, 7};

  Table<int> turnTableRotations{};
  Table<Part> turnTables{};
  Table<Part> turnTableButtons{};
  Table<std::unique_ptr<AnimHelperManager>> turnTableAnimHelpers{};
  bool wired_ = false;
  bool opening_ = false;
};
