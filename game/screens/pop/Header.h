#pragma once

#include <memory>
#include <string_view>

#include "platform/display/movie_clip.h"

class AnimHelperManager;
class GameContext;
namespace rt {
class TextField;
}

// The play screen's top bar: stage number and title. At a stage's start it waits hidden, then
// slides in from the left with the door sound. Stepped by the scene; play_loop is true while it
// waits or slides.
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

  int animation() const { return animStat; }

 private:
  GameContext* main;
  int animStat = ANIM_END;
  int animDelayCnt = 0;
  int doorSoundSkipFlg = 0;
  double homeX = 0;
  double homeY = 0;
  std::unique_ptr<AnimHelperManager> animHelper;
  std::shared_ptr<rt::TextField> stageTxt;
};
