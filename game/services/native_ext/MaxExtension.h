#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sys/extension.h"
#include "services/native_ext/MaxEvent.h"

namespace rt {
class Stage;
}
class MaxStub;

// The one door to the ad SDK. On a phone every operation is one call of a "ZNTMax" function of the
// native extension "jp.zantoria.Max"; in the desktop build the ad operations go to MaxStub; on any
// other platform nothing is reached. The SDK's status reports come back as MaxEvents.
class MaxExtension {
 public:
  static constexpr const char* EXTENSION_ID = "jp.zantoria.Max";
  using Listener = std::function<void(const MaxEvent&)>;

  explicit MaxExtension(rt::Stage& stage, double stubAdScale = 2);
  ~MaxExtension();
  MaxExtension(const MaxExtension&) = delete;
  MaxExtension& operator=(const MaxExtension&) = delete;

  static bool isSupported();
  // The version in the extension's descriptor; "ERROR" (with a console line) when it cannot be read.
  static std::string extensionVersion();
  // The event a status report becomes; none without a code.
  static std::optional<MaxEvent> toEvent(const std::string& code, const std::string& level);

  void addEventListener(const std::string& type, Listener listener);
  void dispose();

  void initialize(bool enableVerboseLogging = false);
  bool isInitializedSdk();
  bool setHasUserConsent(bool hasUserConsent);
  bool setIsAgeRestrictedUser(bool isAgeRestrictedUser);
  bool setDoNotSell(bool doNotSell);
  bool isMuted();
  void mute();
  void unmute();
  void showMediationDebugger();
  void enableCreativeDebugger();
  void disableCreativeDebugger();

  void initInterstitialAd(const std::string& adUnitID);
  bool isReadyInterstitialAd();
  void loadInterstitialAd();
  bool showInterstitialAd();
  void initRewardedAd(const std::string& adUnitID);
  bool isReadyRewardedAd();
  void loadRewardedAd();
  bool showRewardedAd();

  void createBanner(const std::string& adUnitId, const MaxAdViewPosition& bannerPosition);
  void showBanner(const std::string& adUnitId);
  void hideBanner(const std::string& adUnitId);
  void destroyBanner(const std::string& adUnitId);
  void createMRec(const std::string& adUnitId);
  void updateMRecPosition(const std::string& adUnitId, double pctWidth, int centerX, int centerY);
  void showMRec(const std::string& adUnitId);
  void hideMRec(const std::string& adUnitId);
  void destroyMRec(const std::string& adUnitId);

  bool usesStub() const { return stub_ != nullptr; }
  MaxStub* stub() const { return stub_.get(); }
  bool hasContext() const { return context_ != nullptr; }

 private:
  std::optional<rt::ExtValue> call(const char* function, rt::ExtArgs args = {});
  bool callBool(const char* function, rt::ExtArgs args = {});
  void onStatus(const std::string& code, const std::string& level);

  std::shared_ptr<rt::ExtensionContext> context_;
  rt::ExtensionContext::Subscription subscription_;
  std::unique_ptr<MaxStub> stub_;
  std::map<std::string, std::vector<Listener>, std::less<>> listeners_;
};
