/*
 * Builds the addresses of the app's outside pages and the names of its usage events, and hands
 * both to services looked up afresh through GameContext at each call. The openers join an address
 * builder to openUrl, and the two senders join eventName to analytics(). No state is kept here,
 * and a request whose service is absent is dropped without a message.
 */
#include "services/SysUtil.h"

#include "frame/Log.h"
#include "context/GameContext.h"
#include "frame/Main.h"
#include "frame/MainShori.h"
#include "frame/Utilities.h"
#include "platform/app/runtime.h"
#include "platform/app/services.h"
#include "platform/sys/url.h"
#include "services/AppServer.h"
#include "services/MyAnalytics.h"
#include "services/MyShare.h"

// "stage", 7 and 3 digits give "stage-007"; -1 means no number, so "stage" comes back unchanged.
std::string SysUtil::eventName(const std::string& name, int number, unsigned digits) {
  if (number == -1) return name;
  return name + "-" + Str::zeroPadding(number, digits);
}

namespace {
// Null when the context, its mainShori or the sender itself is absent, which is why both senders
// test the result.
MyAnalytics* analytics() {
  GameContext* context = GameContext::current();
  return context && context->mainShori ? context->mainShori->analytics.get() : nullptr;
}
}  // namespace

void SysUtil::sendEventUnique(const std::string& name, int number, unsigned digits) {
  if (MyAnalytics* a = analytics()) a->sendEventUnique(eventName(name, number, digits));
}

void SysUtil::sendEvent(const std::string& name, int number, unsigned digits) {
  if (MyAnalytics* a = analytics()) a->sendEvent(eventName(name, number, digits));
}

void SysUtil::openUrl(const std::string& url) {
  auto* runtime = GameContext::currentRuntime();
  if (runtime && runtime->services().urls) runtime->services().urls->open(url);
}

std::string SysUtil::privacyPolicyUrl() {
  const Main* main = Main::getInstance();
  // The path is appended without a slash of its own, so it relies on rootOf ending with one.
  return AppServer::rootOf(main ? main->webSite : std::string(Main::WEB_SITE)) + "app_p/privacy.html";
}

std::string SysUtil::reviewUrl() {
  const AppServer server = AppServer::fromMain();
  return rt::buildUrl(server.url("api_v1/review.php"), {{"app_id", std::to_string(server.appID)}});
}

std::string SysUtil::lineFriendUrl() {
  const AppServer server = AppServer::fromMain();
  // The query is one bare value without a key, hence no buildUrl: an appID of 12 ends the address
  // in "?12-banner".
  return server.url("zt-friend") + "?" + rt::percentEncode(std::to_string(server.appID) + "-banner");
}

void SysUtil::openPrivacyPolicy() { openUrl(privacyPolicyUrl()); }

void SysUtil::openReview() { openUrl(reviewUrl()); }

void SysUtil::openLineFriend() { openUrl(lineFriendUrl()); }

void SysUtil::openShare(const std::string& message, rt::BitmapDataPtr picture, const std::string& link) {
  if (auto* shori = GameContext::currentMainShori(); shori && shori->share) shori->share->shareStrImage(message, picture, link);
}

void SysUtil::openContact() { Log::logError("SysUtil", "問い合わせを使うには ServerAccessManager が必要。"); }
