/*
 * Connects the Tenjin extension once two independent conditions hold: the app server has switched
 * it on, and the identifier step has ended. The constructor sends the server request, whose answer
 * reaches apiSuccessHandler(); setIDFA() reports the other condition. Both call connect(), so they
 * may come in either order. The iOS conversion value is separate from this and rests on two stored
 * entries.
 */
#include "services/MyTenjin.h"

#include "frame/Device.h"
#include "platform/core/timer.h"
#include "platform/net/form.h"
#include "services/ApiHelper.h"
#include "services/TenjinExtension.h"

#ifndef MIRTE_TENJIN_API_KEY
#define MIRTE_TENJIN_API_KEY ""
#endif

namespace {
// Cuts blanks and line ends at both ends only: " 0\r\n" gives "0", and a text of nothing but
// blanks gives "".
std::string trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}
}  // namespace

std::string MyTenjin::buildApiKey() { return MIRTE_TENJIN_API_KEY; }

MyTenjin::MyTenjin(bool enableDebugLog, AppServer server, BaseSharedObject* so, std::string apiKey)
    : SystemBaseClass("MyTenjin", enableDebugLog) {
  if (so) useStore(so);
  logInfo(std::string("Ver.") + VERSION + ", Extension: " + TenjinExtension::extensionVersion());
  isSupportedPlatform = TenjinExtension::isSupported();
  if (!isSupportedPlatform) {
    logInfo("この端末はサポートされていません。");
    // Leaves extension_ and api_ null. No request goes out, so isEnabled_ stays false and
    // connect() stops at its check.
    return;
  }
  extension_ = std::make_unique<TenjinExtension>();
  extension_->initialize(apiKey);
  extension_->setAppStoreType(TenjinAppStoreType::GOOGLEPLAY);
  const char* os = Device::isIos() ? "ios" : Device::isAndroid() ? "android" : "other";
  api_ = std::make_unique<ApiHelper>("Tenjin_API", enableDebugLog);
  api_->successHandler = [this](const std::string& reply) { apiSuccessHandler(reply); };
  api_->setUrl(rt::appendQuery(server.url("tenjin/get_tenjin_stat.php"),
                               {{"app_id", std::to_string(server.appID)}, {"os", os}}));
  api_->sendRequest();
}

MyTenjin::~MyTenjin() = default;

void MyTenjin::apiSuccessHandler(const std::string& reply) {
  // Compared trimmed: a "0" with a line end is still "0".
  const std::string value = trimmed(reply);
  logDebug("apiSuccessHandler() @ 取得データ => " + value);
  if (value.empty()) {
    logWarning("apiSuccessHandler() @ 取得データが空のため終了。");
    return;
  }
  if (value == "0") {
    logInfo("apiSuccessHandler() @ サーバー側で機能が無効化されています。");
    return;
  }
  isEnabled_ = true;
  connect();
  // The requester touches nothing after its handler: it may go now.
  if (api_) api_->dispose();
  api_.reset();
}

void MyTenjin::setIDFA(const std::string&) {
  // Set even for an empty identifier, since only the end of that step counts.
  isFinishedIDFA_ = true;
  connect();
}

void MyTenjin::connect() {
  // Makes the connection a one-time event, however often the two conditions are reported.
  if (isConnected_) return;
  if (!isEnabled_) {
    logInfo("connect() @ セットアップが完了していないのでスキップ。");
    return;
  }
  if (!isFinishedIDFA_) {
    logInfo("connect() @ IDFA を取得できていないのでスキップ。");
    return;
  }
  logInfo("connect() @ Tenjin 接続。");
  if (extension_) extension_->connect();
  isConnected_ = true;
}

void MyTenjin::registerAppForAdNetworkAttribution() {
  if (!Device::isIos()) return;
  const int64_t now = rt::wallMs();
  int64_t first = static_cast<int64_t>(getFromDB("tenjinFirstTime", -1).toNumber());
  // -1 marks an install with no stored start time. The first start registers, then falls through
  // with a difference of 0 and so also raises the value from 0 to 1.
  if (first == -1) {
    logInfo("RegisterAppForAdNetworkAttribution.");
    first = now;
    if (extension_) extension_->registerAppForAdNetworkAttribution();
    setForDB("tenjinFirstTime", static_cast<double>(first));
  }
  const int64_t diff = now - first;
  // The limit is inclusive: a start after 23 hours (82,800,000 ms) raises the value, one after
  // exactly 24 hours (86,400,000 ms) still does, and one after 25 hours (90,000,000 ms) returns
  // here.
  if (diff > kConversionWindowMs) return;
  logInfo("UpdateConversionValue. tenjinFirstTime:" + std::to_string(first) + ", now:" + std::to_string(now) +
          ", diff:" + std::to_string(diff));
  const int value = getFromDB("conversionValue", 0).toInt() + 1;
  if (extension_) extension_->updateConversionValue(value);
  // Stored so that the next start continues the count.
  setForDB("conversionValue", value);
}

void MyTenjin::dispose() {
  if (api_) api_->dispose();
  api_.reset();
  if (extension_) extension_->dispose();
  extension_.reset();
  exit();
}
