#include "services/SysUtil.h"

#include "frame/Log.h"
#include "frame/MainShori.h"
#include "frame/Utilities.h"
#include "services/MyAnalytics.h"

std::string SysUtil::eventName(const std::string& name, int number, unsigned digits) {
  if (number == -1) return name;
  return name + "-" + Str::zeroPadding(number, digits);
}

void SysUtil::sendEventUnique(const std::string& name, int number, unsigned digits) {
  if (auto* shori = MainShori::instance(); shori && shori->analytics)
    shori->analytics->sendEventOnce(eventName(name, number, digits));
}

void SysUtil::sendEvent(const std::string& name, int number, unsigned digits) {
  if (auto* shori = MainShori::instance(); shori && shori->analytics)
    shori->analytics->sendEvent(eventName(name, number, digits));
}

void SysUtil::openContact() { Log::logError("SysUtil", "問い合わせを使うには ServerAccessManager が必要。"); }
