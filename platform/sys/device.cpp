/*
 * Builds the device description from uname, the fixed platform label and SDL's version, leaving
 * the screen fields at their defaults.
 */
#include "platform/sys/device.h"

#include <SDL.h>
#include <sys/utsname.h>

#include "platform/core/log.h"
#include "platform/core/version.h"

namespace rt {

DeviceInfo readDeviceInfo() {
  DeviceInfo d;
  utsname u{};
  if (uname(&u) == 0) {
    d.osName = u.sysname;
    d.osVersion = u.release;
    d.machine = u.machine;
  } else {
    logLine("[Device] <WARNING> readDeviceInfo() @ uname failed");
    // These fallbacks keep the texts below whole: os becomes "Windows 0 (Linux unknown)", so its
    // second word is still a version.
    d.osName = "Linux";
    d.osVersion = "0";
    d.machine = "unknown";
  }
  d.os = std::string(kDesktopPlatformLabel) + " " + d.osVersion + " (" + d.osName + " " + d.machine + ")";
  d.manufacturer = std::string("Mirte ") + kDesktopPlatformLabel + " (" + d.osName + " desktop)";
  d.appVersion = kAppVersion;
  SDL_version sdl{};
  // Asks the SDL library loaded at run time, which may differ from the headers compiled against.
  SDL_GetVersion(&sdl);
  d.runtimeVersion = std::string("mirte-rt ") + kAppVersion + " (SDL " + std::to_string(sdl.major) + "." +
                     std::to_string(sdl.minor) + "." + std::to_string(sdl.patch) + ")";
  return d;
}

}  // namespace rt
