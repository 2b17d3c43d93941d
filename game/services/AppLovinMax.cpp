/*
 * Fetches the ad unit ids from the app server, starts the MAX extension with them and keeps one
 * interstitial and one rewarded video in stock. The SDK starts once both the ids and the IDFA have
 * arrived, in either order; its events then all come through onEvent(), which drives loading,
 * retries and the end of a video. The two video kinds share their code, a bool choosing the Stock,
 * the unit id and the log texts. play() tells the ad front before a video starts, and
 * finishedVideoAd() reports the result and loads the next one.
 */
#include "services/AppLovinMax.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "context/GameContext.h"
#include "frame/Device.h"
#include "frame/MainShori.h"
#include "platform/app/runtime.h"
#include "platform/net/form.h"
#include "services/AdType.h"
#include "services/ApiHelper.h"
#include "services/VideoAdResult.h"
#include "services/native_ext/MaxExtension.h"

namespace {

// Strips spaces, carriage returns and line feeds from both ends; a reply of nothing else becomes
// empty, which the caller treats as having no ads.
std::string trimmedReply(const std::string& s) {
  const auto blank = [](char c) { return c == ' ' || c == '\r' || c == '\n'; };
  size_t b = 0, e = s.size();
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

std::string orNull(const std::optional<std::string>& id) { return id.value_or("null"); }

std::string network(const MaxEvent& e) { return "(AdNetwork: " + e.adNetworkName() + ")"; }

// The log texts of one video kind.
struct KindTexts {
  const char* load;
  const char* playingSkip;
  const char* loaded;
  const char* retry;
  const char* retryLine;
  const char* fromTimer;
  const char* resume;
  const char* play;
  const char* noStock;
  const char* playStart;
};
constexpr KindTexts kInter{"loadInterstitial() @ ",
                           "インステ動画の再生中にロードはできないのでスキップ",
                           "onInterstitialLoaded() @ ",
                           "retryLoadInterstitial() @ ",
                           "インタースティシャルの読み込み再試行. (試行回数:",
                           "loadInterstitialFromRetryTimer() @ 中断中なのでリトライ中止",
                           "onActivate() @ インタースティシャルの読み込み再開",
                           "playInterstitial() @ ",
                           "インステ在庫なし",
                           "インステ再生開始"};
constexpr KindTexts kReward{"loadRewardedAd() @ ",
                            "リワード動画の再生中にロードはできないのでスキップ",
                            "onRewardedAdLoaded() @ ",
                            "retryLoadRewardedAd() @ ",
                            "リワードの読み込み再試行. (試行回数:",
                            "loadRewardedAdFromRetryTimer() @ 中断中なのでリトライ中止",
                            "onActivate() @ リワードの読み込み再開",
                            "playRewardedAd() @ ",
                            "リワード在庫なし",
                            "リワード再生開始"};
// Both tables list their texts in the field order of KindTexts, so a new field needs an entry at
// the same place in each.
const KindTexts& texts(bool rewarded) { return rewarded ? kReward : kInter; }

}  // namespace

AppLovinMax::AppLovinMax(MaxFront& adManager, bool enableDebug, IFLogger* logger, AppServer server)
    : SystemBaseClass("AppLovinMax", enableDebug, logger), adManager_(adManager) {
  logInfo(std::string("Ver.") + VERSION + ", Extension: " + MaxExtension::extensionVersion());
  supported_ = Device::isIos() || Device::isAndroid() || Device::isWindows();
  // On an unsupported device apiHelper_ stays null and no request is sent, which is why later code
  // checks the pointer before using it.
  if (!supported_) {
    logInfo("この端末はサポートされていません。");
    return;
  }
  apiHelper_ = std::make_unique<ApiHelper>("AppLovinMax_API", enableDebug);
  apiHelper_->successHandler = [this](const std::string& reply) { apiSuccessHandler(reply); };
  // Retry is on, with a 10 second time-out and 5 seconds between attempts, so a start without a
  // connection still gets its ids later.
  apiHelper_->setUrl(rt::appendQuery(server.url("api_v1/get_max.php"), {{"app_id", std::to_string(server.appID)}}),
                     true, 10, 5);
  apiHelper_->sendRequest();
}

AppLovinMax::~AppLovinMax() {
  // These timers and the extension's listeners capture this, so they are stopped before the
  // members go.
  rewardCallbackDelay_.cancel();
  inter_.retry.cancel();
  reward_.retry.cancel();
  if (extension_) extension_->dispose();
}

// Without a context the app counts as running, so loads are then not held back.
bool AppLovinMax::paused() const {
  const GameContext* c = GameContext::current();
  return c && c->chudanFlg == 1;
}

// Three ways out: a reply without usable ids ends the fetch for good, a good one starts the SDK,
// and one that cannot be parsed throws and is asked for again after the retry delay. Disposing of
// the requester from inside its own success handler is allowed, because ApiHelper touches nothing
// after that call.
void AppLovinMax::apiSuccessHandler(const std::string& reply) {
  try {
    const std::string data = trimmedReply(reply);
    logDebug("apiSuccessHandler() @ 取得データ => " + data);
    if (data.empty() || data == "&chd=0") {
      logWarning("apiSuccessHandler() @ 取得データが空のため終了。");
      apiHelper_->dispose();
      return;
    }
    std::optional<rt::FormFields> form = rt::parseForm(data);
    if (!form) throw std::runtime_error("not a form: the reply cannot be read as name and value pairs");
    const bool ios = Device::isIos();
    logDebug(ios ? "apiSuccessHandler() @ 端末タイプ => iOS" : "apiSuccessHandler() @ 端末タイプ => Android, その他");
    // An empty value counts as absent, so a kind the server leaves blank stays switched off
    // instead of being started with an empty id.
    auto value = [&](const std::string& key) -> std::optional<std::string> {
      for (const auto& [k, v] : *form)
        if (k == key) return v.empty() ? std::nullopt : std::optional<std::string>(v);
      return std::nullopt;
    };
    // Everything but iOS reads the "_and" keys, Windows included: the rewarded id comes from
    // "max_re_ios" on iOS and from "max_re_and" elsewhere.
    const std::string os = ios ? "_ios" : "_and";
    adUnitIdRV_ = value("max_re" + os);
    adUnitIdIS_ = value("max_in" + os);
    adUnitIdBN_ = value("max_ban" + os);
    adUnitIdMR_ = value("max_rec" + os);
    if (!adUnitIdRV_ && !adUnitIdIS_ && !adUnitIdBN_ && !adUnitIdMR_) {
      logWarning("apiSuccessHandler() @ AdUnitId が一つも含まれていないため終了。");
      apiHelper_->dispose();
      return;
    }
    // Set before the call, since initSDK() returns early while it is false. If the IDFA is still
    // unknown, the later setIDFA() starts the SDK.
    isCompletedApi_ = true;
    initSDK();
    apiHelper_->dispose();
  } catch (const std::exception& e) {
    logError("apiSuccessHandler() @ 受信データが不正。リトライします。");
    logError(std::string("Error: ") + e.what());
    apiHelper_->retryRequest();
  }
}

// Also restarts a running SDK: once the ids are there, another call replaces the extension and
// ends a playing video as failed.
void AppLovinMax::setIDFA(const std::string& idfa) {
  idfa_ = idfa;
  initSDK();
}

void AppLovinMax::initSDK() {
  // The identifier itself never reaches the log.
  logInfo(std::string("initSDK() @ SDK 初期化開始。IDFA: ") + (idfa_ ? "設定済み" : "未設定") +
          ", AdUnitId IS: " + orNull(adUnitIdIS_) + ", RV: " + orNull(adUnitIdRV_) + ", BN: " + orNull(adUnitIdBN_) +
          ", MR: " + orNull(adUnitIdMR_));
  if (!supported_) {
    logInfo("initSDK() @ この端末はサポートされていません。");
    return;
  }
  if (!idfa_) {
    logInfo("initSDK() @ スキップ: IDFA を取得できていない。");
    return;
  }
  if (!isCompletedApi_) {
    logInfo("initSDK() @ スキップ: サーバーから AdUnitId を取得できていない。");
    return;
  }
  try {
    // Until the new extension reports its own initialization, checkReady() has to refuse, or loads
    // and shows would reach an SDK that is not up yet.
    isInitializedSDK_ = false;
    if (extension_) {
      // A restart: the old connection's loads never report back, and its video never ends.
      extension_->dispose();
      extension_.reset();
      // The stocks are cleared before the video is ended. finishedVideoAd() also asks for a new
      // load, which checkReady() turns down here because the extension is gone; the real load
      // follows the initialization event.
      clearStocks();
      if (isPlayingVideoAd_) finishedVideoAd(std::string(VideoAdResult::FAILED));
    }
    rt::Runtime* runtime = GameContext::currentRuntime();
    if (!runtime) throw std::runtime_error("no runtime");
    extension_ = std::make_unique<MaxExtension>(runtime->stage());
    // The listeners go on before initialize(), so an event raised inside that call is not lost.
    for (auto type : MaxEvent::ALL_TYPES)
      extension_->addEventListener(std::string(type), [this](const MaxEvent& e) { onEvent(e); });
    extension_->initialize(isEnabledDebugLog);
    logInfo("initSDK() @ SDK 初期化開始...");
  } catch (const std::exception& e) {
    // Dropping the extension makes checkReady() false, so after a failed start ads are reported as
    // unavailable instead of being called on a half-built object.
    extension_.reset();
    logError(std::string("initSDK() @ SDK 初期化失敗:") + e.what());
  }
}

// Without clearing loading and suspended, a flag left by the old connection would block or
// misdirect loads on the new one. The reward delay is cancelled too, because it would otherwise
// end a video a second time.
void AppLovinMax::clearStocks() {
  for (Stock* s : {&inter_, &reward_}) {
    s->loading = false;
    s->suspended = false;
    s->retry.cancel();
  }
  rewardCallbackDelay_.cancel();
}

// Tells whether a kind can be used at all: extension made, SDK initialized, id known. Whether an
// ad is loaded is a separate question. The id may be dereferenced once this has returned true.
bool AppLovinMax::checkReady(const std::optional<std::string>& id) const {
  return extension_ && isInitializedSDK_ && id.has_value();
}

// Asking has a side effect: with no stock it starts a load, so a caller that polls this also
// refills the stock. load() keeps repeated calls from piling up.
bool AppLovinMax::isReadyInterstitial() {
  if (!checkReady(adUnitIdIS_)) {
    logWarning("isReadyInterstitial() @ 利用不可");
    return false;
  }
  if (!extension_->isReadyInterstitialAd()) {
    logWarning("isReadyInterstitial() @ インステ在庫なし");
    load(false);
    return false;
  }
  logDebug("isReadyInterstitial() @ インステ在庫あり");
  return true;
}

bool AppLovinMax::isReadyRewardedAd() {
  if (!checkReady(adUnitIdRV_)) {
    logWarning("isReadyRewardedAd() @ 利用不可");
    return false;
  }
  if (!extension_->isReadyRewardedAd()) {
    logDebug("isReadyRewardedAd() @ リワード在庫なし");
    load(true);
    return false;
  }
  logDebug("isReadyRewardedAd() @ リワード在庫あり");
  return true;
}

// Starts a load unless one is pointless or already on its way: ad in stock, load running, retry
// waiting, or a video of this kind playing. A skipped load during playback is made up by
// finishedVideoAd(), which calls this again at the end.
void AppLovinMax::load(bool rewarded) {
  const KindTexts& t = texts(rewarded);
  Stock& s = rewarded ? reward_ : inter_;
  if (!checkReady(rewarded ? adUnitIdRV_ : adUnitIdIS_)) {
    logWarning(std::string(t.load) + "利用不可");
    return;
  }
  const bool inStock = rewarded ? extension_->isReadyRewardedAd() : extension_->isReadyInterstitialAd();
  if (inStock) return logDebug(std::string(t.load) + "既にロード済みのためスキップ");
  if (s.loading) return logDebug(std::string(t.load) + "既にロード中のためスキップ");
  if (s.retry.pending()) return logDebug(std::string(t.load) + "リトライ待機中のためスキップ");
  const std::string_view kind = rewarded ? AdType::REWORDED_VIDEO : AdType::INTERSTITIAL_VIDEO;
  if (playingVideoAdType_ == kind) return logDebug(std::string(t.load) + t.playingSkip);
  logDebug(std::string(t.load) + "ロード開始");
  s.loading = true;  // the load may report inside the call
  if (rewarded)
    extension_->loadRewardedAd();
  else
    extension_->loadInterstitialAd();
}

void AppLovinMax::onLoaded(bool rewarded, bool success) {
  const KindTexts& t = texts(rewarded);
  Stock& s = rewarded ? reward_ : inter_;
  logDebug(std::string(t.loaded) + "ロード終了 success: " + (success ? "true" : "false"));
  // Cleared before retryLoad() and the callback, so that a load started from either is not skipped
  // as already running.
  s.loading = false;
  if (success) {
    s.attempts = 0;
    s.retry.cancel();
  } else {
    retryLoad(rewarded);
  }
  const LoadedCallback& cb = rewarded ? rewardLoaded_ : interstitialLoaded_;
  if (!cb) return;
  // An exception from the owner's callback is logged and stops here, so it does not travel up into
  // the extension's event dispatch.
  try {
    cb(success);
  } catch (const std::exception& e) {
    logError(std::string(t.loaded) + "コールバック実行時に例外発生");
    logError(std::string("Error: ") + e.what());
  }
}

void AppLovinMax::retryLoad(bool rewarded) {
  const KindTexts& t = texts(rewarded);
  Stock& s = rewarded ? reward_ : inter_;
  // While the app is paused no timer is set and the attempt is not counted; suspended makes
  // onActivate() load instead.
  if (paused()) {
    logDebug(std::string(t.retry) + "中断中なのでリトライ中止");
    s.suspended = true;
    return;
  }
  ++s.attempts;
  // The wait doubles and levels off: attempts 1, 2, 3 and 4 wait 2, 4, 8 and 16 seconds, and later
  // ones stay at 16 because the shift is capped at 4. A successful load sets the count back to 0.
  const int delayMs = (1 << std::min(4, s.attempts)) * 1000;
  s.retry = rt::setTimeout(delayMs, [this, rewarded] { loadFromRetryTimer(rewarded); });
  logInfo(std::string(t.retry) + t.retryLine + std::to_string(s.attempts) + ", 遅延:" + std::to_string(delayMs) +
          "ミリ秒)");
}

void AppLovinMax::loadFromRetryTimer(bool rewarded) {
  Stock& s = rewarded ? reward_ : inter_;
  // The timer is cleared first, because load() skips while retry.pending() is true.
  s.retry.cancel();
  if (extension_ && (rewarded ? extension_->isReadyRewardedAd() : extension_->isReadyInterstitialAd())) return;
  if (paused()) {
    logDebug(texts(rewarded).fromTimer);
    s.suspended = true;
    return;
  }
  load(rewarded);
}

void AppLovinMax::onActivate() {
  SystemBaseClass::onActivate();
  if (apiHelper_) apiHelper_->onActivate();
  for (bool rewarded : {false, true}) {
    Stock& s = rewarded ? reward_ : inter_;
    if (!s.suspended) continue;
    logDebug(texts(rewarded).resume);
    // Cleared before the load, so a failure reported inside it can set the flag again without
    // being overwritten.
    s.suspended = false;
    load(rewarded);
  }
}

bool AppLovinMax::playInterstitial() { return play(false); }
bool AppLovinMax::playRewardedAd() { return play(true); }

// False means that nothing started and the ad front got no callback from here, so the caller must
// answer the request itself. True means the front was told of the start and gets the result
// through its finished callback, possibly before this returns.
bool AppLovinMax::play(bool rewarded) {
  const KindTexts& t = texts(rewarded);
  if (isPlayingVideoAd_) {
    logWarning(std::string(t.play) + "既に再生中のため再生不可");
    return false;
  }
  if (!checkReady(rewarded ? adUnitIdRV_ : adUnitIdIS_)) {
    logWarning(std::string(t.play) + "利用不可");
    return false;
  }
  if (!(rewarded ? extension_->isReadyRewardedAd() : extension_->isReadyInterstitialAd())) {
    logWarning(std::string(t.play) + t.noStock);
    return false;
  }
  // Set before the front is told, so a load it asks for during that callback is already skipped
  // for this kind. finishedVideoAd() later reads it to choose the callback.
  playingVideoAdType_ = rewarded ? AdType::REWORDED_VIDEO : AdType::INTERSTITIAL_VIDEO;
  if (rewarded)
    adManager_.willPlayRewardedAdCallback();
  else
    adManager_.willPlayInterstitialCallback();
  // The state is reset before the show, since events raised inside that call may already change
  // it. Testing isPlayingVideoAd_ after the show then avoids ending a video twice.
  isGiveReward_ = false;
  isPlayingVideoAd_ = true;
  isFinishedVideoAd_ = false;
  if (rewarded) rewardStartTime_ = rt::getTimer();
  logDebug(std::string(t.play) + t.playStart);
  const bool shown = rewarded ? extension_->showRewardedAd() : extension_->showInterstitialAd();
  // A show the SDK refuses sends no event: the video ends here, or the app would stay paused.
  if (!shown && isPlayingVideoAd_) {
    logError(std::string(t.play) + "表示を拒否された");
    finishedVideoAd(std::string(VideoAdResult::FAILED));
  }
  return true;
}

// Grants the reward when a rewarded video has been open for at least FORCE_REWARDED_SEC seconds,
// even if the SDK sent no reward event. rewardStartTime_ is in milliseconds, hence the factor
// 1000, and -1 means no start is being timed; resetting it lets one start count once.
void AppLovinMax::checkForceGiveReward() {
  if (rewardStartTime_ >= 0 && rt::getTimer() - rewardStartTime_ >= FORCE_REWARDED_SEC * 1000) {
    logInfo("checkForceGiveReward() @ 再生開始から" + std::to_string(FORCE_REWARDED_SEC) +
            "秒経過していたのでリワード報酬を付与した。");
    isGiveReward_ = true;
  }
  rewardStartTime_ = -1;
}

void AppLovinMax::onEvent(const MaxEvent& e) {
  const std::string& type = e.type();
  if (type == MaxEvent::DID_INITIALIZE_SDK) {
    logInfo("didInitializeSdk() @ SDK 初期化完了");
    // Has to precede the loads below, which checkReady() would otherwise refuse. The init call for
    // each video kind also comes before its first load.
    isInitializedSDK_ = true;
    if (isEnabledDebugLog) extension_->enableCreativeDebugger();
    if (adUnitIdIS_) {
      extension_->initInterstitialAd(*adUnitIdIS_);
      load(false);
    }
    if (adUnitIdRV_) {
      extension_->initRewardedAd(*adUnitIdRV_);
      load(true);
    }
    if (adUnitIdBN_ && extension_) {
      extension_->createBanner(*adUnitIdBN_, MaxAdViewPosition::BOTTOM_CENTER);
      // The banner and the rectangle are created now so that they can load early, and hidden at
      // once so that they appear only when a screen asks.
      extension_->hideBanner(*adUnitIdBN_);
    }
    if (adUnitIdMR_ && extension_) {
      extension_->createMRec(*adUnitIdMR_);
      extension_->hideMRec(*adUnitIdMR_);
    }
    return;
  }
  const bool failure = type == MaxEvent::DID_FAIL_TO_LOAD || type == MaxEvent::DID_FAIL_TO_DISPLAY;
  logDebug(type + "() @ {\n" +
           (failure ? "  errorCode: " + e.errorCode() + ",\n  errorMessage: " + e.errorMessage() + ",\n" : "") +
           "  adUnitID: " + e.adUnitID() + ",\n  adNetwork: " + e.adNetworkName() + ",\n  dsp: " + e.dspName() +
           ",\n  creativeId: " + e.creativeId() + ",\n  placement: " + e.placement() + "\n}");
  if (type == MaxEvent::DID_REWARD_USER) {
    logInfo("didRewardUser() @ リワード報酬が付与された。");
    // Notes the reward and nothing more; the result goes out when the video is hidden or fails to
    // display.
    isGiveReward_ = true;
    return;
  }
  if (type == MaxEvent::DID_AD_EXPANDED) return logDebug("didAdExpanded() @ 広告が表示された。");
  if (type == MaxEvent::DID_AD_COLLAPSED) return logDebug("didAdCollapsed() @ 広告が非表示になった。");

  const std::string& id = e.adUnitID();
  // Each event is matched to one kind by its unit id, the first match winning, so an id shared by
  // two kinds would be handled as the earlier one. Events with an unknown id fall through without
  // effect.
  const bool isIS = adUnitIdIS_ && id == *adUnitIdIS_;
  const bool isRV = !isIS && adUnitIdRV_ && id == *adUnitIdRV_;
  const bool isBN = !isIS && !isRV && adUnitIdBN_ && id == *adUnitIdBN_;
  const bool isMR = !isIS && !isRV && !isBN && adUnitIdMR_ && id == *adUnitIdMR_;
  if (isIS || isRV) {
    const bool rv = isRV;
    if (type == MaxEvent::DID_LOAD) {
      logInfo(std::string("didLoad() @ ") + (rv ? "リワード" : "インステ") + "動画のロードが完了した。" + network(e));
      onLoaded(rv, true);
    } else if (type == MaxEvent::DID_FAIL_TO_LOAD) {
      logError(std::string("didFailToLoad() @ ") + (rv ? "リワード" : "インステ") + "動画のロードに失敗した。" +
               network(e));
      onLoaded(rv, false);
    } else if (type == MaxEvent::DID_DISPLAY) {
      logInfo(std::string("didDisplay() @ ") + (rv ? "リワード" : "インステ") + "動画が表示された。" + network(e));
    } else if (type == MaxEvent::DID_CLICK) {
      logInfo("didClick() @ 広告がクリックされた。" + network(e));
      // A tap on a rewarded video earns the reward by itself, even when it is closed early; on an
      // interstitial the flag is just cleared.
      isGiveReward_ = rv;
      adManager_.tapVideoAdCallback();
    } else if (type == MaxEvent::DID_HIDE) {
      // Called at the moment of hiding, so the one second of delay below does not count as
      // watching time.
      checkForceGiveReward();
      logInfo(std::string("didHide() @ ") + (rv ? "リワード" : "インステ") + "動画が閉じられた。" + network(e));
      if (!rv) {
        finishedVideoAd(std::string(VideoAdResult::FINISHED));
      } else {
        // The flag is read when the timer fires, so a reward event arriving up to a second after
        // the hide still turns CANCELED into FINISHED. Until then isPlayingVideoAd_ stays true and
        // play() refuses another video.
        rewardCallbackDelay_ = rt::setTimeout(1000, [this] {
          finishedVideoAd(std::string(isGiveReward_ ? VideoAdResult::FINISHED : VideoAdResult::CANCELED));
        });
      }
    } else if (type == MaxEvent::DID_FAIL_TO_DISPLAY) {
      checkForceGiveReward();
      logError("didFailToDisplay() @ 動画の表示に失敗した。" + network(e));
      // A reward already earned outweighs the display failure, so the user still gets it.
      finishedVideoAd(std::string(isGiveReward_ ? VideoAdResult::FINISHED : VideoAdResult::FAILED));
    }
  } else if (isBN) {
    if (type == MaxEvent::DID_LOAD) {
      logDebug("didLoad() @ バナーのロードが完了した。");
      isLoadedBanner_ = true;
    } else if (type == MaxEvent::DID_FAIL_TO_LOAD) {
      logError("didFailToLoad() @ バナーの読み込みに失敗した。" + network(e));
      isLoadedBanner_ = false;
    }
  } else if (isMR) {
    if (type == MaxEvent::DID_LOAD) {
      logDebug("didLoad() @ MRec のロードが完了した。");
      isLoadedMRec_ = true;
      // Applies the place stored by the last showMRec() again once the ad has loaded, since that
      // call may have come earlier.
      extension_->updateMRecPosition(*adUnitIdMR_, pctMrecWidth_, mrecCenterX_, mrecCenterY_);
    } else if (type == MaxEvent::DID_FAIL_TO_LOAD) {
      logError("didFailToLoad() @ MRec の読み込みに失敗した。" + network(e));
      isLoadedMRec_ = false;
    }
  }
}

// The state is cleared before the callback so that the front can start another video from it, and
// before load(), which skips a kind that is still playing. A call with no recorded kind reports
// nothing, so a repeated end does no harm to the front.
void AppLovinMax::finishedVideoAd(const std::string& result) {
  logDebug("finishedVideoAd() @ result:" + result);
  isFinishedVideoAd_ = true;
  isPlayingVideoAd_ = false;
  const std::string type = std::move(playingVideoAdType_);
  playingVideoAdType_.clear();
  if (type == AdType::INTERSTITIAL_VIDEO) {
    adManager_.finishedInterstitialCallback(result);
    load(false);
  } else if (type == AdType::REWORDED_VIDEO) {
    adManager_.finishedRewardedAdCallback(result);
    load(true);
  }
}

// Needs a loaded ad, unlike showBanner(), which asks only for the id and a running SDK.
bool AppLovinMax::isReadyBanner() const { return checkReady(adUnitIdBN_) && isLoadedBanner_; }
bool AppLovinMax::isReadyMRec() const { return checkReady(adUnitIdMR_) && isLoadedMRec_; }

void AppLovinMax::showBanner() {
  if (!checkReady(adUnitIdBN_)) return logWarning("showBanner() @ 利用不可");
  extension_->showBanner(*adUnitIdBN_);
}

void AppLovinMax::hideBanner() {
  if (!checkReady(adUnitIdBN_)) return logWarning("hideBanner() @ 利用不可");
  extension_->hideBanner(*adUnitIdBN_);
}

// Takes the width and centre in the app's own coordinates, turns the width into a share of the
// display width (320 of 640 gives 0.5) and converts the centre for the platform.
void AppLovinMax::showMRec(double width, int centerX, int centerY) {
  if (!checkReady(adUnitIdMR_)) return logWarning("showMRec() @ 利用不可");
  const GameContext* c = GameContext::current();
  const double displayWidth = c ? c->displayWidth : 640;
  const double pct = width / displayWidth;
  int x = centerX, y = centerY;
  const auto cut = [](double v) { return static_cast<int>(std::trunc(v)); };
  if (Device::isIos()) {
    // The margin beside the 640 by 1120 area is added before scaling: with an original width of
    // 768 and a scale of 2, x 320 becomes 384 and then 768.
    x = cut(x + (MainShori::originalDisplayWidth - 640) / 2);
    y = cut(y + (MainShori::originalDisplayHeight - 1120) / 2);
    x = cut(x * MainShori::screenScale);
    y = cut(y * MainShori::screenScale);
  } else if (Device::isAndroid()) {
    // Here scaling comes first, then the margin on the screen, then the part of the screen outside
    // the stage is taken off. With scale 1.5, a screen 1080 wide and a stage 1000 wide, x 320
    // becomes 480, then 540, then 500, the middle of the stage.
    x = cut(x * MainShori::screenScale);
    y = cut(y * MainShori::screenScale);
    x = cut(x + (MainShori::screenResolutionX - 640 * MainShori::screenScale) / 2);
    y = cut(y + (MainShori::screenResolutionY - 1120 * MainShori::screenScale) / 2);
    x = cut(x - (MainShori::screenResolutionX - MainShori::STAGE_WIDTH) / 2);
    y = cut(y - (MainShori::screenResolutionY - MainShori::STAGE_HEIGHT) / 2);
  }
  // The desktop substitute draws in stage units: the centre goes as it is, at any window size.
  pctMrecWidth_ = pct;
  mrecCenterX_ = x;
  mrecCenterY_ = y;
  // Placed before it is shown, so it does not flash up at its former position.
  extension_->updateMRecPosition(*adUnitIdMR_, pct, x, y);
  extension_->showMRec(*adUnitIdMR_);
}

void AppLovinMax::hideMRec() {
  if (!checkReady(adUnitIdMR_)) return logWarning("hideMRec() @ 利用不可");
  extension_->hideMRec(*adUnitIdMR_);
}

void AppLovinMax::showDebugger() {
  if (extension_) extension_->showMediationDebugger();
}
void AppLovinMax::enableCreativeDebugger() {
  if (extension_) extension_->enableCreativeDebugger();
}
void AppLovinMax::disableCreativeDebugger() {
  if (extension_) extension_->disableCreativeDebugger();
}
// Without an extension the answer is false, and mute() and unmute() do nothing; a wish to mute is
// not remembered for later.
bool AppLovinMax::isMuted() { return extension_ && extension_->isMuted(); }
void AppLovinMax::mute() {
  if (extension_) extension_->mute();
}
void AppLovinMax::unmute() {
  if (extension_) extension_->unmute();
}

void AppLovinMax::dispose() {
  logDebug("dispose()");
  isInitializedSDK_ = false;
  inter_.retry.cancel();
  reward_.retry.cancel();
  // The requester goes first, so a late reply cannot start the SDK again.
  if (apiHelper_) {
    apiHelper_->dispose();
    apiHelper_.reset();
  }
  if (extension_) {
    // The views are destroyed while the extension still exists, because the calls go through it.
    if (adUnitIdBN_) extension_->destroyBanner(*adUnitIdBN_);
    if (adUnitIdMR_) extension_->destroyMRec(*adUnitIdMR_);
    extension_->dispose();
    extension_.reset();
  }
  exit();
}
