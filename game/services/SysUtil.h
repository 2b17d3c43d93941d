#pragma once

#include <string>

#include "platform/display/bitmap.h"

// The link and event facade of the screens, dialogs and progress model: pages in the system
// browser (http and https only, through the runtime's URL opener, which starts no shell), the share
// sheet, and usage events with their names built here. The review and friend pages lie under the
// app server's root (the one MyHTTP requests under), the privacy page on the maker's web site
// (`webSite` of Main); query values are percent-encoded.
class SysUtil {
 public:
  static void openPrivacyPolicy();
  static void openReview();
  static void openLineFriend();
  // The addresses the three openers open.
  static std::string privacyPolicyUrl();
  static std::string reviewUrl();
  static std::string lineFriendUrl();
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
