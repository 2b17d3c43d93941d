#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rt {

// The native-extension bridge, in the shape of the phone runtime's: a context is created by
// extension id (and context type), the game calls its functions by name with typed arguments and
// gets a typed value back, and the native side reports through "status" events (code, level).
// On Linux the natives are providers registered by extension id (the desktop substitutes); an id
// without a provider gives no context, as a missing native extension does. Status events are
// queued and reach the context's listeners only in ExtensionBridge::poll(), on the loop thread.
// Everything here runs on the loop thread.

// A value crossing the bridge: null, bool, int, double, text, or an array of these.
class ExtValue {
 public:
  using Array = std::vector<ExtValue>;
  enum class Kind { Null, Bool, Int, Double, String, Array };

  ExtValue() = default;
  ExtValue(std::nullptr_t) {}
  ExtValue(bool v) : v_(v) {}
  ExtValue(int v) : v_(v) {}
  ExtValue(double v) : v_(v) {}
  ExtValue(const char* v) : v_(std::string(v)) {}
  ExtValue(std::string v) : v_(std::move(v)) {}
  ExtValue(Array v) : v_(std::move(v)) {}

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool isNull() const { return kind() == Kind::Null; }

  // The value when it has that kind, else the fallback (asDouble also takes an int).
  bool asBool(bool fallback = false) const;
  int asInt(int fallback = 0) const;
  double asDouble(double fallback = 0) const;
  std::string asString(std::string fallback = {}) const;
  Array asArray() const;

  bool operator==(const ExtValue& other) const { return v_ == other.v_; }

 private:
  std::variant<std::monostate, bool, int, double, std::string, Array> v_;
};

using ExtArgs = std::vector<ExtValue>;

struct ExtStatusEvent {
  std::string code;
  std::string level;
};

// The native side's way back: queues a status event of its context for the next poll.
class ExtensionEvents {
 public:
  virtual ~ExtensionEvents() = default;
  virtual void dispatchStatus(std::string code, std::string level) = 0;
};

// One native context, made by a provider. call() returns nullopt for an unknown function or a
// failed call (the runtime's raised error); a function without a result returns null.
class ExtensionNative {
 public:
  virtual ~ExtensionNative() = default;
  virtual std::optional<ExtValue> call(std::string_view function, const ExtArgs& args) = 0;
};

// Makes a native context for a context type; nullptr when it cannot. events outlives the native.
using ExtensionFactory =
    std::function<std::unique_ptr<ExtensionNative>(std::string_view contextType, ExtensionEvents& events)>;

class ExtensionBridge;

// The game's handle on a native context. Shared-owned by the game; dispose() releases the native
// at once, after which calls fail and no event is delivered.
class ExtensionContext : public std::enable_shared_from_this<ExtensionContext> {
 public:
  using Listener = std::function<void(const ExtStatusEvent&)>;

  // Removes its listener when destroyed or reset (also safe after the context is gone).
  class Subscription {
   public:
    Subscription() = default;
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    ~Subscription() { reset(); }
    void reset();

   private:
    friend class ExtensionContext;
    Subscription(std::weak_ptr<ExtensionContext> context, std::uint64_t id) : context_(std::move(context)), id_(id) {}
    std::weak_ptr<ExtensionContext> context_;
    std::uint64_t id_ = 0;
  };

  ~ExtensionContext();

  const std::string& extensionId() const { return extensionId_; }
  const std::string& contextType() const { return contextType_; }
  bool disposed() const { return disposed_; }

  // Runs a native function synchronously; nullopt when it is unknown, it failed or the context is
  // disposed (with a log line naming the function; arguments are never logged).
  std::optional<ExtValue> call(std::string_view function, ExtArgs args = {});
  // Listens for "status" events; keep the subscription as long as the listener should run.
  [[nodiscard]] Subscription addStatusListener(Listener listener);
  void dispose();

 private:
  friend class ExtensionBridge;
  ExtensionContext(std::string extensionId, std::string contextType)
      : extensionId_(std::move(extensionId)), contextType_(std::move(contextType)) {}
  void removeListener(std::uint64_t id);
  void deliver(const ExtStatusEvent& event);

  std::string extensionId_;
  std::string contextType_;
  std::unique_ptr<ExtensionEvents> events_;
  std::unique_ptr<ExtensionNative> native_;
  std::map<std::uint64_t, std::shared_ptr<Listener>> listeners_;
  std::uint64_t nextListenerId_ = 1;
  bool disposed_ = false;
  int callDepth_ = 0;
  std::unique_ptr<ExtensionNative> disposedDuringCall_;
};

// The registry of providers and the queue of status events. The Runtime owns one for the run.
class ExtensionBridge {
 public:
  ExtensionBridge();
  ~ExtensionBridge();
  ExtensionBridge(const ExtensionBridge&) = delete;
  ExtensionBridge& operator=(const ExtensionBridge&) = delete;

  // Registers the native side of an extension id with its descriptor version; false (and nothing
  // changes) when the id is taken or the factory is empty.
  bool registerProvider(std::string extensionId, std::string version, ExtensionFactory factory);
  // A new context, or nullptr for an unknown id or a failed creation.
  std::shared_ptr<ExtensionContext> createContext(std::string_view extensionId, std::string_view contextType = "");
  // The version in the extension's descriptor; nullopt when the extension is not installed.
  std::optional<std::string> extensionVersion(std::string_view extensionId) const;
  // Called by the loop once per turn: delivers the status events queued before the call, in order.
  void poll();
  std::size_t queuedEvents() const;

  struct Queue;

 private:
  struct Provider {
    std::string version;
    ExtensionFactory factory;
  };
  std::map<std::string, Provider, std::less<>> providers_;
  std::shared_ptr<Queue> queue_;
};

}  // namespace rt
