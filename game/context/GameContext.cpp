/*
 * Keeps the pointer to the one current context and gives static access to it, with a fallback for
 * when there is none. The other methods are the default versions of the calls that lower folders
 * make; most pass the call to a manager, and those that need one test whether it has been built.
 * Code can therefore call them during start-up or in a context with only a few managers.
 */
#include "context/GameContext.h"

#include "frame/BitmapDataMaster.h"
#include "frame/IFScene.h"
#include "frame/Log.h"
#include "frame/MainShori.h"
#include "frame/McInBmpDisposer.h"
#include "frame/SceneController.h"
#include "input/ButtonManager.h"
#include "input/MyClickManager.h"
#include "platform/sys/files.h"
#include "save/BaseSharedObject.h"
#include "save/DataIkouPop.h"
#include "save/Pro.h"
#include "save/SaveDataManager.h"
#include "save/SaveErrorPanelMC.h"
#include "save/SaveTransfer.h"
#include "save/Tables.h"
#include "save/TextManager.h"
#include "services/AdManager.h"
#include "services/MyDB.h"
#include "services/SysUtil.h"
#include "sound/SoundMaster.h"

GameContext* GameContext::current_ = nullptr;

GameContext* GameContext::current() { return current_; }

GameContext::GameContext() = default;

// The managers go in the reverse of their declaration order, the context still current.
GameContext::~GameContext() = default;

// The comparison matters for a context that was refused by becomeCurrent: its end must not clear
// the pointer to the one in use.
GameContext::CurrentSlot::~CurrentSlot() {
  if (current_ == self) current_ = nullptr;
}

// Calling it again on the context that is already current succeeds and changes nothing.
bool GameContext::becomeCurrent() {
  if (current_ && current_ != this) return false;
  current_ = this;
  return true;
}

rt::Runtime* GameContext::currentRuntime() { return current_ ? current_->runtime : nullptr; }

MainShori* GameContext::currentMainShori() { return current_ ? current_->mainShori.get() : nullptr; }

// The fallback equals the default of fps, so delays counted in frames come out the same without a
// context.
int GameContext::currentFps() { return current_ ? current_->fps : 24; }

void GameContext::playSound(const std::string& id) {
  // Goes through the virtual playSE, so a context that overrides it receives these sounds too.
  if (GameContext* context = current_) Log::guarded("GameContext", "playSE()", [&] { context->playSE(id); });
}

bool GameContext::isRoot(const rt::DisplayObject& obj) const {
  // A root that was never set or has already gone gives false.
  auto r = rootDisplay.lock();
  return r && static_cast<const rt::DisplayObject*>(r.get()) == &obj;
}

bool GameContext::isScene(const rt::DisplayObject& obj) const { return dynamic_cast<const IFScene*>(&obj) != nullptr; }

bool GameContext::screenCovered() const {
  // A scene controller must have its loading object by the time this is asked, as only the
  // controller itself is tested.
  if (sceneController && sceneController->loading->isShown()) return true;
  if (!adManager) return false;
  return adManager->_is_disp_interAdMC() || adManager->_is_disp_jishaWall() || adManager->_is_disp_jishaZengamen() ||
         adManager->isPlayingVideoAd();
}

MusicFront* GameContext::musicFront() { return soundMaster.get(); }

void GameContext::playSE(const std::string& id) {
  if (soundMaster) soundMaster->playSE(id);
}
void GameContext::volOnBGM() {
  if (soundMaster) soundMaster->volOnBGM();
}
void GameContext::volOffBGM() {
  if (soundMaster) soundMaster->volOffBGM();
}
void GameContext::volOnSE() {
  if (soundMaster) soundMaster->volOnSE();
}
void GameContext::volOffSE() {
  if (soundMaster) soundMaster->volOffSE();
}

void GameContext::enableVideoAdSkipMode(bool enable) {
  if (adManager) adManager->enableVideoAdSkipMode(enable);
}

bool GameContext::sinsaCheck() { return !adManager || adManager->sinsaCheck(); }

void GameContext::sendEventUnique(const std::string& name, int stageNo) { SysUtil::sendEventUnique(name, stageNo); }
void GameContext::sendEvent(const std::string& name, int stageNo) { SysUtil::sendEvent(name, stageNo); }

bool GameContext::dispose(const std::shared_ptr<rt::DisplayObject>& obj) {
  if (!mcInBmpDisposer) return false;
  // The false argument leaves the object in its parent; taking it out is up to the caller.
  mcInBmpDisposer->deleteDisplayObject(obj, false);
  return true;
}

bool GameContext::openContact(std::string& error) {
  SysUtil::openContact();
  error = DataIkouPop::kNoContact;
  return false;
}
