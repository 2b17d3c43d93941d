#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/event.h"
#include "platform/core/timer.h"
#include "platform/display/sprite.h"
#include "platform/text/text_field.h"
#include "services/native_ext/MaxEvent.h"

namespace rt {
class Stage;
}

// The rectangle placeholder: "MaxExtension_<w>x<h>", the given size times the scale.
class MaxStubAdView : public rt::Sprite {
 public:
  MaxStubAdView(const std::string& adName, const std::string& adUnitId, int width, int height, double scale);
  double adScale() const { return scale_; }
  int adWidth() const { return adWidth_; }
  int adHeight() const { return adHeight_; }
  void dispose();

 private:
  double scale_;
  int adWidth_, adHeight_;
  rt::TextFieldPtr title_, id_;
};

// The banner placeholder: a dimmed area of 320 x 50 times the scale holding a face that takes one
// of three layouts, changed by its refresh timer and by a tap.
class MaxStubBannerAdView : public rt::Sprite {
 public:
  static constexpr int BANNER_WIDTH = 320;
  static constexpr int BANNER_HEIGHT = 50;

  MaxStubBannerAdView(const std::string& adName, const std::string& adUnitId, double scale,
                      double autoRefreshSec = 15);
  ~MaxStubBannerAdView() override;
  int adWidth() const { return adWidth_; }
  int adHeight() const { return adHeight_; }
  int layoutIndex() const { return layout_; }
  const std::shared_ptr<rt::Sprite>& face() const { return face_; }
  double getAutoRefreshInterval() const { return refreshSec_; }
  void setAutoRefreshInterval(double sec);
  void startAutoRefresh();
  void stopAutoRefresh();
  bool autoRefreshing() const { return timer_ && timer_->running(); }
  void dispose();

 private:
  void applyLayout(int index);
  int adWidth_, adHeight_;
  double refreshSec_;
  int layout_ = 1;
  std::shared_ptr<rt::Sprite> area_, face_;
  rt::TimerPtr timer_;
  rt::ScopedConnection tick_, tap_;
};

// The full-screen video page; its buttons pick how the video ends.
class MaxStubVideoAdView : public rt::Sprite {
 public:
  using CloseCallback = std::function<void(bool rewarded, bool failed)>;

  MaxStubVideoAdView(double width, double height);
  void setTitle(const std::string& name);
  void setAdUnitId(const std::string& id);
  void setUseCloseButton();
  void setUseRewardAndCancelButton();
  void setCloseEventCallback(CloseCallback callback) { onClose_ = std::move(callback); }
  std::string title() const { return title_ ? title_->text() : std::string(); }
  void dispose();

 private:
  std::shared_ptr<rt::Sprite> button(const std::string& name, const std::string& label, double x, double y,
                                     bool rewarded, bool failed);
  void press(bool rewarded, bool failed);
  double width_, height_;
  rt::TextFieldPtr title_, id_;
  std::shared_ptr<rt::Sprite> close_, reward_, cancel_;
  CloseCallback onClose_;
};

// The desktop build's ad SDK: placeholder ads in a layer above the whole app, answering with the
// SDK's status reports inside the call (or the page button press) that causes them.
class MaxStub {
 public:
  using StatusListener = std::function<void(const std::string& code, const std::string& level)>;
  static constexpr const char* AD_LAYER = "MaxExtension_AdLayer";

  explicit MaxStub(rt::Stage& stage, double adScale = 2);
  ~MaxStub();
  void setStatusListener(StatusListener listener) { listener_ = std::move(listener); }
  void dispose();

  bool isInitialized() const { return initialized_; }
  void initialize();
  bool isReadyInterstitialAd() const { return initialized_; }
  bool isReadyRewardedAd() const { return initialized_; }
  void initInterstitialAd(const std::string& adUnitId);
  void initRewardedAd(const std::string& adUnitId);
  void loadInterstitialAd();
  void loadRewarded();
  bool showInterstitialAd();
  bool showRewardedAd();

  void createMRec(const std::string& adUnitId);
  void updateMRecPosition(const std::string& adUnitId, double pctWidth, double centerX, double centerY);
  void showMRec();
  void hideMRec();
  void destroyMRec();

  // An unsupported position is refused with a log line and no "didLoad".
  void createBanner(const std::string& adUnitId, const MaxAdViewPosition& position);
  void showBanner();
  void hideBanner();
  void destroyBanner();

  const std::shared_ptr<rt::Sprite>& layer() const { return layer_; }
  const std::shared_ptr<MaxStubVideoAdView>& videoView() const { return video_; }
  const std::shared_ptr<MaxStubAdView>& mrecView() const { return mrec_; }
  const std::shared_ptr<MaxStubBannerAdView>& bannerView() const { return banner_; }

 private:
  void send(std::string_view code, const std::optional<std::string>& id);
  void makeVideoView();
  bool showVideo(bool rewardedKind);
  void closeVideo(bool rewardedKind, bool rewarded, bool failed);
  bool onLayer(const rt::DisplayObjectPtr& view) const;

  rt::Stage& stage_;
  double scale_;
  std::shared_ptr<rt::Sprite> layer_;
  bool initialized_ = false;
  std::shared_ptr<MaxStubVideoAdView> video_;
  std::shared_ptr<MaxStubAdView> mrec_;
  std::shared_ptr<MaxStubBannerAdView> banner_;
  std::optional<std::string> interId_, rewardedId_, mrecId_, bannerId_;
  StatusListener listener_;
};
