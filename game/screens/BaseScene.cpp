/*
 * Scene life-cycle steps that switch the scene's loop on and off and quiet the shared services
 * reached through Main. Every step but _fukki first unregisters the loop; _remove and _chudan end
 * by running the save manager's playLoop, while _taiki closes ads and stops the music without it.
 */
#include "screens/BaseScene.h"

#include "frame/Main.h"
#include "frame/Utilities.h"
#include "input/ButtonManager.h"
#include "input/MyClickManager.h"
#include "save/Pro.h"
#include "save/SaveDataManager.h"
#include "services/AdManager.h"
#include "sound/SoundMaster.h"

BaseScene::BaseScene(std::string_view symbol) : rt::MovieClip(symbol), main(Main::getInstance()) {}

void BaseScene::_remove() {
  unregisterLoop();
  if (!main) return;
  // shared_from_this needs a living shared_ptr owner, so _remove must not be called from a
  // constructor or destructor.
  if (main->myClickManager) main->myClickManager->removeEventListenerAll(shared_from_this());
  if (main->buttonManager) main->buttonManager->removeEventListenerAll();
  if (main->adManager) main->adManager->closeAllAdsAndJisha();
  if (main->soundMaster) main->soundMaster->stopSEAll();
  Tutility::_stopAllMovieClips(shared_from_this());
  savePending();
}

void BaseScene::_taiki() {
  unregisterLoop();
  if (!main) return;
  if (main->adManager) main->adManager->closeAllAdsAndJisha();
  if (main->pro) main->pro->stopBGM();
}

void BaseScene::_fukki() { registerLoop(*this); }

void BaseScene::_chudan() {
  unregisterLoop();
  savePending();
}

void BaseScene::_active() {
  unregisterLoop();
  registerLoop(*this);
}

void BaseScene::savePending() {
  if (main && main->saveDataManager) main->saveDataManager->playLoop();
}
