#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "hako/BoxPanels.h"
#include "hako/HakoTouchBox.h"

// Stage 36's recipe box: three questions, one after the other, each answered with three sub-dials
// (1 ハート, 2 星, 3 丸, 4 四角) stepped by three select buttons and confirmed with OK. A solved
// question lights its lamp and shows the next; the third opens the box.
class HAKO_CHOCO : public HakoTouchBox {
 public:
  HAKO_CHOCO();
  explicit HAKO_CHOCO(std::string_view symbol);

  void checkPrearrangedItems() override;
  bool play_loop() override;
  void remove() override;

  static constexpr int BUTTON_MAX = 3;
  static constexpr int QUESTION_MAX = 3;
  static constexpr int BUTTON_OK = 1;

  using Row = std::array<int, BUTTON_MAX + 1>;
  static constexpr std::array<Row, QUESTION_MAX + 1> ansInputs{{{}, {0, 3, 1, 3}, {0, 3, 3, 3}, {0, 1, 4, 3}}};
  static constexpr std::array<Row, QUESTION_MAX + 1> ans2Inputs{{{}, {0, 3, 1, 3}, {0, 3, 3, 3}, {0, 4, 1, 3}}};

  int question() const { return nowQuestion; }
  // The values of sub-dials 1 to 3 of question q's panel.
  Row dials(int q) const;

 protected:
  void inputReset() override;

 private:
  void answerCheck();
  bool matches(const Row& row) const;
  void solve();
  void switchingQuestion();
  void buttonsCommon();

  std::array<std::shared_ptr<rt::MovieClip>, BUTTON_MAX + 1> selectButtons{};
  std::shared_ptr<rt::MovieClip> okButton;
  std::array<std::shared_ptr<rt::DisplayObjectContainer>, QUESTION_MAX + 1> questions{}, ansLamps{};
  std::array<std::shared_ptr<ChocoPanelMC>, QUESTION_MAX + 1> panels{};
  int nowQuestion = 1;
};
