/*
 * Runs scene changes and on-demand interstitials as small state machines advanced by a frame
 * listener. toScene removes the running scene and arms fpsCheck(), whose ticks pass in turn
 * through the closed curtain and scene swap, the frame-rate gate, the ad lead-in and
 * finishChange(). showInterNow arms cm_loop(), which takes the same path without the swap and the
 * gate. The two connections, fpsCheck_ and cmLoop_, also serve as the busy flags. Both loops share
 * closedHandled_ and the lead-in state, so they must not run together.
 */
#include "frame/SceneController.h"

#include <algorithm>

#include "frame/Log.h"
#include "frame/Main.h"
#include "frame/MainShori.h"
#include "input/MyClickManager.h"
#include "platform/core/timer.h"
#include "platform/library/class_registry.h"
#include "save/DataIkouPop.h"
#include "save/MySqlLite.h"
#include "services/AdManager.h"
#include "services/InterAdType.h"
#include "services/MyOptIn.h"
#include "services/VideoAdResult.h"
#include "sound/SoundMaster.h"

namespace {
constexpr const char* kName = "SceneController";

// Crosses from the scene interface to the display object behind it; null when the scene is not
// one, which callers have to check.
rt::DisplayObjectPtr displayOf(const std::shared_ptr<IFScene>& scene) {
  return std::dynamic_pointer_cast<rt::DisplayObject>(scene);
}

// Scene hooks run through here: an exception is logged and swallowed, so a throwing hook does not
// stop a change halfway.
void guardedCall(const char* what, const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    Log::logError(kName, std::string(what) + " @ " + e.what());
  } catch (...) {
    Log::logError(kName, std::string(what) + " @ unknown error");
  }
}
}  // namespace

SceneController::SceneController(Main* main, Decision interAdCheckCallback)
    : main_(main), decide_(std::move(interAdCheckCallback)) {
  loading = std::make_shared<Loading>();
  loading->changeToLoading();
}

AdManager* SceneController::ad() const { return main_ ? main_->adManager.get() : nullptr; }

// The display list can keep the curtain alive after the controller is gone, so it is stripped of
// listeners and taken off its parent here. The tick listeners capture this and go first.
SceneController::~SceneController() {
  fpsCheck_.disconnect();
  cmLoop_.disconnect();
  if (loading) {
    loading->removeAllListeners();
    if (loading->parent()) loading->parent()->removeChild(loading.get());
  }
}

void SceneController::registScence(const SceneClass& sceneClass) { registry_.push_back(sceneClass); }

bool SceneController::paused() const { return main_ && main_->chudanFlg == 1; }

bool SceneController::interOnScreen() const {
  return ad() && (ad()->_is_disp_interAdMC() || ad()->isPlayingInterstitial());
}

void SceneController::raiseCurtain() {
  if (main_) main_->addChild(loading);
  blackObiDisplay();
}

void SceneController::toScene(const SceneClass& sceneClass) {
  // A change takes the curtain over from an on-demand interstitial; only the change opens it.
  cmLoop_.disconnect();
  sceneChange(sceneClass);
}

void SceneController::sceneChange(const SceneClass& sceneClass) {
  // Until the swap targetScene_ is empty, so a second change in that time leaves the first one's
  // old scene and class in place: with A running, toScene(B) and then toScene(C) still deletes A
  // and never builds B.
  if (targetScene_) {
    beforeScene_ = std::move(targetScene_);
    beforeClass_ = targetClass_;
    targetScene_ = nullptr;
    auto scene = beforeScene_;
    guardedCall("_remove()", [&] { scene->_remove(); });
  }
  targetClass_ = sceneClass;
  cm_disp_checkFlg_ = true;
  currentInterEventTag_ = std::string(InterAdType::SCENE_CHANGE);
  started_ = false;
  if (!beforeClass_.empty() && ad()) ad()->addSceneChangeCnt();

  showInterFlg_ = false;
  // Ad readiness is checked only after the decision on the two class names says yes.
  if (decide_ && decide_(beforeClass_, targetClass_)) showInterFlg_ = cm_hairimasu_check();
  if (ad()) ad()->closeAllAdsAndJisha();

  gateStartMs_ = rt::getTimer();
  gateCount_ = 0;
  gatePassed_ = 0;
  // One-time limits win when above zero and are fixed here for this change; finishChange() clears
  // them.
  usePer_ = onetimeFpsOkPer_ > 0 ? onetimeFpsOkPer_ : fpsOkPer_;
  useSec_ = onetimeFpsOkSec_ > 0 ? onetimeFpsOkSec_ : fpsOkSec_;
  closedHandled_ = false;
  resetLeadIn();
  // A change begun during another keeps the listener already connected and just restarts the
  // counters above.
  if (main_ && !fpsCheck_.connected())
    fpsCheck_ = main_->addEventListener(rt::EventType::ENTER_FRAME, [this](rt::Event&) { fpsCheck(); });

  if (showInterFlg_)
    loading->changeToPreInter();
  else
    loading->changeToLoading();
  raiseCurtain();
  loading->startFadeOut();
  if (main_ && main_->soundMaster) main_->soundMaster->sm->no_play_del_all();
}

void SceneController::fpsCheck() {
  if (paused()) return;
  ++gateCount_;
  if (!closedHandled_) {
    // Closed from frame 10 on: a tick that skipped frame 10 still finds the curtain closed.
    if (loading->currentFrame() < BaseLoading::FRAME_CLOSED) return;
    closedHandled_ = true;
    curtainClosed();
    if (!closedHandled_) return;  // a new change began while the scenes were swapped
  }
  if (!gatePassed_) {
    const int fps = main_ ? main_->fps : 24;
    // The product is cut to whole frames before the share is applied: 24 fps, 0.5 s and 0.8 give
    // 12 * 0.8 = 9.6, so the tenth tick has to come within 500 ms of gateStartMs_. If it comes
    // later, a fresh window starts from zero. Ticks spent closing the curtain count too.
    const double threshold = static_cast<int>(fps * useSec_) * usePer_;
    if (gateCount_ >= threshold) {
      const int64_t now = rt::getTimer();
      if (now - gateStartMs_ <= 1000 * useSec_) {
        gatePassed_ = 1;
      } else {
        gateStartMs_ = now;
        gateCount_ = 0;
      }
    }
    return;
  }
  // Holds the curtain for as long as an ad shows. Once an ad started by the lead-in is gone,
  // leadInStep() finds its one attempt spent and lets the change finish.
  if (interOnScreen()) {
    loading->keepFadeOut();
    return;
  }
  if (showInterFlg_ && leadInStep((main_ ? main_->fps : 24) / 2.5, false)) return;
  finishChange();
}

// At 24 fps fpsCheck() passes 9.6 without goOn: one tick arms, ten count, and the twelfth tries
// the ad. cm_loop() passes 20 with goOn, so arming and the first count share a tick and the
// twentieth tries it.
bool SceneController::leadInStep(double ticks, bool goOn) {
  if (leadState_ == LeadIn::Idle) {
    leadState_ = LeadIn::Counting;
    leadCount_ = 0;
    if (!goOn) return true;
  }
  if (leadState_ == LeadIn::Counting) {
    if (++leadCount_ < ticks) return true;
    leadState_ = LeadIn::Ready;
    if (!goOn) return true;
  }
  // The flag is cleared before the attempt, so a start that fails is not repeated; the curtain
  // then opens on this same tick.
  if (cm_disp_checkFlg_) {
    cm_disp_checkFlg_ = false;
    if (cm_disp_start()) {
      loading->keepFadeOut();
      return true;
    }
  }
  return false;
}

void SceneController::resetLeadIn() {
  leadState_ = LeadIn::Idle;
  leadCount_ = 0;
}

void SceneController::curtainClosed() {
  beforeSceneDelete();
  targetSceneCreate();
  if (auto* store = main_ ? dynamic_cast<MySqlLite*>(main_->so.get()) : nullptr) store->backupEXE();
  // The new scene was just added on top of the root, so the curtain and the bars have to be added
  // again to cover it.
  raiseCurtain();
  loading->keepFadeOut();
  if (ad() && ad()->_is_disp_interAdMC()) {
    ad()->interAdKeepTop();
    blackObiDisplay();
  }
  if (main_ && !beforeClass_.empty() && beforeClass_ == main_->titleSceneClass) {
    if (main_->mainShori && main_->mainShori->optIn) main_->mainShori->optIn->call();
  }
}

void SceneController::beforeSceneDelete() {
  if (!beforeScene_) return;
  // The local pointer keeps the scene alive through the teardown steps below, while the member is
  // already empty should _delete() call back into the controller.
  std::shared_ptr<IFScene> scene = std::move(beforeScene_);
  beforeScene_ = nullptr;
  rt::DisplayObjectPtr obj = displayOf(scene);
  guardedCall("_delete()", [&] { scene->_delete(); });
  if (main_ && main_->myClickManager && obj) main_->myClickManager->removeEventListenerAll(obj);
  // Nothing the scene registered may run on it, or keep it alive, from here on.
  scene->dropSceneCallbacks();
  if (obj) {
    rt::forEachInTree(obj, [](const rt::DisplayObjectPtr& o) { o->removeAllListeners(); });
    rt::stopAll(obj);
    if (obj->parent()) obj->parent()->removeChild(obj.get());
  }
  if (pausedScene_.lock() == scene) pausedScene_.reset();
}

// An unregistered name, or a class that is no scene, is logged and leaves targetScene_ null; the
// change still goes on and opens the curtain, but started_ stays false.
void SceneController::targetSceneCreate() {
  if (std::find(registry_.begin(), registry_.end(), targetClass_) == registry_.end()) {
    Log::logError(kName, "★ERROR:" + targetClass_ + "はシーンコントローラーに登録されていません！！");
    return;
  }
  // Runs once, before the first scene object is constructed.
  if (firstBuild_ == 0) {
    firstBuild_ = 1;
    if (main_) main_->appStartCallback();
  }
  rt::DisplayObjectPtr obj = rt::ClassRegistry::instance().create(targetClass_);
  auto scene = std::dynamic_pointer_cast<IFScene>(obj);
  if (!scene) {
    Log::logError(kName, "targetSceneCreate() @ " + targetClass_ + " はシーンとして作れません");
    return;
  }
  if (obj->name.empty()) obj->name = targetClass_;
  if (main_) main_->addChild(obj);
  targetScene_ = std::move(scene);
}

bool SceneController::cm_hairimasu_check() {
  if (!ad()) return false;
  if (ad()->isSinsaMode() || ad()->isNoAdMode()) return false;
  if (ad()->_is_disp_interAdMC()) return false;
  if (ad()->isReadyInterstitial()) return true;
  return ad()->isReadyInterAdRectan();
}

bool SceneController::cm_disp_start() {
  if (!ad()) return false;
  if (ad()->isReadyInterstitial()) {
    std::string tag = std::move(currentInterEventTag_);
    currentInterEventTag_.clear();
    ad()->playInterstitial(
        tag, [this](const std::string& result) { interstitialFinishedCallback(result); },
        std::string(InterAdType::SCENE_CHANGE));
    return true;
  }
  if (ad()->isReadyInterAdRectan()) return ad()->_start_interAdMC(std::string(InterAdType::SCENE_CHANGE));
  return false;
}

// A failed or timed-out interstitial falls back to the rectangle ad when one is ready, and then
// neither the end callback nor the condition reset is made here. Without a fallback the end
// callback still runs, but the condition is reset only after other results.
void SceneController::interstitialFinishedCallback(const std::string& result) {
  if (!ad()) return;
  if (result == VideoAdResult::FAILED || result == VideoAdResult::TIMEOUT) {
    if (ad()->isReadyInterAdRectan())
      ad()->_start_interAdMC(std::string(InterAdType::SCENE_CHANGE));
    else
      ad()->callInterAdEndCallback();
    return;
  }
  ad()->callInterAdEndCallback();
  ad()->resetInterAdCondition();
}

void SceneController::finishChange() {
  resetLeadIn();
  loading->startFadeIn([this] { loadingFinishedCallback(); });
  // Disconnected before _start(), because a scene may ask for the next change from there: a later
  // disconnect would cut that new change's listener.
  fpsCheck_.disconnect();
  transferDialog();
  if (targetScene_) {
    started_ = true;
    auto scene = targetScene_;
    guardedCall("_start()", [&] { scene->_start(); });
  }
  onetimeFpsOkPer_ = 0;
  onetimeFpsOkSec_ = 0;
}

void SceneController::loadingFinishedCallback() {
  if (ad()) ad()->unHideAllAds();
}

void SceneController::transferDialog() {
  if (!main_) return;
  BaseSharedObject* so = main_->so.get();
  bool pending = false;
  if (so) {
    auto it = so->data.find("dataikou");
    pending = so->torikomiSaikidou() || (it != so->data.end() && it->second.toInt() == 1);
  }
  if (pending)
    DataIkouPop::show();
  else
    DataIkouPop::close();
}

void SceneController::showInterNow(const std::string& eventTag) {
  if (!cm_hairimasu_check()) return;
  // A change under way owns the curtain.
  if (fpsCheck_.connected() || cmLoop_.connected()) return;
  cm_disp_checkFlg_ = true;
  currentInterEventTag_ = eventTag;
  loading->changeToShowInterNow();
  raiseCurtain();
  if (ad()) ad()->hideAllAds();
  loading->startFadeOut();
  closedHandled_ = false;
  resetLeadIn();
  if (main_) cmLoop_ = main_->addEventListener(rt::EventType::ENTER_FRAME, [this](rt::Event&) { cm_loop(); });
}

void SceneController::cm_loop() {
  if (paused()) return;
  if (!closedHandled_) {
    if (loading->currentFrame() < BaseLoading::FRAME_CLOSED) return;
    closedHandled_ = true;
    raiseCurtain();
    loading->keepFadeOut();
  }
  if (interOnScreen()) {
    loading->keepFadeOut();
    return;
  }
  if (leadInStep((main_ ? main_->fps : 24) / 1.2, true)) return;
  resetLeadIn();
  loading->startFadeIn([this] { loadingFinishedCallback(); });
  cmLoop_.disconnect();
}

void SceneController::_chudan() {
  if (!started_ || !targetScene_) return;
  pausedScene_ = targetScene_;
  auto scene = targetScene_;
  guardedCall("_chudan()", [&] { scene->_chudan(); });
}

void SceneController::_active() {
  if (!started_ || !targetScene_) return;
  // Only the scene that got _chudan() is resumed; one that replaced it in the meantime gets no
  // _active().
  if (pausedScene_.lock() != targetScene_) return;
  auto scene = targetScene_;
  guardedCall("_active()", [&] { scene->_active(); });
}

void SceneController::blackObiDisplay() {
  if (!MainShori::kuroobiFlg || !main_) return;
  auto bar = [] {
    auto s = std::make_shared<rt::Sprite>();
    s->graphics.beginFill(0x000000);
    s->graphics.drawRect(0, 0, 640, 150);
    s->graphics.endFill();
    s->mouseEnabled = false;
    return s;
  };
  if (!blackObiTop_) blackObiTop_ = bar();
  if (!blackObiBottom_) blackObiBottom_ = bar();
  // Each bar reaches one unit into the visible area, which leaves no gap at its edge. A stage
  // height of 1136 with a display height of 1120 gives top = 8: the top bar spans -141 to 9 and
  // the bottom bar starts at 1127.
  const double top = (main_->stageHeight - main_->displayHeight) / 2.0;
  blackObiTop_->y = top - 150 + 1;
  blackObiBottom_->y = top + main_->displayHeight - 1;
  main_->addChild(blackObiTop_);
  main_->addChild(blackObiBottom_);
}
