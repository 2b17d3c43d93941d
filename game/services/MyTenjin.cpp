#include "services/MyTenjin.h"

#include "frame/Device.h"

MyTenjin::MyTenjin() : SystemBaseClass("MyTenjin") { isSupportedPlatform = Device::isIos(); }

void MyTenjin::registerAppForAdNetworkAttribution() {
  if (!isSupportedPlatform) return;
  logDebug("registerAppForAdNetworkAttribution() @ 未対応のビルドです");
}

void MyTenjin::setIDFA(const std::string&) { idStepDone_ = true; }
