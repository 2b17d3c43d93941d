/*
 * Connects the game to native extensions: the bridge looks up a provider by id and builds a
 * context around the native object its factory returns, and the context forwards calls to it.
 * Answers come back at once from call(), while status events go into one queue shared by the
 * bridge's contexts and wait there for poll(), which passes them to the listeners of contexts that
 * still live. Native code and listeners may dispose a context or call back into it while it is
 * running, so lifetimes rest on weak pointers, a call depth and a listener snapshot.
 */
#include "platform/sys/extension.h"

#include <deque>
#include <exception>
#include <utility>

#include "platform/core/log.h"

namespace rt {

bool ExtValue::asBool(bool fallback) const {
  const bool* v = std::get_if<bool>(&v_);
  return v ? *v : fallback;
}

int ExtValue::asInt(int fallback) const {
  const int* v = std::get_if<int>(&v_);
  return v ? *v : fallback;
}

double ExtValue::asDouble(double fallback) const {
  if (const double* v = std::get_if<double>(&v_)) return *v;
  if (const int* v = std::get_if<int>(&v_)) return *v;
  return fallback;
}

std::string ExtValue::asString(std::string fallback) const {
  const std::string* v = std::get_if<std::string>(&v_);
  return v ? *v : fallback;
}

ExtValue::Array ExtValue::asArray() const {
  const Array* v = std::get_if<Array>(&v_);
  return v ? *v : Array{};
}

struct ExtensionBridge::Queue {
  struct Entry {
    // Weak, so a waiting event does not keep its context alive; poll() drops the event if the
    // context is gone.
    std::weak_ptr<ExtensionContext> context;
    ExtStatusEvent event;
  };
  std::deque<Entry> entries;
  bool polling = false;
};

namespace {

// The context owns this object, so a strong pointer back would make a cycle and neither would be
// freed. The weak queue pointer lets a context outlive the bridge: its events are then dropped.
class ContextEvents final : public ExtensionEvents {
 public:
  ContextEvents(std::weak_ptr<ExtensionBridge::Queue> queue, std::weak_ptr<ExtensionContext> context)
      : queue_(std::move(queue)), context_(std::move(context)) {}

  void dispatchStatus(std::string code, std::string level) override {
    auto queue = queue_.lock();
    auto context = context_.lock();
    if (!queue || !context || context->disposed()) return;
    queue->entries.push_back({context_, ExtStatusEvent{std::move(code), std::move(level)}});
  }

 private:
  std::weak_ptr<ExtensionBridge::Queue> queue_;
  std::weak_ptr<ExtensionContext> context_;
};

void logError(const std::string& text) { logLine("[ExtensionContext] <ERROR> " + text); }

}  // namespace

ExtensionContext::Subscription::Subscription(Subscription&& other) noexcept
    : context_(std::move(other.context_)), id_(std::exchange(other.id_, 0)) {}

ExtensionContext::Subscription& ExtensionContext::Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    // The listener held so far is removed first, or it would stay registered with no subscription
    // left to remove it.
    reset();
    context_ = std::move(other.context_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

void ExtensionContext::Subscription::reset() {
  // Ids start at 1, so the 0 of an empty or moved-from subscription matches no listener.
  if (auto context = context_.lock()) context->removeListener(id_);
  context_.reset();
  id_ = 0;
}

ExtensionContext::~ExtensionContext() = default;

std::optional<ExtValue> ExtensionContext::call(std::string_view function, ExtArgs args) {
  if (disposed_ || !native_) {
    logError("call() @ " + extensionId_ + ": " + std::string(function) + " on a disposed context");
    return std::nullopt;
  }
  // Keeps the context alive to the end of this method, even if the native code drops the game's
  // last reference to it.
  auto self = shared_from_this();
  ExtensionNative* native = native_.get();
  std::optional<ExtValue> result;
  ++callDepth_;
  try {
    result = native->call(function, args);
  } catch (const std::exception& e) {
    logError("call() @ " + extensionId_ + ": " + std::string(function) + " raised: " + e.what());
    result.reset();
  } catch (...) {
    logError("call() @ " + extensionId_ + ": " + std::string(function) + " raised");
    result.reset();
  }
  --callDepth_;
  // Only the outermost call frees a native disposed meanwhile. If a nested call at depth 2
  // disposes, its return leaves depth 1 and the native stays; the outer return reaches 0 and
  // releases it.
  if (callDepth_ == 0) disposedDuringCall_.reset();
  if (!result) logError("call() @ " + extensionId_ + ": " + std::string(function) + " failed");
  return result;
}

ExtensionContext::Subscription ExtensionContext::addStatusListener(Listener listener) {
  if (disposed_ || !listener) return Subscription();
  const std::uint64_t id = nextListenerId_++;
  listeners_.emplace(id, std::make_shared<Listener>(std::move(listener)));
  return Subscription(weak_from_this(), id);
}

void ExtensionContext::removeListener(std::uint64_t id) { listeners_.erase(id); }

void ExtensionContext::dispose() {
  if (disposed_) return;
  disposed_ = true;
  listeners_.clear();
  if (callDepth_ > 0) {
    disposedDuringCall_ = std::move(native_);  // released when the running call returns
  } else {
    native_.reset();
  }
}

void ExtensionContext::deliver(const ExtStatusEvent& event) {
  if (disposed_) return;
  // The copy lets listeners add or remove others without upsetting the loop, and its shared
  // pointers keep a listener's function alive while it removes itself. One added now first hears
  // the next event.
  std::vector<std::pair<std::uint64_t, std::shared_ptr<Listener>>> snapshot(listeners_.begin(), listeners_.end());
  for (const auto& [id, listener] : snapshot) {
    if (disposed_) return;
    if (listeners_.count(id) == 0) continue;  // removed by an earlier listener
    try {
      (*listener)(event);
    } catch (const std::exception& e) {
      logError("status listener of " + extensionId_ + " raised: " + e.what());
    } catch (...) {
      logError("status listener of " + extensionId_ + " raised");
    }
  }
}

ExtensionBridge::ExtensionBridge() : queue_(std::make_shared<Queue>()) {}

ExtensionBridge::~ExtensionBridge() = default;

bool ExtensionBridge::registerProvider(std::string extensionId, std::string version, ExtensionFactory factory) {
  if (!factory || providers_.count(extensionId) != 0) return false;
  providers_.emplace(std::move(extensionId), Provider{std::move(version), std::move(factory)});
  return true;
}

std::shared_ptr<ExtensionContext> ExtensionBridge::createContext(std::string_view extensionId,
                                                                 std::string_view contextType) {
  const auto it = providers_.find(extensionId);
  if (it == providers_.end()) {
    logLine("[ExtensionBridge] createContext() @ no extension " + std::string(extensionId));
    return nullptr;
  }
  std::shared_ptr<ExtensionContext> context(new ExtensionContext(std::string(extensionId), std::string(contextType)));
  // Set before the factory runs, which receives a reference to it. As events_ is declared before
  // native_, it is also destroyed after it.
  context->events_ = std::make_unique<ContextEvents>(queue_, context);
  try {
    context->native_ = it->second.factory(contextType, *context->events_);
  } catch (const std::exception& e) {
    logLine("[ExtensionBridge] <ERROR> createContext() @ " + std::string(extensionId) + " raised: " + e.what());
    return nullptr;
  } catch (...) {
    logLine("[ExtensionBridge] <ERROR> createContext() @ " + std::string(extensionId) + " raised");
    return nullptr;
  }
  if (!context->native_) {
    logLine("[ExtensionBridge] <ERROR> createContext() @ " + std::string(extensionId) + " could not be created");
    return nullptr;
  }
  return context;
}

std::optional<std::string> ExtensionBridge::extensionVersion(std::string_view extensionId) const {
  const auto it = providers_.find(extensionId);
  if (it == providers_.end()) return std::nullopt;
  return it->second.version;
}

void ExtensionBridge::poll() {
  if (queue_->polling) return;  // a listener polling again
  queue_->polling = true;
  // Events queued by the listeners below wait for the next poll.
  for (std::size_t n = queue_->entries.size(); n > 0 && !queue_->entries.empty(); --n) {
    // Taken off the queue before delivery, so the queue may change while listeners run.
    Queue::Entry entry = std::move(queue_->entries.front());
    queue_->entries.pop_front();
    if (auto context = entry.context.lock()) context->deliver(entry.event);
  }
  queue_->polling = false;
}

std::size_t ExtensionBridge::queuedEvents() const { return queue_->entries.size(); }

}  // namespace rt
