#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "screens/pop/BasePop.h"

class MyScroll;
namespace rt {
class TextField;
}

// The conversation log of the finished stage over the result dialog, in a scroller. Code shows it
// at once; its close button hides it at once and raises notifyParentAdActivate, so that the result
// dialog shows its rectangle ad again.
class ResultLogPop : public BasePop {
 public:
  static constexpr std::string_view SYMBOL = "ResultLogPop";

  explicit ResultLogPop(std::string_view symbol = SYMBOL);
  ~ResultLogPop() override;

  void pushPassedLog(const std::string& markup);
  void popOpen();
  void play_loop() override;
  void remove() override;

  // Inspection.
  MyScroll* scroller() const { return logScroller.get(); }

 private:
  std::shared_ptr<rt::MovieClip> containerMC, barMC, circleMC;
  std::shared_ptr<rt::DisplayObject> maskMC;
  std::shared_ptr<rt::TextField> logTxt;
  std::unique_ptr<MyScroll> logScroller;
};
