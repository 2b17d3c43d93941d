#pragma once

#include <memory>
#include <string_view>

#include "screens/pop/BasePop.h"

// The messenger invitation: its add button opens the maker's friend page in the system browser, as
// often as it is tapped; the dialog stays open until its close button.
class LineAtPop : public BasePop {
 public:
  static constexpr std::string_view SYMBOL = "LineAtPop";
  static constexpr int BUTTON_ADD = 1;

  explicit LineAtPop(std::string_view symbol = SYMBOL);

  void popOpen();
  void play_loop() override;
  void remove() override;
  void onAdd(rt::Event&) { buttonFlg = BUTTON_ADD; }

 private:
  std::shared_ptr<rt::MovieClip> addButton;
};
