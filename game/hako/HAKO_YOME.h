#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "hako/HakoPressBox.h"
#include "hako/OrderParts.h"

// Stage 12's test box: a tap on the start clip plays the order on the sample heart, one colour
// every half second and a frame ("SE_LIGHT_UP" each), 2, 1, 3, 1, 3, 2; the player then taps the
// three hearts in that order, each counted at its release on the heart. A wrong heart plays
// "SE_SUMAHO_CHANCEL" and starts over; the sixth right one opens the box.
class HAKO_YOME : public HakoPressBox {
 public:
  HAKO_YOME();
  explicit HAKO_YOME(std::string_view symbol);

  bool play_loop() override;
  void hakoOpen(int hakoFrame = HAKO_CLEAR) override;
  void remove() override;

  bool demonstrating() const { return animStat == ANIM_HINT; }
  int rightTaps() const { return animStat == ANIM_HINT ? 0 : ansCnt; }

 protected:
  bool wireDials(const Part& zoom) override;
  void inputReset() override;
  bool answerTest() const override;

 private:
  static constexpr int HEART_MAX = 3;
  static constexpr int ANS_MAX = 6;
  static constexpr int ANIM_END = 0;
  static constexpr int ANIM_HINT = 1;

  void demonstrationStep();
  void release(rt::Point point);
  bool holds(const std::shared_ptr<rt::DisplayObject>& part, rt::Point point) const;

  std::array<std::shared_ptr<YomeHeartMC>, HEART_MAX + 1> hearts{};
  std::shared_ptr<YomeHeartMC> sample;
  std::shared_ptr<rt::DisplayObject> tapStart;
  int animStat = ANIM_END;
  int animCnt = 0;
  int ansCnt = 0;
  int tapMcVisibled = 1;
  int touchHeartNo = 0;
};
