#include "services/MyAnalytics.h"

#include <algorithm>

MyAnalytics::MyAnalytics() : SystemBaseClass("MyAnalytics") {}

std::string MyAnalytics::normalise(std::string eventName) {
  std::replace(eventName.begin(), eventName.end(), '_', '-');
  return eventName;
}

bool MyAnalytics::isValidName(const std::string& eventName) {
  if (eventName.empty()) return false;
  return std::all_of(eventName.begin(), eventName.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
}

bool MyAnalytics::sendEvent(const std::string& eventName) {
  const std::string n = normalise(eventName);
  if (!isValidName(n)) {
    logWarning("sendEvent() @ イベント名に使えない文字があります: " + n);
    return false;
  }
  queue_.push_back(n);
  return true;
}

bool MyAnalytics::sendEventOnce(const std::string& eventName) {
  const std::string n = normalise(eventName);
  if (once_.count(n)) return false;
  if (!sendEvent(n)) return false;
  once_.insert(n);
  return true;
}

void MyAnalytics::onActivate() { SystemBaseClass::onActivate(); }
void MyAnalytics::onDeactivate() { SystemBaseClass::onDeactivate(); }
