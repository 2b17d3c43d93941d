#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/core/life.h"
#include "screens/PanelSlide.h"
#include "platform/display/bitmap.h"
#include "platform/display/movie_clip.h"
#include "platform/text/text_field.h"

class GameContext;

// One stage panel of a select page: the stage's two-digit number, its title, its box picture (grey
// while locked, in colour once open) and a signboard (closed, open or cleared); on the last stage,
// while it is locked, a sign of the stages left before it opens. A page change slides it out
// sideways, gives it its new stage out of sight and slides it back in. It plays the unlock effect
// (release pending to released) and the clear effect (clear pending to cleared), committing the new
// state to the progress model as each starts, and reports a tap on the idle panel.
//
// The panel takes the current context when it is made and lets go of it in remove().
class StageBox : public rt::MovieClip {
 public:
  static constexpr std::string_view SYMBOL = "StageBox";
  static constexpr double MOVE_LENGTH = 320;
  static constexpr double BORAD_ANIM_SPEED = 0.15;
  static constexpr int BORAD_ANIM_DELAY_MAX = 10;
  static constexpr uint32_t SEAL_COLOR = 0xCFA972;

  static constexpr int ANIM_STOP = PanelSlide::ANIM_STOP;
  static constexpr int ANIM_DISPLAY_OUT = PanelSlide::ANIM_DISPLAY_OUT;
  static constexpr int ANIM_DISPLAY_IN_DELAY = PanelSlide::ANIM_DISPLAY_IN_DELAY;
  static constexpr int ANIM_DISPLAY_IN = PanelSlide::ANIM_DISPLAY_IN;
  static constexpr int ANIM_KAIHO_BOX = 4;
  static constexpr int ANIM_KAIHO_SIGNBOARD = 5;

  static constexpr int BORAD_ANIM_STOP = 0;
  static constexpr int BORAD_ANIM_DISAPPEAR = 1;
  static constexpr int BORAD_ANIM_DELAY = 2;
  static constexpr int BORAD_ANIM_APPEARANCE = 3;
  static constexpr int BORAD_ANIM_END_DELAY = 4;

  explicit StageBox(std::string_view symbol = SYMBOL);
  ~StageBox() override;

  // boxNo 1 to 4: panels 1 and 3 leave to the left, 2 and 4 to the right.
  void initStageBox(int boxNo);
  // Shows another stage: at once out of sight and sliding in on the first call, else after a
  // slide out. A running effect is cut short (its state is already committed).
  void changeStageNo(int changeNo);
  void play_loop();
  // Each true when it has just started its effect.
  bool clearCheck();
  bool kaihoCheck();
  int getMoverPlaying() const;
  int animStat() const { return _animStat; }
  int stageNo() const { return _stageNo; }
  int boradAnimStat() const { return boradAnimStat_; }
  double boradAnimCount() const { return boradAnimCnt; }
  void remove();

  int notifyParentStageOpenFlg = 0;

 private:
  void onTouch();
  void displayOutCallBack();
  void startFlip(const std::shared_ptr<rt::MovieClip>& before, const std::shared_ptr<rt::MovieClip>& after);
  void boradAnim();
  // The running effect ends where it stands: flip stopped, boards at full width, unlock clip
  // parked and hidden, box holder shown.
  void cutEffect();
  void showPicture(const rt::BitmapPtr& holder, rt::BitmapDataPtr picture);
  std::string pictureName() const;

  GameContext* main;
  int _stageNo = 0;
  int _animStat = ANIM_STOP;
  int touchFlg = 0;
  PanelSlide slide_{_animStat};
  int boradAnimStat_ = BORAD_ANIM_STOP;
  double boradAnimCnt = 0;
  std::shared_ptr<rt::MovieClip> kaihoAnimBeforeBoard;
  std::shared_ptr<rt::MovieClip> kaihoAnimAfterBoard;
  rt::BitmapPtr hakoBmp;
  rt::BitmapPtr kaihoAnimSurfaceBmp;
  rt::BitmapPtr kaihoAnimBackBmp;
  std::shared_ptr<rt::TextField> stageNoTxt;
  std::shared_ptr<rt::TextField> stageTitleTxt;
  std::shared_ptr<rt::MovieClip> stageBoardCloseMC;
  std::shared_ptr<rt::MovieClip> stageBoardOpenMC;
  std::shared_ptr<rt::MovieClip> stageBoardClearMC;
  std::shared_ptr<rt::MovieClip> hakoMC;
  std::shared_ptr<rt::MovieClip> kaihoAnim;
  std::shared_ptr<rt::MovieClip> kaihoAnimSurfaceMC;
  std::shared_ptr<rt::MovieClip> kaihoAnimBackMC;
  std::shared_ptr<rt::MovieClip> lastReleaseCntMC;
  std::shared_ptr<rt::TextField> releaseCntTxt;
  rt::LifeToken tap_;
  rt::LifeToken life_;
};
