/*
 * Decides which advertisement may be on screen and routes video requests and results between the
 * game and AppLovinMax. Banner and rectangle each have a shown flag recording what screens asked
 * for, apart from temporary hiding, so full-screen promotions can cover them and unHideAllAds can
 * bring them back. One video request may be pending at a time: requestVideo stores its callback
 * and event name, the finished callbacks come back through finishVideo, and answerVideo delivers
 * the result. The own promotions are built on demand and thrown away when stopped.
 */
#include "services/AdManager.h"

#include "context/GameContext.h"
#include "frame/Device.h"
#include "frame/Main.h"
#include "frame/MainShori.h"
#include "platform/core/timer.h"
#include "platform/net/form.h"
#include "services/ApiHelper.h"
#include "services/Appjisha.h"
#include "services/InterAdMC.h"
#include "services/MyAnalytics.h"
#include "services/VideoAdResult.h"

namespace {
// Stops a started promotion (its stop notice follows), detaches it and disposes of its web view.
template <class Clip, class Stop>
void dropPromotion(std::shared_ptr<Clip>& slot, Stop stop) {
  // The slot is emptied before the stop call, so code run by the stop notice already sees no
  // promotion here. The local pointer keeps the clip alive until its view is deleted.
  std::shared_ptr<Clip> clip = std::move(slot);
  slot = nullptr;
  if (clip->isStart()) stop(*clip);
  clip->_remove();
  if (clip->controller()) clip->controller()->_deleteWebView();
}

}  // namespace

AdManager::AdManager(bool enableDebugLog, IFLogger* logger, AppServer server)
    : SystemBaseClass("AdManager", enableDebugLog, logger) {
  // Both clocks start at construction, so the elapsed times count from launch of the manager and
  // not from zero.
  lastCMTime_ = nowSec();
  lastInterVideoAdTimeMs_ = lastRewardedVideoAdTimeMs_ = rt::wallMs();
  maxAd_ = std::make_unique<AppLovinMax>(*this, enableDebugLog, logger, server);
  sinsaCheckStart(server);
}

void AdManager::sinsaCheckStart(const AppServer& server) {
  if (!Device::isIos()) {
    logInfo("CheckSinsaMode() @ iOS ではないので審査モード OFF にします。");
    return;
  }
  sinsaApi_ = std::make_unique<ApiHelper>("SinsaCheckApi", true);
  // The version is copied because the constructor's server argument is gone by the time the reply
  // arrives.
  sinsaApi_->successHandler = [this, vNo = server.vNo](const std::string& reply) {
    static constexpr std::string_view kKey = "sinsei_v_no=";
    const size_t at = reply.find(kKey);
    // A reply without the key switches the mode on, the cautious choice, since _start_interAdMC
    // then refuses to show anything.
    if (at == std::string::npos) {
      logWarning("sinsaApiSuccessHandler() @ 受信データが不正です。");
      sinsaMode_ = true;
    } else {
      std::string rest = reply;
      // With the key cut out, the whole rest must equal the app's version: "sinsei_v_no=1.2"
      // matches "1.2", but any extra character around it does not.
      rest.erase(at, kKey.size());
      sinsaMode_ = rest == vNo;
    }
    logInfo(std::string("sinsaApiSuccessHandler() @ 審査モードは ") + (sinsaMode_ ? "ON" : "OFF") + " です。");
    if (sinsaMode_ || isNoAdMode()) setHouchiOn(false);
    sinsaApi_->dispose();
  };
  sinsaApi_->setUrl(rt::appendQuery(server.url("api_v1/get_shinsei.php"), {{"app_id", std::to_string(server.appID)}}),
                    true, 30, 30);
  sinsaApi_->sendRequest();
}

// Calls _remove directly, not the promotions' stop functions that dropPromotion uses. The idle
// setting is switched off before the clip leaves its parent.
AdManager::~AdManager() {
  if (jishaZengamen_) jishaZengamen_->_remove();
  if (jishaWall_) jishaWall_->_remove();
  if (interAdMC_) {
    interAdMC_->setHouchi(false);
    if (interAdMC_->parent()) interAdMC_->parent()->removeChild(interAdMC_.get());
  }
}

int64_t AdManager::nowSec() const { return rt::wallMs() / 1000; }

// The alpha is remembered besides being applied, because a stopped clip is discarded and the next
// one must get the same value.
void AdManager::useJishaZengamen(double haikeiAlpha) {
  logDebug("useJishaZengamen() @ 背景透明度: " + std::to_string(haikeiAlpha));
  zengamenEnabled_ = true;
  zengamenAlpha_ = haikeiAlpha;
  if (jishaZengamen_)
    jishaZengamen_->set_alpha(haikeiAlpha);
  else
    makeJishaZengamen();
}

// Without main the slot stays empty; _start_jishaZengamen tries again later.
void AdManager::makeJishaZengamen() {
  if (!main) return;
  jishaZengamen_ = std::make_shared<Zengamen>();
  jishaZengamen_->setUp(*main, AppServer::fromMain());
  jishaZengamen_->set_alpha(zengamenAlpha_);
  jishaZengamen_->setStopCallback([this](int flg) { jishaZengamenClosedCallback(flg); });
}

// Only stores the pictures. _start_jishaWall passes them to each new clip, so the wall can be
// rebuilt after a stop.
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
  // A repeated call replaces the callbacks but keeps the existing clip and does not set it up
  // twice.
  if (interAdMC_) return;
  interAdMC_ = std::make_shared<InterAdMC>();
  GameContext* context = GameContext::current();
  auto root = context ? context->rootDisplay.lock() : nullptr;
  interAdMC_->setup(*this, root.get(), interAdMC_->getChildByName("adDummy"), interAdMC_->getChildByName("closeButton"));
}

// Without the clip from useInterAdMC this does nothing and getHouchiOn answers false, so a setting
// made earlier is lost.
void AdManager::setHouchiOn(bool on, int sec) {
  if (interAdMC_) interAdMC_->setHouchi(on, sec);
}
bool AdManager::getHouchiOn() const { return interAdMC_ && interAdMC_->isEnabledHouchi(); }
void AdManager::setChudanFukkiOn(bool on) {
  if (interAdMC_) interAdMC_->setChudanFukki(on);
}
bool AdManager::getChudanFukkiOn() const { return interAdMC_ && interAdMC_->isEnabledChudanFukki(); }

bool AdManager::_is_disp_interAdMC() const { return interAdMC_ && interAdMC_->isShown(); }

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
  // Must follow the stops above: stopping a running wall sends its stop notice, which ends in
  // unHideAllAds and would bring the ads back over the promotion.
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
  // The clip is dropped, not kept for reuse; the next start builds a new one.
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
  // Hidden after the stops for the same reason as in _start_jishaZengamen.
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

// Returns true once show has been called; on false nothing was shown, so the caller can go on
// without waiting for an ad.
bool AdManager::_start_interAdMC(const std::string& interAdType) {
  logDebug("_start_interAdMC() @ interAdType: " + interAdType);
  if (!interAdEnabled_ || !interAdMC_ || isSinsaMode() || isNoAdMode()) return false;
  interAdMC_->show(interAdType);
  return true;
}

void AdManager::_stop_interAdMC() {
  if (_is_disp_interAdMC()) interAdMC_->close();
}

void AdManager::interAdKeepTop() {
  if (interAdMC_) interAdMC_->keepTop();
}

// The promotions go first because their stop notices can show the ads again; closing the footer
// and rectangle afterwards has the last word.
void AdManager::closeAllAdsAndJisha() {
  logDebug("closeAllAdsAndJisha() @ すべての広告を閉じます。");
  _stop_jishaZengamen();
  _stop_jishaWall();
  _stop_interAdMC();
  closeFooter();
  closeRectan();
}

// Leaves the shown flags up, unlike the close methods, so unHideAllAds knows what to restore.
void AdManager::hideAllAds() {
  logDebug("hideAllAds() @ すべての広告を非表示にします。");
  adsHidden_ = true;
  maxAd_->hideBanner();
  maxAd_->hideMRec();
}

void AdManager::unHideAllAds() {
  logDebug("unHideAllAds() @ すべての広告を再表示します。");
  adsHidden_ = false;
  // The rectangle of the still interstitial takes precedence: with all three flags up, only it
  // returns, and the early return leaves the footer hidden.
  if (shownInterAdMRec_) {
    logDebug("unHideAllAds() @ 静止インステ用レクタン広告を再表示します。");
    showMRecAt(interAdMRecCenter_, interAdMRecWidth_);
    return;
  }
  if (shownFooter_) {
    logDebug("unHideAllAds() @ フッター広告を再表示します。");
    maxAd_->showBanner();
  }
  if (shownMRec_) {
    logDebug("unHideAllAds() @ レクタン広告を再表示します。");
    showMRecAt(mrecCenter_, mrecWidth_);
  }
}

void AdManager::showFooter() {
  logDebug("showFooter()");
  // Leaves before the flag is raised, so a request made while silenced is not remembered and has
  // to be repeated.
  if (silenced()) return;
  shownFooter_ = true;
  // The flag is already up at this point, so the skipped footer appears at the next unHideAllAds.
  if (_is_disp_interAdMC()) {
    logDebug("showFooter() @ 静止インステ表示中なので表示スキップ。");
    return;
  }
  maxAd_->showBanner();
}

void AdManager::closeFooter() {
  logDebug("closeFooter()");
  shownFooter_ = false;
  maxAd_->hideBanner();
}

namespace {
// A placeholder's centre in stage coordinates: its origin moved by half its size.
rt::Point centreOf(const rt::DisplayObject& target) {
  // An origin at 100, 50 with a size of 300 by 250 gives the centre 250, 175.
  const rt::Point origin = target.localToGlobal({0, 0});
  return {origin.x + target.width() / 2, origin.y + target.height() / 2};
}
}  // namespace

// The casts cut the fraction off, so 250.7 becomes 250.
void AdManager::showMRecAt(const rt::Point& centre, double width) {
  maxAd_->showMRec(width, static_cast<int>(centre.x), static_cast<int>(centre.y));
}

void AdManager::showRectan(const rt::DisplayObject* targetObj) {
  logDebug(std::string("showRectan() @ targetObj: ") + (targetObj ? targetObj->name : "null"));
  if (silenced()) return;
  // A null target reuses the last centre and width. enableAdFailureMode depends on this when it
  // shows the rectangle again.
  if (targetObj) {
    mrecCenter_ = centreOf(*targetObj);
    mrecWidth_ = targetObj->width();
  }
  shownMRec_ = true;
  showMRecAt(mrecCenter_, mrecWidth_);
}

void AdManager::closeRectan() {
  logDebug("closeRectan()");
  shownMRec_ = false;
  // Screens and the still interstitial share one MRec. Closing the screen's request hands it to
  // the interstitial's place if that is still wanted, and otherwise hides it.
  if (shownInterAdMRec_)
    showMRecAt(interAdMRecCenter_, interAdMRecWidth_);
  else
    maxAd_->hideMRec();
}

void AdManager::showInterAdRectan(const rt::DisplayObject* targetObj) {
  logDebug(std::string("showInterAdRectan() @ targetObj: ") + (targetObj ? targetObj->name : "null"));
  if (silenced()) return;
  if (targetObj) {
    interAdMRecCenter_ = centreOf(*targetObj);
    interAdMRecWidth_ = targetObj->width();
  }
  // Leaves shownMRec_ as it is, so closeInterAdRectan can give the MRec back to the screen
  // underneath.
  shownInterAdMRec_ = true;
  showMRecAt(interAdMRecCenter_, interAdMRecWidth_);
}

void AdManager::closeInterAdRectan() {
  logDebug("closeInterAdRectan()");
  shownInterAdMRec_ = false;
  if (shownMRec_)
    showMRecAt(mrecCenter_, mrecWidth_);
  else
    maxAd_->hideMRec();
}

bool AdManager::isReadyInterAdRectan() const { return maxAd_->isReadyMRec() && !silenced(); }
bool AdManager::isReadyFooter() const { return maxAd_->isReadyBanner() && !silenced(); }
bool AdManager::isReadyInterstitial() { return maxAd_->isReadyInterstitial(); }
bool AdManager::isReadyRewardedAd() { return maxAd_->isReadyRewardedAd(); }
bool AdManager::isPlayingInterstitial() const { return maxAd_->isPlayingVideoAd(); }
bool AdManager::isPlayingVideoAd() const { return maxAd_->isPlayingVideoAd(); }

void AdManager::enableAdFailureMode(bool enable) {
  adFailureMode_ = enable;
  if (shownFooter_) {
    // Closing lowers the flag and showing raises it again only if silenced() allows, so a shown ad
    // is judged anew under the changed mode.
    closeFooter();
    showFooter();
  }
  if (shownMRec_) {
    closeRectan();
    showRectan();
  }
}

void AdManager::enableNoAdsMode() {
  logInfo("enableNoAdsMode() @ 広告非表示モード ON");
  // Saved before the closing calls, so isNoAdMode already answers true while they run.
  setForDB("noad", SaveValue(1.0));
  flushDB();
  closeFooter();
  closeRectan();
  // Needed after closeRectan, which shows the MRec again if the interstitial's flag is up. By now
  // shownMRec_ is down, so this call hides it.
  closeInterAdRectan();
}

void AdManager::disableNoAdsMode() {
  logInfo("disableNoAdsMode() @ 広告非表示モード OFF");
  setForDB("noad", SaveValue(0.0));
  flushDB();
  // Restores only placements whose flag is up; those that enableNoAdsMode closed have to be
  // requested again.
  unHideAllAds();
}

int64_t AdManager::getLastInterSec() const { return nowSec() - lastCMTime_; }
// Whole seconds, rounded down: 59999 ms gives 59.
int64_t AdManager::getLastInterVideoSec() const { return (rt::wallMs() - lastInterVideoAdTimeMs_) / 1000; }

int64_t AdManager::getLastRewardVideoSec() const { return (rt::wallMs() - lastRewardedVideoAdTimeMs_) / 1000; }

// A missing entry reads as 0, so ads are on until the mode is saved.
bool AdManager::isNoAdMode() const { return getFromDB("noad", 0).toInt() == 1; }

void AdManager::playInterstitial(const std::string& eventName, VideoCallback callback,
                                 const std::string& interAdType) {
  logInfo("playInterstitial() @ インステ再生開始。Event:" + eventName);
  requestVideo(false, eventName, std::move(callback), interAdType);
}

void AdManager::playRewardedAd(const std::string& eventName, VideoCallback callback) {
  logInfo("playRewardedAd() @ リワード再生開始。Event:" + eventName);
  requestVideo(true, eventName, std::move(callback), std::string(InterAdType::ANY));
}

// Ends in one of two ways: answered at once when skipped, not ready or refused, or left pending
// until a finished callback arrives. Callers must expect their callback to run before this
// returns.
void AdManager::requestVideo(bool rewarded, const std::string& eventName, VideoCallback callback,
                             const std::string& kind) {
  if (videoPending_) {
    // The pending video keeps its tag and callback: its result still has to reach its caller.
    logWarning("requestVideo() @ 再生中の動画があるため失敗を返します。Event:" + eventName);
    // Answered directly, since answerVideo would give this failure to the pending video's
    // callback.
    if (callback) callback(std::string(VideoAdResult::FAILED));
    return;
  }
  videoPending_ = true;
  eventName_ = eventName;
  videoFinishedCallback_ = std::move(callback);
  if (videoAdSkipMode_) {
    // Dropping the name first means a skipped video reports success without a usage event.
    eventName_.reset();
    answerVideo(std::string(VideoAdResult::FINISHED));
    return;
  }
  const bool ready = rewarded ? maxAd_->isReadyRewardedAd() : maxAd_->isReadyInterstitial();
  if (!ready || adFailureMode_) {
    eventName_.reset();
    answerVideo(std::string(VideoAdResult::FAILED));
    return;
  }
  // Comes after the readiness test, so an interstitial that cannot play is not announced. Rewarded
  // videos are never announced here.
  if (!rewarded) callInterAdStartCallback(true, kind);
  const bool started = rewarded ? maxAd_->playRewardedAd() : maxAd_->playInterstitial();
  if (!started) {
    eventName_.reset();
    answerVideo(std::string(VideoAdResult::FAILED));
  }
}

// The pending callback gets its one result and is forgotten.
void AdManager::answerVideo(const std::string& result) {
  // The callback is moved out and the pending mark lowered before the call, so a callback may
  // request the next video itself without being refused or overwritten.
  VideoCallback callback = std::move(videoFinishedCallback_);
  videoFinishedCallback_ = nullptr;
  videoPending_ = false;
  if (callback) callback(result);
}

void AdManager::willPlayInterstitialCallback() { willPlayRewardedAdCallback(); }

void AdManager::willPlayRewardedAdCallback() {
  logInfo("-------------------- VIDEO AD START --------------------");
  // The promotions and the still interstitial are taken down before the app is paused for the
  // video.
  _stop_jishaZengamen();
  _stop_jishaWall();
  _stop_interAdMC();
  pauseApp();
}

void AdManager::tapVideoAdCallback() { logInfo("-------------------- VIDEO AD TAP --------------------"); }

void AdManager::finishedInterstitialCallback(const std::string& result) {
  logInfo("finishedInterstitialCallback() @ インステ終了。Result: " + result);
  // A cancelled interstitial still counts as watched: it restarts the interval and sends the
  // event.
  const bool watched = result == VideoAdResult::FINISHED || result == VideoAdResult::CANCELED;
  if (watched) lastInterVideoAdTimeMs_ = rt::wallMs();
  finishVideo(watched ? "IS-" : nullptr, result);
}

void AdManager::finishedRewardedAdCallback(const std::string& result) {
  logInfo("finishedRewardedAdCallback() @ リワード終了。Result: " + result);
  // Stricter than for interstitials: a cancelled rewarded video neither restarts the interval nor
  // sends an event.
  const bool watched = result == VideoAdResult::FINISHED;
  if (watched) lastRewardedVideoAdTimeMs_ = rt::wallMs();
  finishVideo(watched ? "RV-" : nullptr, result);
}

// Resume first, then the usage event of a watched video, then the caller's one result.
void AdManager::finishVideo(const char* eventPrefix, const std::string& result) {
  logInfo("-------------------- VIDEO AD END --------------------");
  resumeApp();
  // The name "stage" is sent as "IS-stage" or "RV-stage"; a null prefix marks a video that was not
  // watched.
  if (eventName_ && eventPrefix) sendUsageEvent(eventPrefix + *eventName_);
  // Cleared before the answer, because the callback may start a new request whose name would
  // otherwise be wiped.
  eventName_.reset();
  answerVideo(result);
}

void AdManager::pauseApp() {
  if (MainShori* shori = GameContext::currentMainShori()) shori->deactivate();
}

void AdManager::resumeApp() {
  if (MainShori* shori = GameContext::currentMainShori()) shori->activate();
}

void AdManager::sendUsageEvent(const std::string& name) {
  MainShori* shori = GameContext::currentMainShori();
  if (shori && shori->analytics) shori->analytics->sendEvent(name);
}

void AdManager::callInterAdStartCallback(bool isVideoAd, const std::string& interAdType) {
  // Both values are kept so that callInterAdEndCallback can report the same pair that was
  // announced.
  interAdIsVideo_ = isVideoAd;
  interAdType_ = interAdType;
  if (interAdStartCallback_) interAdStartCallback_(isVideoAd, interAdType);
}

void AdManager::callInterAdEndCallback() {
  if (interAdEndCallback_) interAdEndCallback_(interAdIsVideo_, interAdType_);
  interAdType_.clear();
}

// Restarts the scene count, the general interval and the idle time. The time of the last video is
// untouched, so getLastInterVideoSec runs on.
void AdManager::resetInterAdCondition() {
  logInfo("resetInterAdCondition() @ インステ条件をリセットしました。");
  sceneChangeCount_ = 0;
  lastCMTime_ = nowSec();
  if (interAdMC_) interAdMC_->resetHouchiTime();
}

void AdManager::reset() {
  zengamenCnt = 0;
  resetInterAdCondition();
}

void AdManager::onActivate() {
  SystemBaseClass::onActivate();
  maxAd_->onActivate();
}

void AdManager::setIDFA(const std::string& idfa) {
  // The first id is passed on whatever it is; after that only a changed one reaches AppLovinMax.
  if (idfaSet_ && idfa == idfa_) return;
  idfaSet_ = true;
  idfa_ = idfa;
  maxAd_->setIDFA(idfa);
}

void AdManager::enableDebugMode(bool enable) {
  if (enable)
    maxAd_->enableCreativeDebugger();
  else
    maxAd_->disableCreativeDebugger();
}

// Lowers the footer and rectangle flags, so _adActiveAll does not bring those two back. After
// _adChudanAll it does, since hiding keeps the flags.
void AdManager::_adStopAll() {
  logWarning("_adStopAll() @ 古い広告ストップオールが呼ばれた。");
  closeAllAdsAndJisha();
}

void AdManager::_adActiveAll() {
  logWarning("_adActiveAll() @ 古い広告復帰オールが呼ばれた。");
  unHideAllAds();
}

void AdManager::_adChudanAll() {
  logWarning("_adChudanAll() @ 古い広告中断オールが呼ばれた。");
  hideAllAds();
}

// Only logs; no ad is reloaded.
void AdManager::_adReloadAll() { logWarning("_adReloadAll() @ 古い広告リロードオールが呼ばれた。"); }
