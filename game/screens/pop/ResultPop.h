#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "screens/pop/BasePop.h"

class AnimHelperManager;
class LineAtPop;
class ResultLogPop;
class SharePop;

// The end of a stage: over the shop (after the main story) or the outside (after the after-story)
// it reveals its header, then the rectangle ad, then its buttons, a second apart, and then offers
// next stage, stage select, share, messenger invitation, the maker's apps and the stage's log. It
// never closes; a repeated opening while it is up is ignored. Taps in the reveal do nothing.
class ResultPop : public BasePop {
 public:
  static constexpr std::string_view SYMBOL = "ResultPop";
  static constexpr int BUTTON_SHARE = 1;
  static constexpr int BUTTON_LINE_AT = 2;
  static constexpr int BUTTON_OSUSUME = 3;
  static constexpr int BUTTON_LOG = 4;
  static constexpr int BUTTON_NEXT = 5;
  static constexpr int BUTTON_STAGE_SELECT = 6;
  static constexpr int ANIM_END = 0;
  static constexpr int ANIM_HEADER_MOVE = 1;
  static constexpr int ANIM_DELAY = 2;
  static constexpr int ANIM_AD_DISP = 3;
  static constexpr int ANIM_BUTTON_DISP = 4;
  static constexpr double MOVE_LENGTH = 200;
  static constexpr double NO_NEXT_LOG_X = 160;
  static constexpr double NO_NEXT_SELECT_X = 480;

  explicit ResultPop(std::string_view symbol = SYMBOL);
  ~ResultPop() override;

  void pushPassedLog(const std::string& markup);
  void popOpen(int stageNo, int resultTiming);
  void openEnd() override;
  void play_loop() override;
  void showRectan();
  void remove() override;

  int notifyParentStageNextFlg = 0;

  // Whether the result of the stage offers the next stage.
  bool nextStageShown(int stageNo) const;

  // Inspection.
  int animation() const { return animStat; }
  const std::shared_ptr<SharePop>& share() const { return sharePop; }
  const std::shared_ptr<LineAtPop>& lineAt() const { return lineAtPop; }
  const std::shared_ptr<ResultLogPop>& resultLog() const { return resultLogPop; }

 private:
  void delayStep();
  void stepChildren();
  void act(int code);
  template <class Pop>
  void stepChild(const std::shared_ptr<Pop>& pop);

  int animStat = ANIM_END;
  int oldAnimStat = ANIM_END;
  int animDelayCnt = 0;
  double headerDefoultY = 0;
  int currentStageNo = 0;
  std::shared_ptr<rt::DisplayObject> adDummyMC;
  std::shared_ptr<rt::MovieClip> headerMC, adWakuMC, shareButton, lineAtButton, osusumeButton, logButton,
      nextButton, stageSelectButton;
  std::unique_ptr<AnimHelperManager> headerAnimHelper;
  std::shared_ptr<LineAtPop> lineAtPop;
  std::shared_ptr<SharePop> sharePop;
  std::shared_ptr<ResultLogPop> resultLogPop;
};
