#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "input/MyClickManager.h"
#include "platform/core/life.h"
#include "platform/display/sprite.h"

// The invisible full-size hit rectangle that a registration lays into a button as its topmost child.
class ButtonHitArea : public rt::Sprite {};

// Turns clips into press-shrink buttons on top of the click registry: a full-size hit rectangle, a
// shrink while pressed, the callback on a release over the button, then the click sound; a press
// within 100 ms of the last accepted one (or of the registration) is refused. Buttons are held
// weakly; a button that ceases to exist leaves the tables with it.
//
// A registration returns a token that the button's owner keeps: when it goes, the button is forgotten
// as by removeEventListenerSingle, unless the button was registered again since (the newer token is
// in charge then). The removal operations work as before, whatever the tokens.
class ButtonManager {
 public:
  static constexpr int NO_KEY = 99999;
  static constexpr double TAP_GUARD_MS = 100;

  explicit ButtonManager(MyClickManager& clicks);
  ~ButtonManager();
  ButtonManager(const ButtonManager&) = delete;
  ButtonManager& operator=(const ButtonManager&) = delete;

  using Target = std::shared_ptr<rt::DisplayObjectContainer>;

  // Origin at the centre.
  [[nodiscard]] rt::LifeToken addEventListenerDownUp(const Target& targetMC, TouchCallback callBackFunction,
                                                     double changeScale = 1, int setKey = NO_KEY);
  // Origin at the bottom centre.
  [[nodiscard]] rt::LifeToken addEventListenerDownStandard(const Target& targetMC, TouchCallback callBackFunction,
                                                           double changeScale = 1, int setKey = NO_KEY);
  // Origin at the top centre.
  [[nodiscard]] rt::LifeToken addEventListenerUpStandard(const Target& targetMC, TouchCallback callBackFunction,
                                                         double changeScale = 1, int setKey = NO_KEY);
  // Origin at the right middle.
  [[nodiscard]] rt::LifeToken addEventListenerRightStandard(const Target& targetMC, TouchCallback callBackFunction,
                                                            double changeScale = 1, int setKey = NO_KEY);
  // Origin at the left middle.
  [[nodiscard]] rt::LifeToken addEventListenerLeftStandard(const Target& targetMC, TouchCallback callBackFunction,
                                                           double changeScale = 1, int setKey = NO_KEY);

  // None: the standard sound; the empty name: silent.
  void changeSoundEfect(const Target& targetMC, std::optional<std::string> seStr = std::nullopt);
  void setOtherReduction(const Target& targetMC, const rt::DisplayObjectPtr& reductionMC);
  void removeEventListenerAll();
  void removeEventListenerSingle(const Target& targetMC);
  void setStandardSeStr(const std::string& str) { standardSeStr_ = str; }
  double getTimeSa(const Target& targetMC);

  // Inspection.
  bool isRegistered(const rt::DisplayObject* targetMC);
  std::shared_ptr<ButtonHitArea> hitAreaOf(const rt::DisplayObject* targetMC);
  std::optional<std::string> soundOf(const rt::DisplayObject* targetMC);
  int size();

 private:
  struct Entry {
    std::weak_ptr<rt::DisplayObjectContainer> button;
    rt::DisplayObjectContainer* raw = nullptr;
    std::shared_ptr<ButtonHitArea> hitArea;
    TouchCallback function;
    double effectScale = 1;
    double stdScaleX = 1, stdScaleY = 1;
    std::string sound;
    double downTime = 0;
    double downTimeSa = 0;
    double oldTapTime = 0;
    int oldTapChancelFlg = 0;
    std::weak_ptr<rt::DisplayObject> otherReduction;
    rt::LifeToken press, leave;  // the button's registrations with the click registry
    rt::LifeToken::Watch owner;  // the token of the latest registration, kept by the button's owner
  };

  rt::LifeToken regist(const Target& targetMC, TouchCallback fn, double changeScale, int setKey, double cornerX,
                       double cornerY);
  Entry* find(const rt::DisplayObject* targetMC);
  void purge();
  void forget(const Target& button);
  void restoreScale(Entry& en);
  // The press on the button ends: its scale comes back, unless the tap guard cancelled the press,
  // which only clears the mark. Null when cancelled or when the button was forgotten.
  Entry* endPress(const Target& b);
  void onDown(const std::weak_ptr<rt::DisplayObjectContainer>& b);
  void onUp(const std::weak_ptr<rt::DisplayObjectContainer>& b, rt::Event& e);
  void onOut(const std::weak_ptr<rt::DisplayObjectContainer>& b);

  MyClickManager& clicks_;
  std::vector<Entry> entries_;
  std::string standardSeStr_ = "SE_BUTTON";
  rt::LifeToken life_;  // the owners' tokens reach the tables only while the manager exists
};
