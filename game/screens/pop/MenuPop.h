#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "anim/AnimHelperManager.h"
#include "platform/core/geom.h"
#include "screens/pop/BasePop.h"

class BaseSoundSlider;
class LineAtPop;
class SharePop;

// The play scene's menu: five panels (stage select, messenger invitation, recommended apps, share and
// the settings with the two volume sliders and three text-speed buttons) slide in from the right over
// a dimming background and out again on the close button. It moves in code, never by its timeline.
// Input is dropped while the panels move; slider touches are also held while one of its own share or
// invitation dialogs shows. Every opening stores the text speed again and reports it to the owner
// through notifyParentChangeWriteSpeed.
class MenuPop : public BasePop {
 public:
  static constexpr std::string_view SYMBOL = "MenuPop";
  static constexpr double MOVE_LENGTH = 517;
  static constexpr int ANIM_NONE = 0;
  static constexpr int ANIM_FADE_IN = 1;
  static constexpr int ANIM_FADE_OUT = 2;
  static constexpr int BUTTON_STAGE_SELECT = 1;
  static constexpr int BUTTON_LINE_AT = 2;
  static constexpr int BUTTON_OSUSUME = 3;
  static constexpr int BUTTON_SHARE = 4;
  static constexpr int BUTTON_SLOW_SPEED = 5;
  static constexpr int BUTTON_NORMAL_SPEED = 6;
  static constexpr int BUTTON_FASTEST_SPEED = 7;
  static constexpr int TOUCH_DOWN = 1;
  static constexpr int TOUCH_UP = 2;
  static constexpr int TOUCH_OUT = 3;
  static constexpr int TOUCH_MOVE = 4;

  explicit MenuPop(std::string_view symbol = SYMBOL);
  ~MenuPop() override;

  void popOpen();
  void openEnd() override;
  void play_loop() override;
  void remove() override;

  int notifyParentChangeWriteSpeed = 0;

  int animStat() const { return animStat_; }
  // The child dialogs, empty until first used.
  const std::shared_ptr<LineAtPop>& lineAtDialog() const { return lineAtPop; }
  const std::shared_ptr<SharePop>& shareDialog() const { return sharePop; }

 private:
  struct Panel {
    std::shared_ptr<rt::MovieClip> clip;
    AnimHelperManager anim;
    rt::Point iniPos;
    double delaySeconds = 0;
  };

  void latchTouch(int code, const rt::Event& e);
  // Each panel eases to its place, or MOVE_LENGTH right of it, after its delay.
  void slidePanels(bool in);
  void stepPanels();
  bool panelsMove() const;
  // Steps the child dialogs; true while one of them shows.
  bool popLoop();
  void changedWriteSpeed(int speed);

  int animStat_ = ANIM_NONE;
  int soundTouchFlg = 0;
  std::optional<rt::Event> soundTouchMouseEvent;
  // Stage select, messenger, recommended, share, settings: in the order of their delays.
  std::array<Panel, 5> panels_;
  std::shared_ptr<rt::MovieClip> settingMC;
  std::shared_ptr<BaseSoundSlider> soundBgmSlider;
  std::shared_ptr<BaseSoundSlider> soundSeSlider;
  std::shared_ptr<rt::MovieClip> slowSpeedButton, normalSpeedButton, fastestSpeedButton;
  std::shared_ptr<rt::MovieClip> stageSelectButton, lineAtButton, osusumeButton, shareButton;
  std::array<std::shared_ptr<rt::MovieClip>, 4> writeSpeedButtons;
  std::shared_ptr<LineAtPop> lineAtPop;
  std::shared_ptr<SharePop> sharePop;
  std::vector<rt::LifeToken> touches_;
};
