#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class DisplayObject;

// Event types, as the game names them.
namespace EventType {
inline constexpr std::string_view MOUSE_DOWN = "mouseDown";
inline constexpr std::string_view MOUSE_UP = "mouseUp";
inline constexpr std::string_view MOUSE_MOVE = "mouseMove";
inline constexpr std::string_view CLICK = "click";
inline constexpr std::string_view ROLL_OUT = "rollOut";
inline constexpr std::string_view ROLL_OVER = "rollOver";
inline constexpr std::string_view MOUSE_OUT = "mouseOut";
inline constexpr std::string_view MOUSE_OVER = "mouseOver";
inline constexpr std::string_view ENTER_FRAME = "enterFrame";
inline constexpr std::string_view KEY_DOWN = "keyDown";
inline constexpr std::string_view KEY_UP = "keyUp";
inline constexpr std::string_view ACTIVATE = "activate";
inline constexpr std::string_view DEACTIVATE = "deactivate";
inline constexpr std::string_view EXITING = "exiting";
inline constexpr std::string_view ADDED = "added";
inline constexpr std::string_view REMOVED = "removed";
inline constexpr std::string_view ADDED_TO_STAGE = "addedToStage";
inline constexpr std::string_view REMOVED_FROM_STAGE = "removedFromStage";
inline constexpr std::string_view TIMER = "timer";
inline constexpr std::string_view TIMER_COMPLETE = "timerComplete";
inline constexpr std::string_view COMPLETE = "complete";
inline constexpr std::string_view CHANGE = "change";
// A named marker placed on a clip's timeline by the art; Event::text holds the marker's name.
inline constexpr std::string_view FRAME_MARKER = "frameMarker";
}  // namespace EventType

namespace Keyboard {
inline constexpr int BACK = 0x01000016;  // the hardware back key; Escape on the desktop
inline constexpr int ENTER = 13;
inline constexpr int ESCAPE = 27;
inline constexpr int F11 = 122;
}  // namespace Keyboard

// One event object, handed to every listener along its path. Pointer events carry the innermost
// touchable object as target and the point both in the target's and in stage coordinates.
struct Event {
  explicit Event(std::string_view t, bool bubbles_ = false) : type(t), bubbles(bubbles_) {}
  virtual ~Event() = default;

  std::string type;
  bool bubbles = false;
  std::shared_ptr<DisplayObject> target;
  DisplayObject* currentTarget = nullptr;  // valid only while a listener runs

  double stageX = 0, stageY = 0;
  double localX = 0, localY = 0;
  bool buttonDown = false;

  int keyCode = 0;
  std::string text;  // marker name, status code and the like

  // Moves the event's point: sets the local point (in the target's coordinates) and derives the
  // stage point from it. Without a target both are the same.
  void setLocalPoint(double lx, double ly);

  void stopPropagation() { propagationStopped = true; }
  void stopImmediatePropagation() { propagationStopped = immediateStopped = true; }
  void preventDefault() { defaultPrevented = true; }
  bool isDefaultPrevented() const { return defaultPrevented; }

  bool propagationStopped = false;
  bool immediateStopped = false;
  bool defaultPrevented = false;
};

using Listener = std::function<void(Event&)>;

namespace detail {
struct ListenerSlot {
  std::string type;
  Listener fn;
  bool live = true;
  uint64_t order = 0;
};
class SlotOwner {
 public:
  virtual ~SlotOwner() = default;
  virtual void dropSlot(ListenerSlot* slot) = 0;
};
}  // namespace detail

// Handle of one subscription. Copyable; disconnect() removes the subscription (also from inside a
// dispatch). A handle never keeps the dispatcher or the listener's target alive.
class Connection {
 public:
  Connection() = default;
  Connection(std::weak_ptr<detail::SlotOwner> owner, std::weak_ptr<detail::ListenerSlot> slot)
      : owner_(std::move(owner)), slot_(std::move(slot)) {}
  void disconnect();
  bool connected() const;
  explicit operator bool() const { return connected(); }

 private:
  std::weak_ptr<detail::SlotOwner> owner_;
  std::weak_ptr<detail::ListenerSlot> slot_;
};

// A connection that disconnects when destroyed or reassigned. Owners keep these as fields, so a
// listener can never outlive the object that registered it.
class ScopedConnection {
 public:
  ScopedConnection() = default;
  ScopedConnection(Connection c) : c_(std::move(c)) {}  // NOLINT: implicit on purpose
  ScopedConnection(const ScopedConnection&) = delete;
  ScopedConnection& operator=(const ScopedConnection&) = delete;
  ScopedConnection(ScopedConnection&& o) noexcept : c_(std::move(o.c_)) { o.c_ = Connection(); }
  ScopedConnection& operator=(ScopedConnection&& o) noexcept {
    if (this != &o) {
      c_.disconnect();
      c_ = std::move(o.c_);
      o.c_ = Connection();
    }
    return *this;
  }
  ScopedConnection& operator=(Connection c) {
    c_.disconnect();
    c_ = std::move(c);
    return *this;
  }
  ~ScopedConnection() { c_.disconnect(); }
  void disconnect() { c_.disconnect(); }
  bool connected() const { return c_.connected(); }
  explicit operator bool() const { return connected(); }

 private:
  Connection c_;
};

// Keeps listeners per event type in registration order. Dispatch runs over a snapshot, so a listener
// may add or remove any listener; a throwing listener is logged and the dispatch goes on.
class EventDispatcher {
 public:
  EventDispatcher();
  virtual ~EventDispatcher();
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;

  Connection addEventListener(std::string_view type, Listener fn);
  bool hasEventListener(std::string_view type) const;
  void removeAllListeners(std::string_view type);
  void removeAllListeners();

  // Runs this object's listeners of event.type (no bubbling). Returns false when default was prevented.
  bool dispatchEvent(Event& event);
  // Runs the listeners of this object with currentTarget set to `self` (used by bubbling).
  void runListeners(Event& event, DisplayObject* self);
  // The live subscriptions of a type; their `order` is global registration order across dispatchers.
  void collectSlots(std::string_view type, std::vector<std::shared_ptr<detail::ListenerSlot>>& out) const;

 protected:
  // Called when the first listener of a type arrives or the last goes (enter-frame broadcast).
  virtual void listenersChanged(std::string_view /*type*/, bool /*hasAny*/) {}

 private:
  class Slots;
  std::shared_ptr<Slots> slots_;
};

namespace detail {
// Logs the exception being handled (call from a catch block).
void logGuardedFailure(const char* where);
}  // namespace detail

// Runs fn, logging and swallowing any exception: nothing escapes an event handler or a frame step.
// The template form runs any callable without wrapping it, for the per-object steps of a frame.
template <class F>
void guardedCall(const char* where, F&& fn) {
  try {
    fn();
  } catch (...) {
    detail::logGuardedFailure(where);
  }
}
void guarded(const char* where, const std::function<void()>& fn);

}  // namespace rt
