#pragma once

#include <string>

namespace rt {

// The game's code calls the desktop build "Windows" (it runs the desktop substitutes there); the
// runtime-style texts below carry this label so that the game sees the desktop build on Linux.
inline constexpr const char* kDesktopPlatformLabel = "Windows";

// What the runtime tells the game about the device. The Runtime fills it once at start-up
// (readDeviceInfo) and the window layer sets the screen fields; tests build one by hand, e.g. with
// iOS or Android texts.
struct DeviceInfo {
  // The system as it is (uname): "Linux", the kernel release, "x86_64".
  std::string osName;
  std::string osVersion;
  std::string machine;
  // The runtime's OS description and manufacturer text that the game's platform detection reads:
  // on the desktop build "Windows <release> (Linux <machine>)" and "Mirte Windows (Linux desktop)".
  // The second word of the description is the version; neither text contains "iOS" or "Android".
  std::string os;
  std::string manufacturer;
  // The screen in pixels and its density; the design stage and 96 dpi until the window layer knows.
  int screenWidth = 640;
  int screenHeight = 1120;
  double dpi = 96;
  // The application descriptor: rt::kAppVersion, and the runtime's own version text.
  std::string appVersion;
  std::string runtimeVersion;
};

// The desktop build's device, from uname and the linked SDL version; screen fields at their defaults.
DeviceInfo readDeviceInfo();

}  // namespace rt
