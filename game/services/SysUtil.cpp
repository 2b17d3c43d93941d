#include "services/SysUtil.h"

#include "frame/Log.h"
#include "context/GameContext.h"
#include "frame/MainShori.h"
#include "frame/Utilities.h"
#include "services/MyAnalytics.h"

std::string SysUtil::eventName(const std::string& name, int number, unsigned digits) {
  if (number == -1) return name;
  return name + "-" + Str::zeroPadding(number, digits);
}

namespace {
MyAnalytics* analytics() {
  GameContext* context = GameContext::current();
  return context && context->mainShori ? context->mainShori->analytics.get() : nullptr;
}
}  // namespace

void SysUtil::sendEventUnique(const std::string& name, int number, unsigned digits) {
  if (MyAnalytics* a = analytics()) a->sendEventOnce(eventName(name, number, digits));
}

void SysUtil::sendEvent(const std::string& name, int number, unsigned digits) {
  if (MyAnalytics* a = analytics()) a->sendEvent(eventName(name, number, digits));
}

void SysUtil::openContact() { Log::logError("SysUtil", "問い合わせを使うには ServerAccessManager が必要。"); }
