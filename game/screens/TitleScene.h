#pragma once

#include <memory>
#include <vector>

#include "platform/core/life.h"
#include "platform/display/movie_clip.h"
#include "screens/BaseScene.h"

class LineAtPop;
class SharePop;

// The first scene of every run: the title art over the normal background, or over the end background
// once the last stage is done, with the start, privacy, share, messenger and recommended-apps buttons
// (and a test switch for the video ads that stays hidden). Start leads into the tutorial until it is
// cleared and to the stage select afterwards. Taps only latch a code; they are dropped while an own
// promotion or the still interstitial covers the title, and after the start code.
class TitleScene : public BaseScene {
 public:
  static constexpr int SCENE_STAT_END = 0;
  static constexpr int SCENE_STAT_TAIKI = 1;
  static constexpr int SCENE_STAT_JISHA_TAIKI = 2;
  static constexpr int BUTTON_START = 1;
  static constexpr int BUTTON_PRAIVACY = 2;
  static constexpr int BUTTON_SHARE = 3;
  static constexpr int BUTTON_LINEAT = 4;
  static constexpr int BUTTON_OSUSUME = 5;
  static constexpr int BUTTON_TEST_AD = 6;

  TitleScene();
  ~TitleScene() override;

  void _start() override;
  void play_loop() override;
  void _delete() override;

  void onStart(rt::Event&) { buttonFlg = BUTTON_START; }
  void onPraivacy(rt::Event&) { buttonFlg = BUTTON_PRAIVACY; }
  void onShare(rt::Event&) { buttonFlg = BUTTON_SHARE; }
  void onOsirase(rt::Event&) { buttonFlg = BUTTON_LINEAT; }
  void onOsusume(rt::Event&) { buttonFlg = BUTTON_OSUSUME; }
  void onTestAd(rt::Event&) { buttonFlg = BUTTON_TEST_AD; }

  int sceneStat() const { return sceneStat_; }

 private:
  void popLoop();
  // A press-shrink button (0.9) whose tap runs the handler; sound: none for the standard click.
  void bindButton(const std::shared_ptr<rt::MovieClip>& button, void (TitleScene::*handler)(rt::Event&),
                  const char* sound = nullptr);
  // testMode of Pro from the stored switch, shown on the test button.
  void readTestMode();

  int buttonFlg = 0;
  int sceneStat_ = SCENE_STAT_END;
  std::shared_ptr<rt::MovieClip> titleLogoMC, haikeiMC, haikeiLastMC, mirteLastMC;
  std::shared_ptr<rt::MovieClip> startButton, privacyButton, shareButton, lineAtButton, osusumeButton, testAdButton;
  std::shared_ptr<LineAtPop> lineAtPop;
  std::shared_ptr<SharePop> sharePop;
  std::vector<rt::LifeToken> buttons_;
};
