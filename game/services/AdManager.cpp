#include "services/AdManager.h"

#include "frame/Main.h"
#include "platform/core/timer.h"
#include "services/Appjisha.h"
#include "services/VideoAdResult.h"

namespace {
// The still interstitial's own look while no ad fills it: a dimmed screen, a paper panel and a
// close button.
std::shared_ptr<rt::Sprite> makeInterAdClip(std::function<void()> onClose) {
  auto clip = std::make_shared<rt::Sprite>();
  clip->name = "InterAdMC";
  clip->graphics.beginFill(0x2b2e36, 0.7);
  clip->graphics.drawRect(-200, -200, 1040, 1520);
  clip->graphics.endFill();
  clip->graphics.lineStyle(4, 0x5a3e2b);
  clip->graphics.beginFill(0xf2ebde);
  clip->graphics.drawRoundRect(70, 300, 500, 520, 36);
  clip->graphics.endFill();
  auto close = std::make_shared<rt::Sprite>();
  close->name = "button_close";
  close->x = 320;
  close->y = 900;
  close->graphics.lineStyle(3, 0x2b2e36);
  close->graphics.beginFill(0xf2ebde);
  close->graphics.drawCircle(0, 0, 44);
  close->graphics.endFill();
  close->graphics.moveTo(-16, -16);
  close->graphics.lineTo(16, 16);
  close->graphics.moveTo(16, -16);
  close->graphics.lineTo(-16, 16);
  close->addEventListener(rt::EventType::CLICK, [onClose = std::move(onClose)](rt::Event&) { onClose(); });
  clip->addChild(close);
  clip->visible = false;
  return clip;
}
// Stops a started promotion (its stop notice follows), detaches it and disposes of its web view.
template <class Clip, class Stop>
void dropPromotion(std::shared_ptr<Clip>& slot, Stop stop) {
  std::shared_ptr<Clip> clip = std::move(slot);
  slot = nullptr;
  if (clip->isStart()) stop(*clip);
  clip->_remove();
  if (clip->controller()) clip->controller()->_deleteWebView();
}

}  // namespace

AdManager::AdManager(bool enableDebugLog, IFLogger* logger) : SystemBaseClass("AdManager", enableDebugLog, logger) {
  lastCMTime_ = nowSec();
  lastInterVideoAdTimeMs_ = lastRewardedVideoAdTimeMs_ = rt::wallMs();
}

AdManager::~AdManager() {
  if (jishaZengamen_) jishaZengamen_->_remove();
  if (jishaWall_) jishaWall_->_remove();
  if (interAdMC_) {
    interAdMC_->removeAllListeners();
    if (auto b = interAdMC_->getChildByName("button_close")) b->removeAllListeners();
    if (interAdMC_->parent()) interAdMC_->parent()->removeChild(interAdMC_.get());
  }
}

int64_t AdManager::nowSec() const { return rt::wallMs() / 1000; }

void AdManager::useJishaZengamen(double haikeiAlpha) {
  logDebug("useJishaZengamen() @ 背景透明度: " + std::to_string(haikeiAlpha));
  zengamenEnabled_ = true;
  zengamenAlpha_ = haikeiAlpha;
  if (jishaZengamen_)
    jishaZengamen_->set_alpha(haikeiAlpha);
  else
    makeJishaZengamen();
}

void AdManager::makeJishaZengamen() {
  if (!main) return;
  jishaZengamen_ = std::make_shared<Zengamen>();
  jishaZengamen_->setUp(*main, AppServer::fromMain());
  jishaZengamen_->set_alpha(zengamenAlpha_);
  jishaZengamen_->setStopCallback([this](int flg) { jishaZengamenClosedCallback(flg); });
}

void AdManager::useJishaWall(rt::BitmapDataPtr haikei, rt::BitmapDataPtr closeButton, rt::BitmapDataPtr title) {
  logDebug("useJishaWall()");
  wallEnabled_ = true;
  wallHaikei_ = std::move(haikei);
  wallClose_ = std::move(closeButton);
  wallTitle_ = std::move(title);
}

void AdManager::useInterAdMC(InterAdCallback startCallback, InterAdCallback endCallback) {
  interAdStartCallback_ = std::move(startCallback);
  interAdEndCallback_ = std::move(endCallback);
  if (interAdMC_) return;
  interAdMC_ = makeInterAdClip([this] { _stop_interAdMC(); });
  if (main) main->addChildAt(interAdMC_, 0);
}

void AdManager::setHouchiOn(bool on, int /*sec*/) { houchiOn_ = on; }

bool AdManager::_is_disp_interAdMC() const { return interAdMC_ && interAdShown_; }

bool AdManager::_is_disp_jishaZengamen() const { return jishaZengamen_ && jishaZengamen_->isStart(); }
bool AdManager::_is_disp_jishaWall() const { return jishaWall_ && jishaWall_->isStart(); }

void AdManager::_start_jishaZengamen() {
  logDebug("_start_jishaZengamen()");
  if (!zengamenEnabled_) {
    logDebug("_start_jishaZengamen() @ 自社全画面は有効化されていません。");
    return;
  }
  if (!jishaZengamen_) makeJishaZengamen();
  _stop_interAdMC();
  _stop_jishaWall();
  hideAllAds();
  ++zengamenCnt;
  if (jishaZengamen_) jishaZengamen_->_start();
}

void AdManager::_stop_jishaZengamen() {
  logDebug("_stop_jishaZengamen()");
  if (!jishaZengamen_) {
    logDebug("_stop_jishaZengamen() @ 自社全画面は作成されていません。");
    return;
  }
  dropPromotion(jishaZengamen_, [](Zengamen& clip) { clip.call_zengamen_stop(0); });
}

void AdManager::jishaZengamenClosedCallback(int flg) {
  logDebug("jishaZengamenClosedCallback() @ flg: " + std::to_string(flg));
  unHideAllAds();
}

void AdManager::_start_jishaWall() {
  logDebug("_start_jishaWall()");
  if (!wallEnabled_) {
    logDebug("_start_jishaWall() @ 自社ウォールは作成されていません。");
    return;
  }
  if (!jishaWall_ && main) {
    jishaWall_ = std::make_shared<Appjisha>();
    jishaWall_->setUp(*main, AppServer::fromMain(), wallHaikei_, wallClose_, wallTitle_);
    jishaWall_->setStopCallback([this](int flg) { jishaWallClosedCallback(flg); });
  }
  _stop_interAdMC();
  _stop_jishaZengamen();
  hideAllAds();
  if (jishaWall_) jishaWall_->_start();
}

void AdManager::_stop_jishaWall() {
  logDebug("_stop_jishaWall()");
  if (!jishaWall_) {
    logDebug("_stop_jishaWall() @ 自社ウォールは作成されていません。");
    return;
  }
  dropPromotion(jishaWall_, [](Appjisha& clip) { clip.call_stop(0); });
}

void AdManager::jishaWallClosedCallback(int flg) {
  logDebug("jishaWallClosedCallback() @ flg: " + std::to_string(flg));
  unHideAllAds();
}

bool AdManager::_start_interAdMC(const std::string& interAdType) {
  if (!interAdMC_ || !interAdEnabled_ || isSinsaMode() || isNoAdMode()) return false;
  callInterAdStartCallback(false, interAdType);
  _stop_jishaWall();
  _stop_jishaZengamen();
  hideAllAds();
  interAdShown_ = true;
  interAdMC_->visible = true;
  interAdKeepTop();
  return true;
}

void AdManager::_stop_interAdMC() {
  if (!_is_disp_interAdMC()) return;
  interAdShown_ = false;
  interAdMC_->visible = false;
  if (main) main->addChildAt(interAdMC_, 0);
  unHideAllAds();
  callInterAdEndCallback();
  resetInterAdCondition();
}

void AdManager::interAdKeepTop() {
  if (interAdMC_ && main) main->addChild(interAdMC_);
}

void AdManager::closeAllAdsAndJisha() {
  _stop_jishaZengamen();
  _stop_jishaWall();
  _stop_interAdMC();
  closeFooter();
}

void AdManager::hideAllAds() { adsHidden_ = true; }
void AdManager::unHideAllAds() { adsHidden_ = false; }

int64_t AdManager::getLastRewardVideoSec() const { return (rt::wallMs() - lastRewardedVideoAdTimeMs_) / 1000; }

bool AdManager::isNoAdMode() const { return getFromDB("noad", 0).toInt() == 1; }

void AdManager::playInterstitial(const std::string& eventName, VideoCallback callback, const std::string&) {
  if (!callback) return;
  if (videoAdSkipMode_) {
    callback(std::string(VideoAdResult::FINISHED));
    return;
  }
  logDebug("playInterstitial() @ 広告の在庫なし: " + eventName);
  callback(std::string(VideoAdResult::FAILED));
}

void AdManager::playRewardedAd(const std::string& eventName, VideoCallback callback) {
  playInterstitial(eventName, std::move(callback));
}

void AdManager::callInterAdStartCallback(bool isVideoAd, const std::string& interAdType) {
  interAdIsVideo_ = isVideoAd;
  interAdType_ = interAdType;
  if (interAdStartCallback_) interAdStartCallback_(isVideoAd, interAdType);
}

void AdManager::callInterAdEndCallback() {
  if (interAdEndCallback_) interAdEndCallback_(interAdIsVideo_, interAdType_);
  interAdType_.clear();
}

void AdManager::resetInterAdCondition() {
  sceneChangeCount_ = 0;
  lastCMTime_ = nowSec();
}

void AdManager::reset() {
  zengamenCnt = 0;
  resetInterAdCondition();
}

void AdManager::onActivate() { SystemBaseClass::onActivate(); }

void AdManager::setIDFA(const std::string& idfa) {
  if (idfa == idfa_) return;
  idfa_ = idfa;
}
