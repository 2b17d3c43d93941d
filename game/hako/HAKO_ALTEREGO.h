#pragma once

#include <memory>
#include <string_view>

#include "hako/HakoDialBox.h"

// Stage 46's mirror box: eight dials (1 to 10) tapped in zoom view 1 and the status lamp `mc_stat`
// ("CLOSE" until the answer, "OPEN" on it); zoom view 2 shows the window of mirrored numbers, read
// from the right: 1, 5, 9, 3, 7, 3, 4, 6. The reset button stays hidden in zoom view 2.
class HAKO_ALTEREGO : public HakoDialBox {
 public:
  HAKO_ALTEREGO();
  explicit HAKO_ALTEREGO(std::string_view symbol);

  void remove() override;

  static constexpr int KAKUDAI_HINT = 2;

 protected:
  bool wireDials(const Part& zoom) override;
  void boxSettings() override;
  void inputReset() override;
  void answerMatched() override;

 private:
  std::shared_ptr<rt::MovieClip> statMC;
};
