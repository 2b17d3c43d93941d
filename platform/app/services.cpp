/*
 * Builds the runtime's platform services: the HTTP client and the mixer are handed the caller's
 * clock, and the headless flag decides only between the silent and the device mixer.
 */
#include "platform/app/services.h"

#include "platform/net/curl_http_client.h"

namespace rt {

Services::Services(const Clock& clock, bool headless)
    : http(std::make_unique<CurlHttpClient>(clock)),
      extensions(std::make_unique<ExtensionBridge>()),
      clipboard(std::make_unique<MemoryClipboard>()),
      urls(std::make_unique<RecordingUrlOpener>()),
      random(std::make_unique<SystemRandom>()),
      mixer(headless ? makeSilentMixer(clock) : makeDeviceMixer(clock)),
      device(readDeviceInfo()) {}

Services::~Services() = default;

}  // namespace rt
