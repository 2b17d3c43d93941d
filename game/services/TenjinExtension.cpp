/*
 * Forwards attribution calls to a native extension through a context created once, in the
 * constructor. Outside iOS and Android, or when no context comes back, context_ stays null and
 * call() drops the operation, so callers need no platform check of their own. After dispose() the
 * object stays silent, since nothing here creates a second context.
 */
#include "services/TenjinExtension.h"

#include "context/GameContext.h"
#include "frame/Device.h"
#include "platform/app/runtime.h"
#include "platform/app/services.h"
#include "platform/core/log.h"

namespace {
rt::ExtensionBridge* bridge() {
  auto* r = GameContext::currentRuntime();
  return r ? r->services().extensions.get() : nullptr;
}
}  // namespace

TenjinExtension::TenjinExtension() {
  if (!isSupported()) {
    rt::logLine("[TenjinExtension] Unsupported platform. All calls will be ignored.");
    return;
  }
  if (rt::ExtensionBridge* b = bridge()) context_ = b->createContext(EXTENSION_ID);
}

TenjinExtension::~TenjinExtension() { dispose(); }

bool TenjinExtension::isSupported() { return Device::isIos() || Device::isAndroid(); }

std::string TenjinExtension::extensionVersion() {
  rt::ExtensionBridge* b = bridge();
  std::optional<std::string> version = b ? b->extensionVersion(EXTENSION_ID) : std::nullopt;
  if (version) return *version;
  rt::logLine("[TenjinExtension] <ERROR> getExtensionVersion() @ Error: the extension's descriptor cannot be read");
  return "ERROR";
}

// The operations below go through here, so this one null test covers them both when creation gave
// no context and after dispose().
void TenjinExtension::call(const char* function, rt::ExtArgs args) {
  if (context_) context_->call(function, std::move(args));
}

void TenjinExtension::initialize(const std::string& apiKey) { call("ZNTTenjinInitialize", {apiKey}); }
void TenjinExtension::setAppStoreType(const std::string& storeType) { call("ZNTTenjinSetAppStoreType", {storeType}); }
void TenjinExtension::connect() { call("ZNTTenjinConnect"); }
void TenjinExtension::registerAppForAdNetworkAttribution() { call("ZNTTenjinRegisterAppForAdNetworkAttribution"); }
void TenjinExtension::updateConversionValue(int value) { call("ZNTTenjinUpdateConversionValue", {value}); }

void TenjinExtension::dispose() {
  // The destructor calls dispose() again after an explicit one, so a second call must find nothing
  // to do.
  if (!context_) return;
  context_->dispose();
  context_.reset();
}
