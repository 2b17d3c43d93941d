#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hako/HakoDialBox.h"

// A panel box stepped by its own buttons in zoom view 1: rows of buttons keyed 1 to the row's
// count, button i of row r stepping panel r x count + i. A press shows the button's "PUSH" frame
// with the press sound, the release puts every button back to "COMMON", steps the panel and runs
// the answer test; sliding off a pressed button cancels it. Latches are acted on one a step, in
// the order cancel, then each row's press and release; the others of that step are dropped.
class HakoKeyedBox : public HakoDialBox {
 public:
  bool play_loop() override;
  void remove() override;

  // The frame label each button of row r (from 0) shows, button 1 first; empty for an absent one.
  std::vector<std::string> buttonLabels(int row) const;

 protected:
  struct Row {
    std::string name;  // the buttons' name in zoom view 1, + number
    std::vector<std::shared_ptr<rt::MovieClip>> buttons;  // 1 to the count; slot 0 empty
    int pressFlg = 0, releaseFlg = 0;
  };
  // `panelNames` name the panel groups in zoom view 1, one a row, each of `count` panels.
  HakoKeyedBox(std::string_view symbol, Dials dials, std::vector<std::string> panelNames, std::vector<std::string> buttonNames);

  // Finds every panel and button; a missing one is named once and leaves the box inert.
  bool wireDials(const Part& zoom) override;
  void inputReset() override;
  void showButtons(std::string_view label);

  static constexpr int BUTTON_CANCEL = 1;
  static constexpr int kMaxRows = 2;
  int touchFlg2 = 0;  // the slide-off latch: BUTTON_CANCEL
  std::vector<Row> rows;

 private:
  int rowCount() const { return int(rows.size()); }
  int perRow() const { return rows.empty() ? 0 : dials_.count / rowCount(); }
  std::vector<std::string> panelNames_;
};
