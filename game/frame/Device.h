#pragma once

#include <optional>
#include <string>
#include <string_view>

// Which platform the app runs on, the OS version and the iOS model, worked out once from the
// runtime's OS description and manufacturer text and remembered for the run. The desktop build
// reports itself as "windows".
class Device {
 public:
  static constexpr std::string_view VERSION = "0.6.0";

  static std::string osName();
  static bool isIos();
  static bool isAndroid();
  static bool isWindows();
  static bool isIpad();
  // The OS version, "-1" off iOS and Windows; none when the description has too few words (the
  // next call tries again).
  static std::optional<std::string> osVersion();
  // The iOS model value (IosHardware); none elsewhere.
  static std::optional<std::string> hardware();
  static bool hasNotch();
  static bool hasDynamicIsland();
  // Writes a report of every answer to the console.
  static void INFO();

  // The two texts to work from in place of the runtime's, and every answer forgotten.
  static void setTexts(std::string os, std::string manufacturer);
  static void reset();

 protected:
  static constexpr std::string_view OS_IOS = "ios";
  static constexpr std::string_view OS_ANDROID = "android";
  static constexpr std::string_view OS_WINDOWS = "windows";
  static constexpr std::string_view OS_OTHER = "other";
};
