/*
 * Routes each ad operation to one of two back ends and turns their status reports into MaxEvents
 * for the registered listeners. The constructor picks the back end: a native context on iOS and
 * Android, MaxStub on Windows, neither elsewhere. Operations the stub covers test stub_ first and
 * otherwise go through call(), which does nothing without a context. Reports from either side meet
 * in onStatus(), which parses them and calls the listeners of that type. After dispose() both back
 * ends are gone and operations have no effect.
 */
#include "services/native_ext/MaxExtension.h"

#include <regex>

#include "context/GameContext.h"
#include "frame/Device.h"
#include "platform/app/runtime.h"
#include "platform/app/services.h"
#include "platform/core/log.h"
#include "services/native_ext/MaxStub.h"

namespace {
rt::ExtensionBridge* bridge() {
  auto* r = GameContext::currentRuntime();
  return r ? r->services().extensions.get() : nullptr;
}
}  // namespace

MaxExtension::MaxExtension(rt::Stage& stage, double stubAdScale) {
  if (!isSupported()) {
    rt::logLine("[MaxExtension] Unsupported platform. All calls will be ignored.");
    return;
  }
  // isSupported() has already let through just iOS, Android and Windows, so this branch is the
  // Windows one.
  if (!Device::isIos() && !Device::isAndroid()) {
    stub_ = std::make_unique<MaxStub>(stage, stubAdScale);
    // The callback captures this, so dispose() takes it away before the stub is torn down.
    stub_->setStatusListener([this](const std::string& code, const std::string& level) { onStatus(code, level); });
    return;
  }
  if (rt::ExtensionBridge* b = bridge()) context_ = b->createContext(EXTENSION_ID);
  if (context_)
    subscription_ = context_->addStatusListener([this](const rt::ExtStatusEvent& e) { onStatus(e.code, e.level); });
}

// Defined here because the header only forward-declares MaxStub, and deleting it through
// unique_ptr needs the full type.
MaxExtension::~MaxExtension() { dispose(); }

bool MaxExtension::isSupported() { return Device::isIos() || Device::isAndroid() || Device::isWindows(); }

std::string MaxExtension::extensionVersion() {
  rt::ExtensionBridge* b = bridge();
  std::optional<std::string> version = b ? b->extensionVersion(EXTENSION_ID) : std::nullopt;
  if (version) return *version;
  rt::logLine("[MaxExtension] <ERROR> getExtensionVersion() @ Error: the extension's descriptor cannot be read");
  return "ERROR";
}

void MaxExtension::dispose() {
  // Cleared first, so that a report arriving during the teardown below finds no listener.
  listeners_.clear();
  if (stub_) {
    stub_->setStatusListener(nullptr);
    stub_->dispose();
    stub_.reset();
  }
  // Dropped before the context it belongs to, as its callback also captures this.
  subscription_.reset();
  if (context_) {
    context_->dispose();
    context_.reset();
  }
}

// "AdUnitID:abc , Placement:home" becomes "AdUnitID:abc,Placement:home" and then the parts
// "AdUnitID:abc" and "Placement:home", giving "abc" and "home" with the other texts empty. An
// empty level still makes an event, with the code alone.
std::optional<MaxEvent> MaxExtension::toEvent(const std::string& code, const std::string& level) {
  if (code.empty()) return std::nullopt;
  // Static, so the pattern is compiled once and not for each report.
  static const std::regex commaRun("[ \\t\\r\\n]*,[ \\t\\r\\n]*");
  std::string norm = std::regex_replace(level, commaRun, ",");
  if (norm.starts_with(',')) norm.erase(0, 1);
  if (norm.ends_with(',')) norm.pop_back();
  // The index of a key is also the index of its field, and the fields go to the MaxEvent
  // constructor in this order.
  static constexpr const char* kKeys[] = {"AdUnitID",  "AdNetworkName", "Placement",   "CreativeId",
                                          "DspName",   "ErrorCode",     "ErrorMessage"};
  std::string fields[7];
  size_t start = 0;
  // The last part sets end to the size, so start becomes size + 1 and the loop stops. With <= an
  // empty text still makes one pass, whose empty part is skipped.
  while (start <= norm.size()) {
    size_t end = norm.find(',', start);
    if (end == std::string::npos) end = norm.size();
    const std::string part = norm.substr(start, end - start);
    for (int k = 0; k < 7 && !part.empty(); ++k) {
      const std::string key = std::string(kKeys[k]) + ":";
      // Cuts the key out and keeps what stands on both sides of it. When a key comes twice, the
      // later part replaces the earlier one.
      if (size_t at = part.find(key); at != std::string::npos) fields[k] = part.substr(0, at) + part.substr(at + key.size());
    }
    start = end + 1;
  }
  return MaxEvent(code, fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6]);
}

// Listeners run in the order they were added, and one added twice runs twice. They stay until
// dispose().
void MaxExtension::addEventListener(const std::string& type, Listener listener) {
  listeners_[type].push_back(std::move(listener));
}

void MaxExtension::onStatus(const std::string& code, const std::string& level) {
  std::optional<MaxEvent> event = toEvent(code, level);
  if (!event) return;
  auto it = listeners_.find(event->type());
  if (it == listeners_.end()) return;
  const std::vector<Listener> snapshot = it->second;  // a listener may dispose of the wrapper
  for (const Listener& l : snapshot) l(*event);
}

std::optional<rt::ExtValue> MaxExtension::call(const char* function, rt::ExtArgs args) {
  if (!context_) return std::nullopt;
  return context_->call(function, std::move(args));
}

// False stands both for a false answer and for no answer at all, so callers cannot tell a refusal
// from a missing context.
bool MaxExtension::callBool(const char* function, rt::ExtArgs args) {
  std::optional<rt::ExtValue> r = call(function, std::move(args));
  return r && r->asBool();
}

// The logging flag reaches the native side alone; the stub takes no setting.
void MaxExtension::initialize(bool enableVerboseLogging) {
  if (stub_) return stub_->initialize();
  call("ZNTMaxInitializeSdk", {enableVerboseLogging});
}

bool MaxExtension::isInitializedSdk() {
  if (stub_) return stub_->isInitialized();
  return callBool("ZNTMaxIsInitializedSdk");
}

// From here to disableCreativeDebugger() the stub is not consulted. With the stub in use there is
// no context, so these setters and isMuted() return false and the rest do nothing.
bool MaxExtension::setHasUserConsent(bool v) { return callBool("ZNTMaxSetHasUserConsent", {v}); }
bool MaxExtension::setIsAgeRestrictedUser(bool v) { return callBool("ZNTMaxSetIsAgeRestrictedUser", {v}); }
bool MaxExtension::setDoNotSell(bool v) { return callBool("ZNTMaxSetDoNotSell", {v}); }
bool MaxExtension::isMuted() { return callBool("ZNTMaxIsMuted"); }
void MaxExtension::mute() { call("ZNTMaxMute"); }
void MaxExtension::unmute() { call("ZNTMaxUnmute"); }
void MaxExtension::showMediationDebugger() { call("ZNTMaxShowMediationDebugger"); }
void MaxExtension::enableCreativeDebugger() { call("ZNTMaxEnableCreativeDebugger"); }
void MaxExtension::disableCreativeDebugger() { call("ZNTMaxDisableCreativeDebugger"); }

// The id is given at this point only; the load, ready and show calls carry none and refer to the
// unit set here. The rewarded ad works the same way.
void MaxExtension::initInterstitialAd(const std::string& id) {
  if (stub_) return stub_->initInterstitialAd(id);
  call("ZNTMaxInitInterstitialAd", {id});
}

bool MaxExtension::isReadyInterstitialAd() {
  if (stub_) return stub_->isReadyInterstitialAd();
  return callBool("ZNTMaxIsReadyInterstitialAd");
}

void MaxExtension::loadInterstitialAd() {
  if (stub_) return stub_->loadInterstitialAd();
  call("ZNTMaxLoadInterstitialAd");
}

bool MaxExtension::showInterstitialAd() {
  if (stub_) return stub_->showInterstitialAd();
  return callBool("ZNTMaxShowInterstitialAd");
}

void MaxExtension::initRewardedAd(const std::string& id) {
  if (stub_) return stub_->initRewardedAd(id);
  call("ZNTMaxInitRewardedAd", {id});
}

bool MaxExtension::isReadyRewardedAd() {
  if (stub_) return stub_->isReadyRewardedAd();
  return callBool("ZNTMaxIsReadyRewardedAd");
}

void MaxExtension::loadRewardedAd() {
  if (stub_) return stub_->loadRewarded();
  call("ZNTMaxLoadRewardedAd");
}

bool MaxExtension::showRewardedAd() {
  if (stub_) return stub_->showRewardedAd();
  return callBool("ZNTMaxShowRewardedAd");
}

// The native side gets the position as text, while the stub needs the object itself because it
// compares addresses.
void MaxExtension::createBanner(const std::string& id, const MaxAdViewPosition& position) {
  if (stub_) return stub_->createBanner(id, position);
  call("ZNTMaxCreateBanner", {id, position.getPosition()});
}

// The stub holds a single banner, so the id is dropped on that path here and in the hide and
// destroy calls. The MRec methods follow the same pattern.
void MaxExtension::showBanner(const std::string& id) {
  if (stub_) return stub_->showBanner();
  call("ZNTMaxShowBanner", {id});
}

void MaxExtension::hideBanner(const std::string& id) {
  if (stub_) return stub_->hideBanner();
  call("ZNTMaxHideBanner", {id});
}

void MaxExtension::destroyBanner(const std::string& id) {
  if (stub_) return stub_->destroyBanner();
  call("ZNTMaxDestroyBanner", {id});
}

void MaxExtension::createMRec(const std::string& id) {
  if (stub_) return stub_->createMRec(id);
  call("ZNTMaxCreateMRec", {id});
}

void MaxExtension::updateMRecPosition(const std::string& id, double pctWidth, int centerX, int centerY) {
  if (stub_) return stub_->updateMRecPosition(id, pctWidth, centerX, centerY);
  call("ZNTMaxUpdateMRecPosition", {id, pctWidth, centerX, centerY});
}

void MaxExtension::showMRec(const std::string& id) {
  if (stub_) return stub_->showMRec();
  call("ZNTMaxShowMRec", {id});
}

void MaxExtension::hideMRec(const std::string& id) {
  if (stub_) return stub_->hideMRec();
  call("ZNTMaxHideMRec", {id});
}

void MaxExtension::destroyMRec(const std::string& id) {
  if (stub_) return stub_->destroyMRec();
  call("ZNTMaxDestroyMRec", {id});
}
