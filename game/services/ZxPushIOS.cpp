/*
 * Works out the push environment from the app descriptor, subscribes for remote notifications and
 * sends the resulting token to the push server. The constructor settles apnDiv_ first, and without
 * it notifier_ stays null and _regist() subscribes to nothing. Control then runs from _regist()
 * through the notifier's callback to sendToken() and on to the HTTP callback, which sets
 * tokenSent_. Both callbacks may come late, so each holds a weak pointer to life_ and gives up
 * once the object is gone.
 */
#include "services/ZxPushIOS.h"

#include "context/GameContext.h"
#include "frame/Log.h"
#include "platform/app/runtime.h"
#include "platform/app/services.h"
#include "platform/core/timer.h"
#include "platform/net/form.h"
#include "services/AppServer.h"
#include "services/ServicePlatform.h"

namespace {
constexpr const char* kName = "ZxPushIOS";

void eraseFirst(std::string& s, std::string_view part) {
  if (const size_t at = s.find(part); at != std::string::npos) s.erase(at, part.size());
}
}  // namespace

ZxPushIOS::ZxPushIOS(std::string appId, std::string clientId, std::string pushDomain,
                     std::shared_ptr<RemoteNotifier> notifier)
    : appId_(std::move(appId)), clientId_(std::move(clientId)), pushDomain_(std::move(pushDomain)) {
  std::string text = notifier ? notifier->appDescriptor() : std::string();
  std::string packed;
  // Whitespace is dropped so that tags broken over lines or indented still match the fixed strings
  // below.
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n' || c == '\r' || c == '\t' || c == ' ') continue;
    if (text.compare(i, 3, "\u3000") == 0) {
      // The ideographic space takes three bytes in UTF-8: two are skipped here and the third by
      // the loop's own step.
      i += 2;
      continue;
    }
    packed += c;
  }
  // Commented-out values go first, otherwise the searches below would take them for the active
  // setting.
  eraseFirst(packed, "<!--<string>development</string>-->");
  eraseFirst(packed, "<!--<string>production</string>-->");
  const size_t production = packed.find("<string>production</string>");
  if (production != std::string::npos && production >= 1)
    apnDiv_ = "production";
  else if (packed.find("<string>development</string>") != std::string::npos)
    apnDiv_ = "development";
  if (apnDiv_.empty()) {
    Log::logError(kName, "ERROR:app.xml");
    return;
  }
  notifier_ = std::move(notifier);
}

ZxPushIOS::~ZxPushIOS() {
  // Zero means that no request is under way; the HTTP callback sets it back to that.
  if (requestId_ == 0) return;
  if (auto* r = GameContext::currentRuntime(); r && r->services().http) r->services().http->abort(requestId_);
}

void ZxPushIOS::_regist() {
  const int64_t now = rt::wallMs() / 1000;
  if (now - regDate_ < 60) {
    Log::logInfo(kName, "_regist() @ 60 秒以内の再登録はしない。");
    return;
  }
  // Stamped before the notifier is checked, so a call that ends without subscribing also starts
  // the 60 seconds. After a call at second 1000, one at 1059 is refused and one at 1060 goes
  // through.
  regDate_ = now;
  if (!notifier_ || notifier_->supportedStyles() <= 0) return;
  std::weak_ptr<int> alive = life_;
  notifier_->subscribe([this, alive](const std::string& token) {
    if (alive.lock()) sendToken(token);
  });
}

void ZxPushIOS::sendToken(const std::string& token) {
  auto* r = GameContext::currentRuntime();
  if (!r || !r->services().http) return;
  const std::string url = rt::appendQuery(AppServer::rootOf(pushDomain_) + "APN/regist.php",
                                          {{"registration_id", token}, {"app_id", appId_}, {"client_id", clientId_},
                                           {"apn_div", apnDiv_}});
  std::weak_ptr<int> alive = life_;
  requestId_ = r->services().http->send({rt::HttpMethod::Get, url, {}, 30000}, [this, alive](const rt::HttpResult& res) {
    if (!alive.lock()) return;
    requestId_ = 0;
    tokenSent_ = res.ok();
    Log::logInfo(kName, std::string("token @ ") + rt::httpOutcomeName(res.outcome));
  });
}
