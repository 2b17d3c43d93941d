#pragma once

#include <memory>
#include <string_view>

#include "platform/core/event.h"
#include "platform/display/movie_clip.h"

class AnimHelperManager;
class GameContext;
namespace rt {
class TextField;
}

// The play screen's top bar: the stage number in two digits, an ideographic space and the stage's
// title. At a stage's start it waits hidden off the left edge for one and a half seconds of steps,
// then slides in to its home with the door sound (skipped once after doorSoundSkip). On a taller
// screen it sits higher by the layout's vertical correction. Stepped by the scene; play_loop is true
// while the header waits or slides.
class Header : public rt::MovieClip {
 public:
  static constexpr std::string_view SYMBOL = "Header";
  static constexpr int ANIM_END = 0;
  static constexpr int ANIM_SLIDE_DELAY = 1;
  static constexpr int ANIM_SLIDE_IN = 2;

  explicit Header(std::string_view symbol = SYMBOL);
  ~Header() override;

  bool play_loop();
  void remove();
  void setStageStartAnim();
  void stageStartAnimEnd();
  void changeStageData(int stageNo);
  void doorSoundSkip() { doorSoundSkipFlg = 1; }

  // Inspection.
  int animation() const { return animStat; }
  double homeX() const { return homeX_; }
  double homeY() const { return homeY_; }

 private:
  // Moves up by the layout's correction and takes the place as home.
  void takeHome();

  GameContext* main;
  int animStat = ANIM_END;
  int animDelayCnt = 0;
  int doorSoundSkipFlg = 0;
  std::unique_ptr<AnimHelperManager> animHelper;
  std::shared_ptr<rt::TextField> stageTxt;
  double homeX_ = 0;
  double homeY_ = 0;
  rt::ScopedConnection placed_;
};
