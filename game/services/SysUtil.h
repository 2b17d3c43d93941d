#pragma once

#include <string>

// The link and event facade.
class SysUtil {
 public:
  // name, "-" and the number with leading zeros to `digits` (when the number is not -1), to the
  // analytics sender, once per name.
  static void sendEventUnique(const std::string& name, int number = -1, unsigned digits = 3);
  // The same without the once-only rule.
  static void sendEvent(const std::string& name, int number = -1, unsigned digits = 3);
  // The contact page needs a server-access component that this app lacks: an error line, nothing
  // opened.
  static void openContact();

  static std::string eventName(const std::string& name, int number, unsigned digits);
};
