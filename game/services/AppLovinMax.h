#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "frame/SystemBaseClass.h"
#include "platform/core/timer.h"
#include "services/AppServer.h"

class ApiHelper;
class MaxEvent;
class MaxExtension;

// What the mediation control tells the ad front about a video.
class MaxFront {
 public:
  virtual ~MaxFront() = default;
  virtual void willPlayInterstitialCallback() = 0;
  virtual void willPlayRewardedAdCallback() = 0;
  virtual void finishedInterstitialCallback(const std::string& result) = 0;
  virtual void finishedRewardedAdCallback(const std::string& result) = 0;
  virtual void tapVideoAdCallback() = 0;
};

// The mediation control: fetches the ad unit ids, starts the SDK once it has them and the
// advertising identifier, keeps one video of each kind in stock (retrying failed loads after 2, 4,
// 8, 16, 16 ... s, held while the app is paused), places the rectangle and turns the SDK's reports
// into exactly one result per played video.
class AppLovinMax : public SystemBaseClass {
 public:
  static constexpr const char* VERSION = "1.7.0.0";
  static constexpr int FORCE_REWARDED_SEC = 15;
  using LoadedCallback = std::function<void(bool success)>;

  AppLovinMax(MaxFront& adManager, bool enableDebug = false, IFLogger* logger = nullptr,
              AppServer server = AppServer::fromMain());
  ~AppLovinMax() override;

  void setIDFA(const std::string& idfa);
  void initSDK();
  void onActivate() override;

  bool isReadyInterstitial();
  bool isReadyRewardedAd();
  // False when the request is refused (the front then answers "failed"); a show the SDK refuses
  // ends the video with "failed" inside the call.
  bool playInterstitial();
  bool playRewardedAd();
  bool isPlayingVideoAd() const { return isPlayingVideoAd_; }
  bool isFinishedVideoAd() const { return isFinishedVideoAd_; }

  bool isReadyBanner() const;
  bool isReadyMRec() const;
  void showBanner();
  void hideBanner();
  // Width and centre in stage units.
  void showMRec(double width, int centerX, int centerY);
  void hideMRec();

  void interstitialLoadedCallback(LoadedCallback cb) { interstitialLoaded_ = std::move(cb); }
  void rewardedAdLoadedCallback(LoadedCallback cb) { rewardLoaded_ = std::move(cb); }
  void showDebugger();
  void enableCreativeDebugger();
  void disableCreativeDebugger();
  bool isMuted();
  void mute();
  void unmute();
  void dispose();

  // For tests and the dump: the connection, the ids and the last rectangle position.
  MaxExtension* extension() const { return extension_.get(); }
  bool isInitializedSDK() const { return isInitializedSDK_; }
  bool isCompletedApi() const { return isCompletedApi_; }
  const std::optional<std::string>& adUnitIdIS() const { return adUnitIdIS_; }
  const std::optional<std::string>& adUnitIdRV() const { return adUnitIdRV_; }
  const std::optional<std::string>& adUnitIdBN() const { return adUnitIdBN_; }
  const std::optional<std::string>& adUnitIdMR() const { return adUnitIdMR_; }
  double pctMrecWidth() const { return pctMrecWidth_; }
  int mrecCenterX() const { return mrecCenterX_; }
  int mrecCenterY() const { return mrecCenterY_; }

 private:
  // One video kind's stock: load in flight, held retry, attempts and the retry timer.
  struct Stock {
    bool loading = false;
    bool suspended = false;
    int attempts = 0;
    rt::Timeout retry;
  };

  void apiSuccessHandler(const std::string& reply);
  bool checkReady(const std::optional<std::string>& id) const;
  void load(bool rewarded);
  void onLoaded(bool rewarded, bool success);
  void retryLoad(bool rewarded);
  void loadFromRetryTimer(bool rewarded);
  bool play(bool rewarded);
  void onEvent(const MaxEvent& e);
  void checkForceGiveReward();
  void finishedVideoAd(const std::string& result);
  void clearStocks();
  bool paused() const;

  MaxFront& adManager_;
  bool supported_ = false;
  std::unique_ptr<MaxExtension> extension_;
  bool isPlayingVideoAd_ = false;
  bool isFinishedVideoAd_ = false;
  bool isGiveReward_ = false;
  std::string playingVideoAdType_;
  std::optional<std::string> idfa_;
  std::optional<std::string> adUnitIdIS_, adUnitIdRV_, adUnitIdBN_, adUnitIdMR_;
  bool isCompletedApi_ = false;
  bool isInitializedSDK_ = false;
  Stock inter_, reward_;
  LoadedCallback interstitialLoaded_, rewardLoaded_;
  rt::Timeout rewardCallbackDelay_;
  int64_t rewardStartTime_ = -1;
  bool isLoadedBanner_ = false, isLoadedMRec_ = false;
  double pctMrecWidth_ = 1;
  int mrecCenterX_ = 0, mrecCenterY_ = 0;
  std::unique_ptr<ApiHelper> apiHelper_;
};
