#pragma once

#include <string>

#include "platform/display/bitmap.h"

// The link and event facade of the screens, dialogs and progress model: pages in the system
// browser (http and https only, through the runtime's URL opener), the share sheet, and usage
// events with their names built here.
class SysUtil {
 public:
  // The maker's web site (a setting).
  static constexpr const char* SITE_URL = "https://www.mirte-do.jp/";

  static void openPrivacyPolicy();
  static void openReview();
  static void openLineFriend();
  static void openShare(const std::string& message, rt::BitmapDataPtr picture = nullptr, const std::string& link = "");
  // The contact page needs a server-access component that this app lacks: an error line, nothing
  // opened.
  static void openContact();

  // name, "-" and the number with leading zeros to `digits` (when the number is not -1), to the
  // analytics sender, once per install.
  static void sendEventUnique(const std::string& name, int number = -1, unsigned digits = 3);
  // The same without the once-only rule.
  static void sendEvent(const std::string& name, int number = -1, unsigned digits = 3);

  static std::string eventName(const std::string& name, int number, unsigned digits);
  // Opens the page; a failure of the platform is ignored.
  static void openUrl(const std::string& url);
};
