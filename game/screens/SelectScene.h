#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/life.h"
#include "platform/display/movie_clip.h"
#include "platform/text/text_field.h"
#include "screens/BaseScene.h"

class AdFailurePop;
class ClearBox;
class PageSkiper;
class ReviewPop;
class StageBox;
class StorySkipPop;

// The stage-select screen: four stage panels a page, page arrows, a page-number button that opens
// the page jump, and on the last page the all-clear panel. It plays the pending clear effects of
// the page shown, then its pending unlock effects (each panel commits its state as its effect
// starts), starts a tapped new or released stage, offers the replay choice for a cleared one, and
// asks once for a store review at 10 and at 50 cleared stages.
class SelectScene : public BaseScene {
 public:
  static constexpr std::string_view SYMBOL = "SelectScene";
  static constexpr int BUTTON_LEFT = 1;
  static constexpr int BUTTON_RIGHT = 2;
  static constexpr int BUTTON_PAGE_NO = 3;
  static constexpr int PANELS = 4;

  explicit SelectScene(std::string_view symbol = SYMBOL);
  ~SelectScene() override;

  void _start() override;
  void play_loop() override;
  void _remove() override;
  void _delete() override;

  // Inspection.
  int pageNo() const { return _pageNo; }
  int pageMax() const { return _pageMax; }
  int lastClearEffectIntervalCnt() const { return lastClearEffectIntervalCnt_; }
  const std::shared_ptr<StageBox>& stageBox(int i) const { return stageBoxs[static_cast<size_t>(i)]; }
  const std::shared_ptr<ReviewPop>& reviewPopup() const { return reviewPop; }

 private:
  void onLeft() { buttonFlg = BUTTON_LEFT; }
  void onRight() { buttonFlg = BUTTON_RIGHT; }
  void onPageNo() { buttonFlg = BUTTON_PAGE_NO; }
  void stageLoop();
  void popLoop();
  void stageTapChancel();
  void changePage(int movePageNo);
  void prefixDispPage();
  void checkButtonDisp();
  // The arrows hidden and the page button closed while an effect or the all-clear panel plays.
  void hideButtons();
  void gotoStageCheck(int stageNo);
  void adCallBackAfter(const std::string& result);
  // toScene of the play scene; the scene does nothing more in this frame.
  void toGameScene();
  void playSE(const std::string& id);

  int buttonFlg = 0;
  int stageMax = 0;
  int _pageNo = 1;
  int pageMin = 1;
  int _pageMax = 1;
  int buttonDispCheckFlg = 0;
  int clearAnimFlg = 0;
  int lastClearEffectIntervalCnt_ = 0;
  bool leaving_ = false;
  std::array<std::shared_ptr<StageBox>, PANELS + 1> stageBoxs;  // slot 0 stays empty
  std::shared_ptr<ReviewPop> reviewPop;
  std::shared_ptr<rt::MovieClip> titleLogoMC;
  std::shared_ptr<PageSkiper> pageSkiper;
  std::shared_ptr<ClearBox> clearBoxMC;
  std::shared_ptr<rt::MovieClip> leftButton;
  std::shared_ptr<rt::MovieClip> rightButton;
  std::shared_ptr<rt::MovieClip> pageNoButton;
  std::shared_ptr<rt::TextField> pageNoTxt;
  std::shared_ptr<StorySkipPop> storySkipPop;
  std::shared_ptr<AdFailurePop> adFailurePop;
  std::vector<rt::LifeToken> buttons_;
};
