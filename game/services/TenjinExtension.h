#pragma once

#include <memory>
#include <string>

#include "platform/sys/extension.h"

// The store types the attribution extension accepts.
struct TenjinAppStoreType {
  static constexpr const char* UNSPECIFIED = "unspecified";
  static constexpr const char* GOOGLEPLAY = "googleplay";
  static constexpr const char* AMAZON = "amazon";
  static constexpr const char* OTHER = "other";
};

// The thin wrapper of the attribution extension "jp.zantoria.Tenjin": each operation calls its
// "ZNTTenjin" function with the arguments in order and reads no result; without a context (an
// unsupported platform, or no native side) every call is skipped.
class TenjinExtension {
 public:
  static constexpr const char* EXTENSION_ID = "jp.zantoria.Tenjin";

  TenjinExtension();
  ~TenjinExtension();

  static bool isSupported();
  // The version in the extension's descriptor; "ERROR" (with a trace line) when it cannot be read.
  static std::string extensionVersion();

  void initialize(const std::string& apiKey);
  void setAppStoreType(const std::string& storeType);
  void connect();
  void registerAppForAdNetworkAttribution();
  void updateConversionValue(int value);
  void dispose();
  bool hasContext() const { return context_ != nullptr; }

 private:
  void call(const char* function, rt::ExtArgs args = {});
  std::shared_ptr<rt::ExtensionContext> context_;
};
