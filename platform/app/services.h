#pragma once

#include <memory>

#include "platform/net/http_client.h"
#include "platform/sound/mixer.h"
#include "platform/sys/clipboard.h"
#include "platform/sys/device.h"
#include "platform/sys/extension.h"
#include "platform/sys/random.h"
#include "platform/sys/url.h"

namespace rt {

class Clock;

// The platform services the runtime owns besides the display list and the loop. The runtime makes
// headless-safe ones (the real HTTP client, an in-memory clipboard, a recording URL opener); the window
// layer swaps in the desktop's own. Tests may replace any of them.
struct Services {
  explicit Services(const Clock& clock, bool headless);
  ~Services();

  std::unique_ptr<HttpClient> http;
  std::unique_ptr<ExtensionBridge> extensions;
  std::unique_ptr<Clipboard> clipboard;
  std::unique_ptr<UrlOpener> urls;
  std::unique_ptr<Random> random;
  // Silent on the virtual clock headless; the audio device in a window (silent when there is none).
  std::unique_ptr<Mixer> mixer;
  DeviceInfo device;
};

}  // namespace rt
