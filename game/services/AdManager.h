#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "frame/SystemBaseClass.h"
#include "platform/display/bitmap.h"
#include "platform/display/sprite.h"
#include "platform/core/geom.h"
#include "services/AppLovinMax.h"
#include "services/AppServer.h"
#include "services/InterAdMC.h"
#include "services/InterAdType.h"

// The ad front: the one door of scenes, dialogs and the lifecycle to ads. It keeps what each screen
// wants (banner, dialog rectangle, still-interstitial rectangle) and shows exactly that after every
// hide; it refuses ads in review and no-ads mode; it plays videos through the mediation control,
// pausing the app for them and giving every request exactly one result after the resume. The own
// full-screen ad and the own app wall show the app server's pages. Operations are virtual so that
// tests can stand in for loaded ads.
class Appjisha;
class ApiHelper;
class Zengamen;

class AdManager : public SystemBaseClass, public MaxFront {
 public:
  using InterAdCallback = std::function<void(bool isVideoAd, const std::string& kind)>;
  using VideoCallback = std::function<void(const std::string& result)>;

  explicit AdManager(bool enableDebugLog = false, IFLogger* logger = nullptr, AppServer server = AppServer::fromMain());
  ~AdManager() override;

  virtual void useJishaZengamen(double haikeiAlpha = 0.6);
  virtual void useJishaWall(rt::BitmapDataPtr haikei, rt::BitmapDataPtr closeButton, rt::BitmapDataPtr title);
  virtual void useInterAdMC(InterAdCallback startCallback = nullptr, InterAdCallback endCallback = nullptr);
  virtual void setHouchiOn(bool on, int sec = -1);
  virtual void setChudanFukkiOn(bool on);
  virtual bool getChudanFukkiOn() const;
  bool getHouchiOn() const;

  virtual bool _is_disp_jishaZengamen() const;
  virtual bool _is_disp_interAdMC() const;
  virtual bool _is_disp_jishaWall() const;
  virtual void _start_jishaZengamen();
  virtual void _stop_jishaZengamen();
  virtual void _start_jishaWall();
  virtual void _stop_jishaWall();
  virtual bool _start_interAdMC(const std::string& interAdType = std::string(InterAdType::ANY));
  virtual void _stop_interAdMC();
  virtual void interAdKeepTop();

  virtual void closeAllAdsAndJisha();
  virtual void hideAllAds();
  virtual void unHideAllAds();
  virtual void showFooter();
  virtual void closeFooter();
  // The rectangle centred on the placeholder (none: its last place).
  virtual void showRectan(const rt::DisplayObject* targetObj = nullptr);
  virtual void closeRectan();
  virtual void showInterAdRectan(const rt::DisplayObject* targetObj = nullptr);
  virtual void closeInterAdRectan();
  bool isShownFooter() const { return shownFooter_; }
  bool isShownRectan() const { return shownMRec_; }
  bool isShownInterAdMRec() const { return shownInterAdMRec_; }
  virtual bool isReadyFooter() const;

  virtual void addSceneChangeCnt() { ++sceneChangeCount_; }
  virtual int getLastInterChangeCnt() const { return sceneChangeCount_; }
  virtual int64_t getLastRewardVideoSec() const;

  virtual bool isReadyInterAdRectan() const;
  virtual bool isReadyInterstitial();
  virtual bool isReadyRewardedAd();
  virtual bool isPlayingInterstitial() const;
  virtual bool isPlayingVideoAd() const;
  bool isPlayingRewardedAd() const { return isPlayingInterstitial(); }
  virtual bool isSinsaMode() const { return sinsaMode_; }
  virtual bool isNoAdMode() const;
  virtual bool sinsaCheck() const { return !isSinsaMode(); }

  virtual void playInterstitial(const std::string& eventName, VideoCallback callback,
                                const std::string& interAdType = std::string(InterAdType::ANY));
  virtual void playRewardedAd(const std::string& eventName, VideoCallback callback);
  virtual void callInterAdStartCallback(bool isVideoAd, const std::string& interAdType);
  virtual void callInterAdEndCallback();
  virtual void resetInterAdCondition();
  virtual void reset();
  virtual void enableVideoAdSkipMode(bool enable = true) { videoAdSkipMode_ = enable; }
  bool isVideoAdSkipMode() const { return videoAdSkipMode_; }
  void enableAdFailureMode(bool enable = true);
  bool isAdFailureMode() const { return adFailureMode_; }
  void enableNoAdsMode();
  void disableNoAdsMode();
  int64_t getLastInterSec() const;
  int64_t getLastInterVideoSec() const;
  const std::string& IDFA() const { return idfa_; }

  // From the mediation control.
  void willPlayInterstitialCallback() override;
  void willPlayRewardedAdCallback() override;
  void finishedInterstitialCallback(const std::string& result) override;
  void finishedRewardedAdCallback(const std::string& result) override;
  void tapVideoAdCallback() override;
  AppLovinMax* maxAd() const { return maxAd_.get(); }

  // Kept for older callers; nothing in this app calls them.
  void setInterstitialLoadCallback(AppLovinMax::LoadedCallback cb) { maxAd_->interstitialLoadedCallback(std::move(cb)); }
  void setRewardedAdLoadCallback(AppLovinMax::LoadedCallback cb) { maxAd_->rewardedAdLoadedCallback(std::move(cb)); }
  void enableDebugMode(bool enable = true);
  void showVideoAdDebugger() { maxAd_->showDebugger(); }
  const std::string& ad_id() const { return idfa_; }
  void setHouchiDispSec(int /*sec*/) {}
  void _adStopAll();
  void _adActiveAll();
  void _adChudanAll();
  void _adReloadAll();
  void onActivate() override;
  virtual void setIDFA(const std::string& idfa);

  // Own full-screen ads started since start-up or the last reset.
  int zengamenCnt = 0;

  // The still-interstitial clip, once useInterAdMC has made it.
  const std::shared_ptr<InterAdMC>& interAdMC() const { return interAdMC_; }
  void interAdClosedCallback() {}
  void enableInterAdMC() { interAdEnabled_ = true; }
  void disableInterAdMC() { interAdEnabled_ = false; }
  // The own promotions, while they exist.
  const std::shared_ptr<Zengamen>& jishaZengamen() const { return jishaZengamen_; }
  const std::shared_ptr<Appjisha>& jishaWall() const { return jishaWall_; }
  bool adsHidden() const { return adsHidden_; }

 protected:
  // The app's own pause and resume around a video, and the usage event of a watched one.
  virtual void pauseApp();
  virtual void resumeApp();
  virtual void sendUsageEvent(const std::string& name);

  int64_t nowSec() const;
  bool silenced() const { return isSinsaMode() || isNoAdMode() || adFailureMode_; }
  void requestVideo(bool rewarded, const std::string& eventName, VideoCallback callback, const std::string& kind);
  void answerVideo(const std::string& result);
  void finishVideo(const char* eventPrefix, const std::string& result);
  void showMRecAt(const rt::Point& centre, double width);
  void sinsaCheckStart(const AppServer& server);
  void makeJishaZengamen();
  void jishaZengamenClosedCallback(int flg);
  void jishaWallClosedCallback(int flg);

  bool sinsaMode_ = false;
  bool videoAdSkipMode_ = false;
  bool zengamenEnabled_ = false;
  double zengamenAlpha_ = 0;
  std::shared_ptr<Zengamen> jishaZengamen_;
  bool wallEnabled_ = false;
  std::shared_ptr<Appjisha> jishaWall_;
  rt::BitmapDataPtr wallHaikei_, wallClose_, wallTitle_;
  bool interAdEnabled_ = true;
  bool shownFooter_ = false;
  bool adsHidden_ = false;
  int sceneChangeCount_ = 0;
  int64_t lastCMTime_ = 0;
  int64_t lastInterVideoAdTimeMs_ = 0;
  int64_t lastRewardedVideoAdTimeMs_ = 0;
  std::string idfa_;
  bool idfaSet_ = false;
  bool interAdIsVideo_ = false;
  std::string interAdType_;
  InterAdCallback interAdStartCallback_, interAdEndCallback_;
  std::shared_ptr<InterAdMC> interAdMC_;
  bool adFailureMode_ = false;
  bool shownMRec_ = false, shownInterAdMRec_ = false;
  rt::Point mrecCenter_, interAdMRecCenter_;
  double mrecWidth_ = 0, interAdMRecWidth_ = 0;
  // The pending video request: its tag (none: no event) and its callback.
  bool videoPending_ = false;
  std::optional<std::string> eventName_;
  VideoCallback videoFinishedCallback_;
  std::unique_ptr<ApiHelper> sinsaApi_;
  std::unique_ptr<AppLovinMax> maxAd_;
};
