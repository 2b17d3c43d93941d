/*
 * Runs the title screen: it binds the buttons, picks the background, and opens pops, ads or the
 * next scene. The constructor only fetches the child clips; _start needs main and does the wiring.
 * From then on play_loop takes the code in buttonFlg once per call and acts on it only in the idle
 * state, while a displayed ad holds the scene in a waiting state. _delete releases everything and
 * clears main, after which play_loop does nothing.
 */
#include "screens/TitleScene.h"

#include "frame/Main.h"
#include "frame/McInBmpDisposer.h"
#include "frame/SceneController.h"
#include "frame/Utilities.h"
#include "input/ButtonManager.h"
#include "input/MyClickManager.h"
#include "platform/library/class_registry.h"
#include "save/BaseSharedObject.h"
#include "save/Pro.h"
#include "save/SaveDataManager.h"
#include "save/Tables.h"
#include "screens/pop/LineAtPop.h"
#include "screens/pop/SharePop.h"
#include "services/AdManager.h"
#include "services/SysUtil.h"
#include "sound/SoundMaster.h"

RT_REGISTER_CLASS("TitleScene", TitleScene);

TitleScene::TitleScene() : BaseScene("TitleScene") {
  name = "TitleScene";
  titleLogoMC = requireChild<rt::MovieClip>("mc_titleLogo");
  haikeiMC = requireChild<rt::MovieClip>("mc_haikeiMC");
  haikeiLastMC = requireChild<rt::MovieClip>("mc_haikeiLastMC");
  mirteLastMC = requireChild<rt::MovieClip>("mc_mirteLast");
  startButton = requireChild<rt::MovieClip>("button_start");
  privacyButton = requireChild<rt::MovieClip>("button_privacy");
  shareButton = requireChild<rt::MovieClip>("button_share");
  lineAtButton = requireChild<rt::MovieClip>("button_lineAt");
  osusumeButton = requireChild<rt::MovieClip>("button_osusume");
  testAdButton = requireChild<rt::MovieClip>("button_testAd");
}

TitleScene::~TitleScene() = default;

void TitleScene::bindButton(const std::shared_ptr<rt::MovieClip>& button, void (TitleScene::*handler)(rt::Event&),
                            const char* sound) {
  if (!button || !main || !main->buttonManager) return;
  // The returned handles are kept in buttons_ until _delete clears them. The member pointer is
  // wrapped in a scene callback, so one function serves all handlers.
  buttons_.push_back(main->buttonManager->addEventListenerDownUp(
      button, sceneCallback<rt::Event&>(std::function<void(rt::Event&)>([this, handler](rt::Event& e) { (this->*handler)(e); })),
      0.9));
  if (sound) main->buttonManager->changeSoundEfect(button, std::string(sound));
}

void TitleScene::readTestMode() {
  if (!main || !main->pro) return;
  int stored = 0;
  if (main->so) {
    // A save without this entry counts as mode 0. Clip frames are numbered from 1, hence stored +
    // 1 below: mode 0 shows frame 1.
    auto it = main->so->data.find("isNoAd");
    if (it != main->so->data.end()) stored = it->second.toInt();
  }
  main->pro->setTestMode(stored);
  if (testAdButton) testAdButton->gotoAndStop(stored + 1);
}

void TitleScene::_start() {
  if (!main) return;
  main->obiAdd();
  registerLoop(*this);
  AdManager* ad = main->adManager.get();
  if (ad) {
    if (ad->zengamenCnt == 0) ad->_start_jishaZengamen();
    ad->setHouchiOn(false);
    ad->setChudanFukkiOn(false);
  }
  for (const auto& picture : {titleLogoMC, haikeiMC, haikeiLastMC, mirteLastMC}) Tutility::toEnabled(picture, false);
  // The start button is silent: the scene plays the click once the change has begun.
  bindButton(startButton, &TitleScene::onStart, "");
  // Moves the privacy button up and the lower buttons down by the same amount: with 20, a y of 30
  // becomes 10 and a y of 400 becomes 420. The shift is relative, so a second run would add to it.
  const int correction = main->pro ? main->pro->dispCorrectionY() : 0;
  if (privacyButton) privacyButton->y -= correction;
  bindButton(privacyButton, &TitleScene::onPraivacy);
  const std::pair<std::shared_ptr<rt::MovieClip>, void (TitleScene::*)(rt::Event&)> lower[] = {
      {shareButton, &TitleScene::onShare},
      {lineAtButton, &TitleScene::onOsirase},
      {osusumeButton, &TitleScene::onOsusume},
      {testAdButton, &TitleScene::onTestAd}};
  for (const auto& [button, handler] : lower) {
    if (button) button->y += correction;
    bindButton(button, handler);
  }
  // Has to precede the skip mode below, which reads the test mode set here.
  readTestMode();
  if (ad && main->pro) ad->enableVideoAdSkipMode(main->pro->testMode() > 0);
  if (testAdButton) {
    testAdButton->visible = false;
    Tutility::toEnabled(testAdButton, false);
  }
  if (main->pro) main->pro->playBGM("BGM_MAIN");
  sceneStat_ = SCENE_STAT_TAIKI;
  if (ad) ad->closeFooter();
  // Exactly one of the two looks stays visible; without a save manager the game counts as not
  // ended.
  const bool ended = main->saveDataManager && main->saveDataManager->isGameEnd();
  if (ended) {
    if (haikeiMC) haikeiMC->visible = false;
  } else {
    if (haikeiLastMC) haikeiLastMC->visible = false;
    if (mirteLastMC) mirteLastMC->visible = false;
  }
}

// A pop exists only after its first opening. This runs ahead of the state switch, so open pops
// keep moving during an ad and after start was pressed.
void TitleScene::popLoop() {
  if (lineAtPop) lineAtPop->play_loop();
  if (sharePop) sharePop->play_loop();
}

void TitleScene::play_loop() {
  if (!main) return;
  savePending();
  // The code is taken and cleared before the state is looked at, so a press made during an ad is
  // dropped instead of acting later.
  const int code = buttonFlg;
  buttonFlg = 0;
  popLoop();
  switch (sceneStat_) {
    case SCENE_STAT_END: return;
    case SCENE_STAT_TAIKI: {
      AdManager* ad = main->adManager.get();
      if (ad && (ad->_is_disp_interAdMC() || ad->_is_disp_jishaWall() || ad->_is_disp_jishaZengamen()))
        sceneStat_ = SCENE_STAT_JISHA_TAIKI;  // the code of this frame still counts
      break;
    }
    case SCENE_STAT_JISHA_TAIKI: {
      AdManager* ad = main->adManager.get();
      // Back to idle once none of the three ad displays is up, but this call still returns, so
      // buttons count again from the next one.
      if (!ad || !(ad->_is_disp_interAdMC() || ad->_is_disp_jishaWall() || ad->_is_disp_jishaZengamen()))
        sceneStat_ = SCENE_STAT_TAIKI;
      return;
    }
    default: return;
  }
  switch (code) {
    case BUTTON_START:
      // Set before the change is requested; later calls leave at the first switch, so the scene
      // change is asked for once.
      sceneStat_ = SCENE_STAT_END;
      if (main->sceneController) {
        // An unfinished tutorial goes straight into the game, with its stage number stored before
        // the scene is requested. Without a save manager the select scene opens.
        if (main->saveDataManager && !main->saveDataManager->isTutorialEnd()) {
          main->saveDataManager->setStageSelectNo(Tables::TUTORIAL_STAGE_NO);
          main->sceneController->toScene("GameScene");
        } else {
          main->sceneController->toScene("SelectScene");
        }
      }
      if (main->soundMaster) main->soundMaster->playSE("SE_BUTTON");
      break;
    case BUTTON_PRAIVACY: SysUtil::openPrivacyPolicy(); break;
    case BUTTON_SHARE:
      // Made and loaded on the first press only; later presses reopen the same pop.
      if (!sharePop) {
        sharePop = BasePop::addTo<SharePop>(*this, "pop_share");
        sharePop->reloadShareContents();
      }
      sharePop->popOpen();
      break;
    case BUTTON_LINEAT:
      if (!lineAtPop) lineAtPop = BasePop::addTo<LineAtPop>(*this, "pop_lineAt");
      lineAtPop->popOpen();
      break;
    case BUTTON_OSUSUME:
      if (main->adManager) main->adManager->_start_jishaWall();
      break;
    case BUTTON_TEST_AD:
      if (main->saveDataManager && main->pro) main->saveDataManager->changeTestAd(main->pro->testMode());
      // Reads the mode back from the save, so pro and the button's frame follow what is stored
      // there.
      readTestMode();
      break;
    default: break;
  }
}

void TitleScene::_delete() {
  // shared_from_this requires the scene to be held by a shared_ptr still.
  Tutility::_stopAllMovieClips(shared_from_this());
  if (main && main->myClickManager) main->myClickManager->removeEventListenerAll(shared_from_this());
  // Addresses of the members are listed, so that reset empties the members themselves and not
  // copies.
  for (auto* part : {&titleLogoMC, &haikeiMC, &haikeiLastMC, &mirteLastMC, &startButton, &privacyButton, &shareButton,
                     &lineAtButton, &osusumeButton}) {
    if (*part && main && main->mcInBmpDisposer) main->mcInBmpDisposer->deleteDisplayObject(*part);
    part->reset();
  }
  testAdButton.reset();
  // The pops get their own remove before the last reference here goes.
  if (lineAtPop) lineAtPop->remove();
  lineAtPop.reset();
  if (sharePop) sharePop->remove();
  sharePop.reset();
  buttons_.clear();
  // Cleared only now, because the listener removal and the disposer above are reached through it.
  main = nullptr;
  removeChildren();
}

