#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "frame/SystemBaseClass.h"
#include "platform/display/bitmap.h"
#include "platform/display/sprite.h"
#include "services/InterAdType.h"

// The ad front. This build has no mediation yet: no banner, rectangle or video is ever loaded, so
// every readiness question answers false and a video request reports "failed" (or "finished" in the
// skip mode) at once. The own full-screen ad and the own app wall show the app server's pages; a
// dropped promotion's web view is disposed. The still-interstitial clip exists and shows and closes
// as the front's callers expect. Operations are virtual so that tests can stand in for loaded ads.
class Appjisha;
class Zengamen;

class AdManager : public SystemBaseClass {
 public:
  using InterAdCallback = std::function<void(bool isVideoAd, const std::string& kind)>;
  using VideoCallback = std::function<void(const std::string& result)>;

  explicit AdManager(bool enableDebugLog = false, IFLogger* logger = nullptr);
  ~AdManager() override;

  virtual void useJishaZengamen(double haikeiAlpha = 0.6);
  virtual void useJishaWall(rt::BitmapDataPtr haikei, rt::BitmapDataPtr closeButton, rt::BitmapDataPtr title);
  virtual void useInterAdMC(InterAdCallback startCallback = nullptr, InterAdCallback endCallback = nullptr);
  virtual void setHouchiOn(bool on, int sec = -1);
  virtual void setChudanFukkiOn(bool on) { chudanFukkiOn_ = on; }
  virtual bool getChudanFukkiOn() const { return chudanFukkiOn_; }
  bool getHouchiOn() const { return houchiOn_; }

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
  virtual void showFooter() { shownFooter_ = true; }
  virtual void closeFooter() { shownFooter_ = false; }
  // The dialogs' rectangle: no mediation yet, so only the wish is kept.
  virtual void showRectan(const rt::DisplayObject* = nullptr) { shownMRec_ = true; }
  virtual void closeRectan() { shownMRec_ = false; }
  bool isShownRectan() const { return shownMRec_; }

  virtual void addSceneChangeCnt() { ++sceneChangeCount_; }
  virtual int getLastInterChangeCnt() const { return sceneChangeCount_; }
  virtual int64_t getLastRewardVideoSec() const;

  virtual bool isReadyInterAdRectan() const { return false; }
  virtual bool isReadyInterstitial() { return false; }
  virtual bool isReadyRewardedAd() { return false; }
  virtual bool isPlayingInterstitial() const { return false; }
  virtual bool isPlayingVideoAd() const { return false; }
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
  void onActivate() override;
  virtual void setIDFA(const std::string& idfa);

  // Own full-screen ads started since start-up or the last reset.
  int zengamenCnt = 0;

  // The still-interstitial clip, once useInterAdMC has made it.
  const std::shared_ptr<rt::Sprite>& interAdMC() const { return interAdMC_; }
  // The own promotions, while they exist.
  const std::shared_ptr<Zengamen>& jishaZengamen() const { return jishaZengamen_; }
  const std::shared_ptr<Appjisha>& jishaWall() const { return jishaWall_; }
  bool adsHidden() const { return adsHidden_; }

 protected:
  int64_t nowSec() const;
  void makeJishaZengamen();
  void jishaZengamenClosedCallback(int flg);
  void jishaWallClosedCallback(int flg);

  bool sinsaMode_ = false;
  bool videoAdSkipMode_ = false;
  bool chudanFukkiOn_ = false;
  bool houchiOn_ = false;
  bool zengamenEnabled_ = false;
  double zengamenAlpha_ = 0;
  std::shared_ptr<Zengamen> jishaZengamen_;
  bool wallEnabled_ = false;
  std::shared_ptr<Appjisha> jishaWall_;
  rt::BitmapDataPtr wallHaikei_, wallClose_, wallTitle_;
  bool interAdEnabled_ = true;
  bool interAdShown_ = false;
  bool shownFooter_ = false;
  bool shownMRec_ = false;
  bool adsHidden_ = false;
  int sceneChangeCount_ = 0;
  int64_t lastCMTime_ = 0;
  int64_t lastInterVideoAdTimeMs_ = 0;
  int64_t lastRewardedVideoAdTimeMs_ = 0;
  std::string idfa_;
  bool interAdIsVideo_ = false;
  std::string interAdType_;
  InterAdCallback interAdStartCallback_, interAdEndCallback_;
  std::shared_ptr<rt::Sprite> interAdMC_;
};
