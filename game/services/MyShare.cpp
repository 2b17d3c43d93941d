#include "services/MyShare.h"

#include "frame/Device.h"

MyShare::MyShare() : SystemBaseClass("MyShare") { isSupportedPlatform = Device::isIos() || Device::isAndroid(); }

void MyShare::shareStrImage(const std::string&, rt::BitmapDataPtr, const std::string&) {
  if (!isSupportedPlatform) {
    logInfo("この端末はサポートされていません。");
    return;
  }
}
