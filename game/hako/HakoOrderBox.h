#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hako/HakoTapBox.h"
#include "platform/core/life.h"

// The shared body of the boxes opened by an order of presses: their parts looked up in zoom view 1
// (a required one that is missing is named by one log line and leaves the box inert), and the keyed
// press and release of a button, where sliding off the button counts as its release.
class HakoOrderBox : public HakoTapBox {
 protected:
  explicit HakoOrderBox(std::string_view symbol);

  // A part the box cannot do without: absent, it is named once and the box takes no input.
  template <class T>
  std::shared_ptr<T> need(const Part& in, const std::string& name) {
    auto found = in ? in->requireChild<T>(name) : nullptr;
    if (!found) inert_ = true;
    return found;
  }
  // True when the box has what it needs to take input: the closed picture, zoom view 1 and every
  // part asked for by `need`.
  bool wired() const { return closeMC && kakudaiMovieClips[KAKUDAI_INPUT] && !inert_; }

  // The button's press stores `key` in touchDownFlg, its release (or the finger sliding off it) in
  // touchUpFlg; its children take no touches.
  void latchPressRelease(const Part& button, int key);
  void playSE(const std::string& id) const;
  void stopSE(const std::string& id) const;

 private:
  bool inert_ = false;
};

// A box opened by a sequence of presses on a few buttons in zoom view 1 (frames "PUSH" and
// "COMMON"), each press recorded. A press handled in a step drops the release latched with it, so the
// button stays on "PUSH" until the next release; a press while the record is full changes nothing.
class HakoPressOrderBox : public HakoOrderBox {
 public:
  void checkPrearrangedItems() override;
  bool play_loop() override;
  void remove() override;

  // The buttons of the presses recorded, the first first.
  std::vector<int> record() const;

 protected:
  struct Presses {
    std::string buttonName;  // in zoom view 1, + number from 1
    int buttons;
    int inputMax;
    std::vector<int> answer;  // press 1 first
  };
  HakoPressOrderBox(std::string_view symbol, Presses presses);

  // The box's own parts in zoom view 1, looked up before the buttons are wired.
  virtual void findParts(const Part&) {}
  // Runs right after the base step; true drops the input latched for this step.
  virtual bool waitStep() { return false; }
  // Press inputNum, of button b, has just been recorded.
  virtual void pressed(int b) = 0;
  // A release, with every button back on "COMMON".
  virtual void released() = 0;
  void inputReset() override;
  void buttonsCommon();
  // The first recorded press that differs from the answer, 0 when none does.
  int firstWrong() const;

  const Presses presses_;
  std::vector<std::shared_ptr<rt::MovieClip>> buttons;  // 1 to the count; slot 0 empty
  int inputNum = 0;
  std::vector<int> inputNos;  // the button of press i, 1 to inputMax

 private:
  void press(int b);
};
