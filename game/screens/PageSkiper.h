#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/life.h"
#include "platform/display/movie_clip.h"
#include "platform/text/text_field.h"
#include "screens/PanelSlide.h"

class AnimHelperManager;
class GameContext;
class MyScrollX;

// One page's card of the page jump: the page number in two digits, the current page's look
// (`mc_select`, not tappable) or the others' (`mc_notSelect`).
class StageCard : public rt::MovieClip {
 public:
  static constexpr std::string_view SYMBOL = "StageCard";

  explicit StageCard(std::string_view symbol = SYMBOL);

  int pageNo() const { return _pageNo; }
  void pageNo(int no);
  void changeSelected();
  void changeNotSelected();
  void remove();

 private:
  GameContext* main;
  int _pageNo = 0;
  std::shared_ptr<rt::MovieClip> selectMC;
  std::shared_ptr<rt::MovieClip> notSelectMC;
  std::shared_ptr<rt::TextField> pageNoTxt;
};

// The page jump of the select screen: a panel rises from below over a dimmed screen with one card
// per page in a strip that can be dragged; a tap on a card picks its page (not while the strip
// still moves from a drag), a tap on the back area closes the panel. The owner reads the picked
// page, turns to it and closes the panel.
class PageSkiper : public rt::MovieClip {
 public:
  static constexpr std::string_view SYMBOL = "PageSkiper";
  static constexpr int STAT_STOP = 0;
  static constexpr int STAT_OPEN = 1;
  static constexpr int STAT_BUTTON_DELAY = 2;
  static constexpr int STAT_CLOSE = 3;
  static constexpr int BUTTON_CLOSE = 100;
  static constexpr double MOVE_LENGTH = 400;

  explicit PageSkiper(std::string_view symbol = SYMBOL);
  ~PageSkiper() override;

  // Builds the cards, once.
  void cardInit(int pageMax);
  void open(int pageNo);
  void close();
  void play_loop();
  int notifyParentSkipPage() const { return _notifyParentSkipPage; }
  void resetParentNotifiSkipPage() { _notifyParentSkipPage = 0; }
  int animStat() const { return _animStat; }
  const std::vector<std::shared_ptr<StageCard>>& stageCards() const { return stageCards_; }
  MyScrollX* cardScroller() const { return cardScroller_.get(); }
  void remove();

 private:
  void openEndCallBack();
  void closeEndCallBack();

  GameContext* main;
  int _animStat = STAT_STOP;
  int buttonFlg = 0;
  int _notifyParentSkipPage = 0;
  double areaDisplayInPosY = 0;
  double areaDisplayOutPosY = 0;
  std::unique_ptr<AnimHelperManager> areaAnimHelper;
  std::unique_ptr<MyScrollX> cardScroller_;
  std::vector<std::shared_ptr<StageCard>> stageCards_;  // slot 0 stays empty
  std::shared_ptr<rt::MovieClip> containerAreaMC;
  std::shared_ptr<rt::MovieClip> backAreaMC;
  std::shared_ptr<rt::MovieClip> haikeiMC;
  std::shared_ptr<rt::MovieClip> cardContainerMC;
  std::shared_ptr<rt::MovieClip> cardContainerMaskMC;
  std::vector<rt::LifeToken> taps_;
  rt::LifeToken life_;
};

// The all-clear panel of the last page: it slides out to the left and back with the page, and is
// shown on the last page once the last stage is cleared (its visibility changes only out of sight).
class ClearBox : public rt::MovieClip {
 public:
  static constexpr std::string_view SYMBOL = "ClearBox";
  static constexpr double MOVE_LENGTH = 320;
  static constexpr int ANIM_STOP = PanelSlide::ANIM_STOP;
  static constexpr int ANIM_DISPLAY_OUT = PanelSlide::ANIM_DISPLAY_OUT;
  static constexpr int ANIM_DISPLAY_IN_DELAY = PanelSlide::ANIM_DISPLAY_IN_DELAY;
  static constexpr int ANIM_DISPLAY_IN = PanelSlide::ANIM_DISPLAY_IN;

  explicit ClearBox(std::string_view symbol = SYMBOL);
  ~ClearBox() override;

  void initClearBox(int pageMax);
  void changePageNo(int changeNo);
  void play_loop();
  int animStat() const { return _animStat; }
  int getMoverPlaying() const;
  // True once: on the last page, when the last stage has just been cleared while the panel was
  // hidden; the panel then slides out, is shown out of sight and slides in.
  bool dispCheck();
  int dispFlg() const { return dispFlg_; }
  void remove();

 private:
  void displayOutCallBack();
  bool lastStageCleared() const;

  GameContext* main;
  int _pageNo = 0;
  int _pageMax = 0;
  int _animStat = ANIM_STOP;
  int dispFlg_ = 0;
  PanelSlide slide_{_animStat};
};
