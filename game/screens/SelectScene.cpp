/*
 * Drives the stage-select screen: it sets up the panels, buttons and popups, shows one page of
 * stages, and reacts to taps once a frame. Button handlers and popups leave flags that play_loop()
 * and its two halves read; stageLoop() lets slides, clear effects, unlock effects and the
 * all-clear panel finish in that order before it accepts a stage tap, and popLoop() handles page
 * jumps and replay choices. Page changes pass through prefixDispPage(), which gives the panels
 * their new stage numbers. Once leaving_ is set, the frame stops early, since the play scene has
 * been requested.
 */
#include "screens/SelectScene.h"

#include "frame/Main.h"
#include "frame/McInBmpDisposer.h"
#include "frame/SceneController.h"
#include "frame/Utilities.h"
#include "input/ButtonManager.h"
#include "input/MyClickManager.h"
#include "platform/library/class_registry.h"
#include "save/Pro.h"
#include "save/SaveDataManager.h"
#include "save/Tables.h"
#include "screens/PageSkiper.h"
#include "screens/StageBox.h"
#include "screens/pop/AdFailurePop.h"
#include "screens/pop/ReviewPop.h"
#include "screens/pop/StorySkipPop.h"
#include "services/AdManager.h"
#include "services/VideoAdResult.h"
#include "sound/SoundMaster.h"

RT_REGISTER_CLASS("SelectScene", SelectScene);

SelectScene::SelectScene(std::string_view symbol) : BaseScene(symbol) {
  name = std::string(SYMBOL);
}

SelectScene::~SelectScene() = default;

void SelectScene::playSE(const std::string& id) {
  if (main && main->soundMaster) main->soundMaster->playSE(id);
}

void SelectScene::_start() {
  if (!main) return;
  main->obiAdd();
  registerLoop(*this);
  AdManager* ad = main->adManager.get();
  Pro* pro = main->pro.get();
  if (ad && pro && pro->testMode() == 0) {
    ad->setHouchiOn(true);
    ad->setChudanFukkiOn(true);
  }
  if (ad && ad->zengamenCnt == 0) ad->_start_jishaZengamen();
  const int correction = pro ? pro->dispCorrectionY() : 0;

  titleLogoMC = requireChild<rt::MovieClip>("mc_titleLogo");
  if (titleLogoMC) {
    // The logo moves up by the correction, while bind moves the buttons down by it: with 40, a y
    // of 100 becomes 60 here and 140 for a button.
    titleLogoMC->y -= correction;
    Tutility::toEnabled(titleLogoMC, false);
  }
  for (int i = 1; i <= PANELS; ++i) {
    auto box = requireChild<StageBox>("mc_stage" + std::to_string(i));
    // Records the panel's resting position, so it has to run before prefixDispPage() starts the
    // first slide.
    if (box) box->initStageBox(i);
    stageBoxs[static_cast<size_t>(i)] = std::move(box);
  }
  leftButton = requireChild<rt::MovieClip>("button_left");
  rightButton = requireChild<rt::MovieClip>("button_right");
  pageNoButton = requireChild<rt::MovieClip>("button_pageNo");
  clearBoxMC = requireChild<ClearBox>("mc_clearBox");
  pageSkiper = requireChild<PageSkiper>("mc_pageSkiper");
  storySkipPop = requireChild<StorySkipPop>("pop_storySkip");
  adFailurePop = requireChild<AdFailurePop>("pop_adFailure");
  if (pageNoButton) pageNoTxt = pageNoButton->requireChild<rt::TextField>("txt_pageNo");

  // A missing button is skipped; otherwise its token is kept in buttons_ until _delete() clears
  // the list.
  auto bind = [this, correction](const std::shared_ptr<rt::MovieClip>& button, void (SelectScene::*handler)()) {
    if (!button) return;
    button->y += correction;
    if (main->buttonManager)
      buttons_.push_back(main->buttonManager->addEventListenerDownUp(
          button, sceneCallback<rt::Event&>(std::function<void(rt::Event&)>([this, handler](rt::Event&) { (this->*handler)(); })),
          0.9));
  };
  bind(leftButton, &SelectScene::onLeft);
  bind(rightButton, &SelectScene::onRight);
  bind(pageNoButton, &SelectScene::onPageNo);
  if (pageNoTxt) {
    pageNoTxt->embedFonts = true;
    pageNoTxt->mouseEnabled = false;
  }

  stageMax = main->dataTable ? main->dataTable->stageNum() : 0;
  const int last = main->saveDataManager ? main->saveDataManager->lastStageNo() : 1;
  // Integer division turns a stage number into its page: with 4 stages a page, stage 4 gives 3 / 4
  // + 1 = 1 and stage 5 gives 4 / 4 + 1 = 2.
  _pageNo = (last - 1) / Tables::ONE_PAGE_STAGES_MAX + 1;
  // Without a stage table there is still one page, so the clamp in changePage() keeps a valid
  // range.
  _pageMax = stageMax > 0 ? (stageMax - 1) / Tables::ONE_PAGE_STAGES_MAX + 1 : 1;
  if (clearBoxMC) clearBoxMC->initClearBox(_pageMax);
  if (pageSkiper) pageSkiper->cardInit(_pageMax);
  prefixDispPage();
  if (pro) pro->playBGM("BGM_MAIN");
  if (ad) {
    ad->setHouchiOn(true);
    ad->setChudanFukkiOn(true);
  }
}

void SelectScene::prefixDispPage() {
  if (pageNoTxt) pageNoTxt->setText((_pageNo < 10 ? "0" : "") + std::to_string(_pageNo));
  // With 4 stages a page, page 3 starts from 8 and the panels get 9 to 12. Numbers past the last
  // stage are passed on too; a panel hides itself for them.
  const int first = (_pageNo - 1) * Tables::ONE_PAGE_STAGES_MAX;
  for (int i = 1; i <= PANELS; ++i)
    if (const auto& box = stageBoxs[static_cast<size_t>(i)]) box->changeStageNo(first + i);
  if (clearBoxMC) clearBoxMC->changePageNo(_pageNo);
  checkButtonDisp();
}

void SelectScene::changePage(int movePageNo) {
  // A request beyond either end becomes the nearest page; the slide runs even if the page stays
  // the same.
  _pageNo = std::min(std::max(movePageNo, pageMin), _pageMax);
  prefixDispPage();
}

void SelectScene::checkButtonDisp() {
  if (leftButton) leftButton->visible = _pageNo > pageMin;
  if (rightButton) rightButton->visible = _pageNo < _pageMax;
  Tutility::toEnabled(pageNoButton, true);
}

void SelectScene::hideButtons() {
  if (leftButton) leftButton->visible = false;
  if (rightButton) rightButton->visible = false;
  Tutility::toEnabled(pageNoButton, false);
  // Tells stageLoop() to bring the arrows back once it gets past the effects.
  buttonDispCheckFlg = 1;
  stageTapChancel();
}

void SelectScene::stageTapChancel() {
  for (int i = 1; i <= PANELS; ++i)
    if (const auto& box = stageBoxs[static_cast<size_t>(i)]) box->notifyParentStageOpenFlg = 0;
}

void SelectScene::play_loop() {
  if (!main || leaving_) return;
  if (main->saveDataManager) main->saveDataManager->playLoop();
  // Taken at the start but acted on at the end, so a tap is used up even when the frame stops
  // early.
  const int code = buttonFlg;
  buttonFlg = 0;
  stageLoop();
  if (leaving_) return;
  popLoop();
  if (leaving_) return;
  switch (code) {
    case BUTTON_LEFT:
      changePage(_pageNo - 1);
      break;
    case BUTTON_RIGHT:
      changePage(_pageNo + 1);
      break;
    case BUTTON_PAGE_NO:
      if (pageSkiper) pageSkiper->open(_pageNo);
      break;
    default:
      break;
  }
}

void SelectScene::stageLoop() {
  // 1. Slides and effects.
  int moving = 0;
  for (int i = 1; i <= PANELS; ++i)
    if (const auto& box = stageBoxs[static_cast<size_t>(i)]) {
      box->play_loop();
      // The sum stays above 0 while a panel slides or plays an effect, which holds back all the
      // later steps.
      moving += box->getMoverPlaying() + box->animStat();
    }
  if (clearBoxMC) {
    clearBoxMC->play_loop();
    moving += clearBoxMC->getMoverPlaying() + clearBoxMC->animStat();
  }
  if (moving > 0) {
    stageTapChancel();
    return;
  }
  // 2. Clear effects, every panel.
  bool started = false;
  // The call stands left of ||, so it runs for each panel; the other way round, the first effect
  // would keep later panels from starting theirs.
  for (int i = 1; i <= PANELS; ++i)
    if (const auto& box = stageBoxs[static_cast<size_t>(i)]) started = box->clearCheck() || started;
  // Returning here leaves the unlock effects for a later frame, after the clear effects have run
  // out.
  if (started) {
    hideButtons();
    clearAnimFlg = 1;
    return;
  }
  // 3. Unlock effects, every panel.
  for (int i = 1; i <= PANELS; ++i)
    if (const auto& box = stageBoxs[static_cast<size_t>(i)]) started = box->kaihoCheck() || started;
  if (started) {
    hideButtons();
    return;
  }
  // 4. The all-clear panel.
  const bool shown = clearBoxMC && clearBoxMC->dispCheck();
  // clearAnimFlg outlasts the frames spent in the effects and is used up here, so the sound comes
  // only if a clear effect was played before.
  if (shown && clearAnimFlg == 1) playSE("SE_DOOR_CLOSE");
  clearAnimFlg = 0;
  if (shown) {
    hideButtons();
    // A hold of about a second, for example 30 passes at 30 fps. Counting starts after the panel's
    // slide, since step 1 returns while it moves.
    lastClearEffectIntervalCnt_ = main->fps;
    return;
  }
  // 5. The hold after it; taps made meanwhile wait for its end.
  if (lastClearEffectIntervalCnt_ > 0) {
    --lastClearEffectIntervalCnt_;
    return;
  }
  // 6. Arrows back after an effect.
  if (buttonDispCheckFlg == 1) checkButtonDisp();
  // 7. The first tapped panel.
  for (int i = 1; i <= PANELS; ++i) {
    const auto& box = stageBoxs[static_cast<size_t>(i)];
    if (!box || box->notifyParentStageOpenFlg <= 0) continue;
    box->notifyParentStageOpenFlg = 0;
    gotoStageCheck(box->stageNo());
    // One tap a frame; another panel's flag stays set for the next pass.
    break;
  }
  if (leaving_) return;
  // 8. The review prompt.
  SaveDataManager* progress = main->saveDataManager.get();
  if (!progress) return;
  if (progress->getReviewSecondTiming() || progress->getReviewFirstTiming()) {
    // Built at its first use and kept for a later prompt.
    if (!reviewPop) {
      reviewPop = std::make_shared<ReviewPop>();
      reviewPop->name = "pop_review";
      addChild(reviewPop);
    }
    reviewPop->popOpen();
  }
}

void SelectScene::popLoop() {
  if (pageSkiper) {
    pageSkiper->play_loop();
    // close() also clears the picked number, so each pick is handled once.
    if (const int page = pageSkiper->notifyParentSkipPage(); page > 0) {
      changePage(page);
      pageSkiper->close();
    }
  }
  if (storySkipPop) {
    storySkipPop->play_loop();
    SaveDataManager* progress = main->saveDataManager.get();
    // The stage number is stored before leaving, so it is in place when the play scene is
    // requested. The next choice differs only in setting storySkipFlg.
    if (storySkipPop->notifyParentBeginning > 0) {
      storySkipPop->notifyParentBeginning = 0;
      if (progress) progress->setStageSelectNo(storySkipPop->stageNo());
      toGameScene();
      return;
    }
    if (storySkipPop->notifyParentGimic > 0) {
      storySkipPop->notifyParentGimic = 0;
      if (main->pro) main->pro->storySkipFlg = 1;
      if (progress) progress->setStageSelectNo(storySkipPop->stageNo());
      toGameScene();
      return;
    }
    if (storySkipPop->notifyParentAfter > 0) {
      storySkipPop->notifyParentAfter = 0;
      // This choice does not leave yet: adCallBackAfter() does so once the ad has been watched to
      // its end. With no ad ready the popup's buttons are opened again, so another choice can be
      // made.
      if (main->adManager && main->adManager->isReadyRewardedAd()) {
        main->adManager->playRewardedAd(
            "AfterStory", sceneCallback<const std::string&>(std::function<void(const std::string&)>(
                              [this](const std::string& result) { adCallBackAfter(result); })));
      } else {
        storySkipPop->changeButtonEnabled(true);
        if (adFailurePop) adFailurePop->popOpenNoStock();
      }
    }
  }
  if (adFailurePop) adFailurePop->play_loop();
  if (reviewPop) reviewPop->play_loop();
}

void SelectScene::toGameScene() {
  leaving_ = true;
  if (main->sceneController) main->sceneController->toScene("GameScene");
  // After the change, whose _remove stops every effect.
  playSE("SE_BUTTON");
}

// States not listed, such as STEP_MIKAIHO, make the tap do nothing.
void SelectScene::gotoStageCheck(int stageNo) {
  SaveDataManager* progress = main->saveDataManager.get();
  if (!progress) return;
  switch (progress->getStageStat(stageNo)) {
    case Tables::STEP_NEW:
    case Tables::STEP_TAIKI:
      progress->setStageSelectNo(stageNo);
      toGameScene();
      break;
    case Tables::STEP_CLEAR:
      if (storySkipPop) storySkipPop->popOpen(stageNo);
      playSE("SE_BUTTON");
      break;
    default:
      break;
  }
}

void SelectScene::adCallBackAfter(const std::string& result) {
  // The result may arrive long after popLoop() asked for the ad, so both pointers are tested
  // again.
  if (!main || !storySkipPop) return;
  storySkipPop->changeButtonEnabled(true);
  if (result == VideoAdResult::FINISHED) {
    // Closed again on success, so no second choice can be made while the scene changes; after
    // other results the buttons stay open.
    storySkipPop->changeButtonEnabled(false);
    if (main->pro) main->pro->gimicSkipFlg = 1;
    if (main->saveDataManager) main->saveDataManager->setStageSelectNo(storySkipPop->stageNo());
    // The steps of toGameScene(), with stopFadeBGM() fitted in between the scene change and the
    // sound.
    leaving_ = true;
    if (main->sceneController) main->sceneController->toScene("GameScene");
    if (main->pro) main->pro->stopFadeBGM();
    playSE("SE_BUTTON");
  } else if (result == VideoAdResult::CANCELED) {
    if (adFailurePop) adFailurePop->popOpenFailure();
  } else if (result == VideoAdResult::FAILED) {
    if (adFailurePop) adFailurePop->popOpenNoStock();
  }
}

void SelectScene::_remove() {
  buttonFlg = 0;
  BaseScene::_remove();
}

void SelectScene::_delete() {
  Tutility::_stopAllMovieClips(shared_from_this());
  if (!main) return;
  if (main->myClickManager) main->myClickManager->removeEventListenerAll(shared_from_this());
  McInBmpDisposer* disposer = main->mcInBmpDisposer.get();
  if (titleLogoMC && disposer) disposer->deleteDisplayObject(titleLogoMC);
  // The parts are taken down while their pointers are still held; the resets below drop the
  // references only afterwards.
  if (pageSkiper) pageSkiper->remove();
  for (auto& box : stageBoxs)
    if (box) box->remove();
  if (clearBoxMC) clearBoxMC->remove();
  for (const auto& button : {leftButton, rightButton, pageNoButton})
    if (button && disposer) disposer->deleteDisplayObject(button);
  if (adFailurePop) adFailurePop->remove();
  if (storySkipPop) storySkipPop->remove();
  if (reviewPop) reviewPop->remove();
  buttons_.clear();
  titleLogoMC.reset();
  pageSkiper.reset();
  for (auto& box : stageBoxs) box.reset();
  clearBoxMC.reset();
  leftButton.reset();
  rightButton.reset();
  pageNoButton.reset();
  pageNoTxt.reset();
  adFailurePop.reset();
  storySkipPop.reset();
  reviewPop.reset();
  removeChildren();
}

