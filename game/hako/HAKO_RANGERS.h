#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hako/HakoPressBox.h"

// Stage 20's phone: keys 0 to 9 and the call key 10 ("SE_PHONE_BUTTON" at each press), five lights.
// Three digits and the call key make a code; the call key's release tests it: right lights the
// next light ("SE_COMMAND_SUCCESS"), wrong plays "SE_INCORRECT" and the code starts again. The
// contact list in zoom view 2 gives the five codes in order, 881, 241, 680, 968, 839; the fifth
// opens the box. Solved codes stay solved over a reset.
class HAKO_RANGERS : public HakoPressBox {
 public:
  HAKO_RANGERS();
  explicit HAKO_RANGERS(std::string_view symbol);

  bool play_loop() override;
  void remove() override;

  int solvedCodes() const { return codeInputStep; }
  std::vector<std::string> keyLabels() const;

 protected:
  bool wireDials(const Part& zoom) override;
  void inputReset() override;
  bool answerTest() const override;

 private:
  static constexpr int BUTTON_MAX = 10;
  static constexpr int INPUT_MAX = 4;
  static constexpr int CODE_MAX = 5;

  void press(int b);
  void release(int b);
  void showKeys(const char* label);

  std::array<std::shared_ptr<rt::MovieClip>, BUTTON_MAX + 1> buttons{};  // keys 0 to 10
  std::array<std::shared_ptr<rt::DisplayObject>, CODE_MAX + 1> lights{};  // 1 to 5
  int codeInputStep = 0;
  int inputNum = 0;
  int isInputCorrect = 1;
};
