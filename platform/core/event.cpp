/*
 * Keeps listeners in shared slots and hands out weak handles to them. Dispatch copies the matching
 * slots and checks each one's live flag just before the call, so a removal takes effect within the
 * running dispatch, while a listener added meanwhile waits for the next. Handles and both
 * removeAllListeners forms go through dropSlot, which reports a type's last removal to
 * listenersChanged.
 */
#include "platform/core/event.h"

#include <algorithm>
#include <exception>

#include "platform/core/log.h"
#include "platform/display/display_object.h"

namespace rt {

void Event::setLocalPoint(double lx, double ly) {
  localX = lx;
  localY = ly;
  if (target) {
    Point p = target->localToGlobal({lx, ly});
    stageX = p.x;
    stageY = p.y;
  } else {
    stageX = lx;
    stageY = ly;
  }
}

// Held apart from the dispatcher by shared_ptr, so handles can watch it weakly and a running
// dispatch can outlast the dispatcher.
class EventDispatcher::Slots : public detail::SlotOwner {
 public:
  explicit Slots(EventDispatcher* owner) : owner_(owner) {}
  void dropSlot(detail::ListenerSlot* slot) override {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& s) { return s.get() == slot; });
    if (it == list.end()) return;
    (*it)->live = false;
    // Copied first, because the erase may free the slot that holds the string.
    std::string type = (*it)->type;
    list.erase(it);
    if (owner_ && !hasType(type)) owner_->listenersChanged(type, false);
  }
  bool hasType(std::string_view type) const {
    return std::any_of(list.begin(), list.end(), [&](const auto& s) { return s->type == type; });
  }
  std::vector<std::shared_ptr<detail::ListenerSlot>> list;
  EventDispatcher* owner_;
};

namespace {
// One counter for all dispatchers, so slots collected from several can be sorted into registration
// order.
uint64_t g_nextOrder = 0;
}  // namespace

void Connection::disconnect() {
  auto owner = owner_.lock();
  auto slot = slot_.lock();
  if (owner && slot && slot->live) owner->dropSlot(slot.get());
  owner_.reset();
  slot_.reset();
}

bool Connection::connected() const {
  auto slot = slot_.lock();
  return slot && slot->live && !owner_.expired();
}

EventDispatcher::EventDispatcher() : slots_(std::make_shared<Slots>(this)) {}

EventDispatcher::~EventDispatcher() {
  // A running dispatch may still hold the slots. Clearing the owner stops later drops from calling
  // a destroyed object, and clearing live skips the listeners not yet run.
  slots_->owner_ = nullptr;
  for (auto& s : slots_->list) s->live = false;
}

Connection EventDispatcher::addEventListener(std::string_view type, Listener fn) {
  // Must be asked before the push, or the new slot would count itself.
  const bool first = !slots_->hasType(type);
  auto slot = std::make_shared<detail::ListenerSlot>();
  slot->type = std::string(type);
  slot->fn = std::move(fn);
  slot->order = g_nextOrder++;
  slots_->list.push_back(slot);
  if (first) listenersChanged(type, true);
  return Connection(slots_, slot);
}

bool EventDispatcher::hasEventListener(std::string_view type) const { return slots_->hasType(type); }

void EventDispatcher::removeAllListeners(std::string_view type) {
  // Gathered first, since dropSlot erases from the list being walked.
  std::vector<detail::ListenerSlot*> drop;
  for (auto& s : slots_->list)
    if (s->type == type) drop.push_back(s.get());
  for (auto* s : drop) slots_->dropSlot(s);
}

void EventDispatcher::removeAllListeners() {
  while (!slots_->list.empty()) slots_->dropSlot(slots_->list.front().get());
}

void EventDispatcher::runListeners(Event& event, DisplayObject* self) {
  std::vector<std::shared_ptr<detail::ListenerSlot>> snapshot;
  for (auto& s : slots_->list)
    if (s->type == event.type) snapshot.push_back(s);
  auto keepAlive = slots_;  // a listener may destroy this dispatcher
  for (auto& s : snapshot) {
    if (!s->live) continue;
    event.currentTarget = self;
    guarded(event.type.c_str(), [&] { s->fn(event); });
    if (event.immediateStopped) break;
  }
  event.currentTarget = nullptr;
}

void EventDispatcher::collectSlots(std::string_view type,
                                   std::vector<std::shared_ptr<detail::ListenerSlot>>& out) const {
  for (auto& s : slots_->list)
    if (s->live && s->type == type) out.push_back(s);
}

bool EventDispatcher::dispatchEvent(Event& event) {
  // The cast yields null for a dispatcher that is not a display object, so its listeners see no
  // currentTarget.
  runListeners(event, dynamic_cast<DisplayObject*>(this));
  return !event.defaultPrevented;
}

void detail::logGuardedFailure(const char* where) {
  try {
    // Rethrows the exception in flight to learn its type; with none in flight this would terminate
    // the program.
    throw;
  } catch (const std::exception& e) {
    logLine(std::string("[rt] <ERROR> ") + where + ": " + e.what());
  } catch (...) {
    logLine(std::string("[rt] <ERROR> ") + where + ": unknown exception");
  }
}

void guarded(const char* where, const std::function<void()>& fn) { guardedCall(where, fn); }

}  // namespace rt
