#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "hako/HakoDialBox.h"
#include "hako/OrderParts.h"

// Stage 5's box: sixteen covers, each over a number (38 down to 0). A tap closes an open cover
// ("SE_PUSH_SUGU") when its number is below the last one closed, else every cover opens again,
// silently. The box opens when the sixteenth cover has finished closing: only falling order gets
// there.
class HAKO_YOUNG : public HakoDialBox {
 public:
  HAKO_YOUNG();
  explicit HAKO_YOUNG(std::string_view symbol);

  bool play_loop() override;
  void remove() override;

  static int coverNumber(int n);
  int lastClosed() const { return touchedCoverNumber; }

 protected:
  bool wireDials(const Part& zoom) override;
  void inputReset() override;
  bool answerTest() const override;

 private:
  static constexpr int PANEL_MAX = 16;

  std::array<std::shared_ptr<YoungCoverAnim>, PANEL_MAX + 1> covers{};
  int touchedCoverNumber = 100;
};
