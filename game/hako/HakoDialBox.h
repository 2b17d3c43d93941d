#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hako/DialPanels.h"
#include "hako/HakoTapBox.h"

// The shared body of the dial boxes: a row of dials in zoom view 1, each stepped by a tap and
// compared with the answer after every change; all matching opens the box. A tap on zoom view 1
// latches its point, which picks the first dial (lowest number) whose stage bounds hold it; a box
// with its own tap areas latches the dial number instead. Every latch is taken at the start of the
// step and dropped once the opening has begun.
class HakoDialBox : public HakoTapBox {
 public:
  bool play_loop() override;
  void checkPrearrangedItems() override;
  void remove() override;

  // The dial numbers shown, dial 1 first (0 for an absent dial).
  std::vector<int> dialNumbers() const;

 protected:
  struct Dials {
    int count;
    std::string name;                    // the dials' name in zoom view 1, + number
    std::vector<int> answer;             // dial 1 first
    std::string tapSe;
    std::vector<std::string> openSe;     // started in one step, in this order
  };
  HakoDialBox(std::string_view symbol, Dials dials);

  void inputReset() override;
  void startOpenSe() override;

  // Looks the dials up and wires the input; false leaves the box inert. The default wires a tap on
  // zoom view 1.
  virtual bool wireDials(const Part& zoom);
  // Settings of the box, after the dials are found.
  virtual void boxSettings() {}
  // All dials show their answer: the default opens the box.
  virtual void answerMatched() { hakoOpen(); }

  // Steps dial n with the tap sound, then runs the answer test.
  void tapDial(int n);
  // Steps dial n with the tap sound (none when the box has none); false when nothing stepped.
  bool stepDial(int n);
  // The answer test; on a match the box opens and takes no more input.
  void checkAnswer();
  // Every present dial shows its answer.
  virtual bool answerTest() const;
  bool opening() const { return opening_; }

  const Dials dials_;
  std::vector<std::shared_ptr<BasePanelMC>> panels;  // 1 to the count; slot 0 empty
  int buttonPanelFlg = 0;                             // the dial number a keyed tap area latched

 private:
  int dialAt(double stageX, double stageY) const;

  bool opening_ = false;
};
