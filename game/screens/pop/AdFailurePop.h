#pragma once

#include <string_view>

#include "screens/pop/BasePop.h"

// The notice that a rewarded video brought nothing. Its body is a two-frame message clip: frame 1
// (mc_failure) says no video could be had, frame 2 (mc_noStock) that it was closed before its end.
// Opened again while up, it stays up and shows the later message.
class AdFailurePop : public BasePop {
 public:
  static constexpr std::string_view SYMBOL = "AdFailurePop";
  static constexpr int TYPE_NO_STOCK = 1;
  static constexpr int TYPE_FAILURE = 2;

  explicit AdFailurePop(std::string_view symbol = SYMBOL);

  void play_loop() override;
  // No video ready, or it failed.
  void popOpenNoStock() { open(TYPE_NO_STOCK); }
  // The video was closed before its end.
  void popOpenFailure() { open(TYPE_FAILURE); }

 private:
  void open(int type);
};
