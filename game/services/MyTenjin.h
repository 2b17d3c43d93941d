#pragma once

#include <memory>
#include <string>

#include "frame/SystemBaseClass.h"
#include "services/AppServer.h"

class ApiHelper;
class TenjinExtension;

// Install attribution through the extension "jp.zantoria.Tenjin" (iOS and Android only). It asks
// the app server's switch and connects once, when the switch is on (any reply but "" and "0",
// blanks and line ends trimmed) and the opt-in's identifier step has ended. On iOS it registers the
// app for ad-network attribution at the first start and raises the conversion value at each start
// within 24 hours of it. The API key is a build setting and never reaches a log line.
class MyTenjin : public SystemBaseClass {
 public:
  static constexpr const char* VERSION = "1.4.2.0";
  static constexpr int64_t kConversionWindowMs = 24LL * 60 * 60 * 1000;

  explicit MyTenjin(bool enableDebugLog = false, AppServer server = AppServer::fromMain(),
                    BaseSharedObject* so = nullptr, std::string apiKey = buildApiKey());
  ~MyTenjin() override;

  void registerAppForAdNetworkAttribution();
  // The identifier is not used: the identifier step has ended.
  void setIDFA(const std::string& idfa);
  void connect();
  void dispose();

  bool isEnabled() const { return isEnabled_; }
  bool isConnected() const { return isConnected_; }
  static std::string buildApiKey();

 private:
  void apiSuccessHandler(const std::string& reply);

  std::unique_ptr<TenjinExtension> extension_;
  std::unique_ptr<ApiHelper> api_;
  bool isEnabled_ = false;
  bool isFinishedIDFA_ = false;
  bool isConnected_ = false;
};
