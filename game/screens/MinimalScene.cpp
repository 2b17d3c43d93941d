/*
 * Runs the life cycle of a simple screen and, at the end, the title screen built on it. _start
 * registers the frame loop and calls startScene, where the title screen binds its button; a tap
 * then only stores a code, and play_loop hands it to onButton. The loop also advances saving by
 * one step, so _remove and _chudan, which stop the loop, take that step themselves.
 */
#include "screens/MinimalScene.h"

#include "frame/Main.h"
#include "frame/McInBmpDisposer.h"
#include "frame/SceneController.h"
#include "frame/Utilities.h"
#include "input/ButtonManager.h"
#include "input/MyClickManager.h"
#include "platform/library/class_registry.h"
#include "save/Pro.h"
#include "save/SaveDataManager.h"
#include "services/AdManager.h"
#include "sound/SoundMaster.h"

MinimalScene::MinimalScene(std::string_view symbol) : rt::MovieClip(symbol), main(Main::getInstance()) {
  name = std::string(symbol);
}

MinimalScene::~MinimalScene() = default;

// One latch serves all buttons, so of two taps before the next loop the later code wins. Nothing
// is bound when the child or the button manager is absent.
void MinimalScene::bindButton(std::string_view childName, int code) {
  auto button = requireChild<rt::DisplayObjectContainer>(childName);
  if (!button || !main || !main->buttonManager) return;
  buttons_.push_back(main->buttonManager->addEventListenerDownUp(
      button, sceneCallback<rt::Event&>(std::function<void(rt::Event&)>([this, code](rt::Event&) { latched_ = code; })),
      0.9));
}

void MinimalScene::savePending() {
  if (main && main->saveDataManager) main->saveDataManager->playLoop();
}

void MinimalScene::changeTo(const std::string& sceneClass) {
  if (main && main->sceneController) main->sceneController->toScene(sceneClass);
}

void MinimalScene::_start() {
  if (main) main->obiAdd();
  registerLoop(*this);
  startScene();
}

void MinimalScene::play_loop() {
  if (!main || main->chudanFlg == 1) return;
  savePending();
  const int code = latched_;
  // Cleared before the checks below, so a tap still latched while an ad covers the screen is
  // dropped, not kept for later frames.
  latched_ = 0;
  if (code == 0) return;
  // Taps wait while a promotion or a still interstitial covers the screen.
  if (main->adManager && (main->adManager->_is_disp_interAdMC() || main->adManager->_is_disp_jishaWall() ||
                          main->adManager->_is_disp_jishaZengamen()))
    return;
  onButton(code);
}

void MinimalScene::_remove() {
  unregisterLoop();
  latched_ = 0;
  if (!main) return;
  if (main->myClickManager) main->myClickManager->removeEventListenerAll(shared_from_this());
  if (main->buttonManager) main->buttonManager->removeEventListenerAll();
  if (main->adManager) main->adManager->closeAllAdsAndJisha();
  if (main->soundMaster) main->soundMaster->stopSEAll();
  Tutility::_stopAllMovieClips(shared_from_this());
  savePending();
}

void MinimalScene::_delete() {
  latched_ = 0;
  Tutility::_stopAllMovieClips(shared_from_this());
  if (main && main->myClickManager) main->myClickManager->removeEventListenerAll(shared_from_this());
  if (main && main->mcInBmpDisposer) main->mcInBmpDisposer->deleteDisplayObject(shared_from_this(), false);
}

void MinimalScene::_taiki() {
  // The latch and the button registrations stay, so _fukki needs only to register the loop again.
  unregisterLoop();
  if (!main) return;
  if (main->adManager) main->adManager->closeAllAdsAndJisha();
  if (main->pro) main->pro->stopBGM();
}

void MinimalScene::_fukki() { registerLoop(*this); }

void MinimalScene::_chudan() {
  unregisterLoop();
  savePending();
}

void MinimalScene::_active() {
  // Dropped first so that the scene is not registered twice when its loop is already running.
  unregisterLoop();
  registerLoop(*this);
}

TitleScene::TitleScene() : MinimalScene("TitleScene") {}

void TitleScene::startScene() {
  if (main && main->adManager) {
    AdManager& ad = *main->adManager;
    if (ad.zengamenCnt == 0) ad._start_jishaZengamen();
    ad.setHouchiOn(false);
    ad.setChudanFukkiOn(false);
    ad.closeFooter();
  }
  bindButton("button_start", BUTTON_START);
}

void TitleScene::onButton(int code) {
  // The change of scene is requested from inside play_loop, not from the touch handler.
  if (code == BUTTON_START) changeTo("SelectScene");
}

RT_REGISTER_CLASS("TitleScene", TitleScene);
