/*
 * Keeps ordered lists of display objects to visit at each tick and, from them, runs enter-frame
 * listeners and waiting frame scripts. Leaving a list only bumps a serial in the entry shared with
 * the object; the stale record stays behind until the next compaction, so objects can join and
 * leave while a walk is under way. A walk goes over a snapshot and checks each record again just
 * before its call.
 */
#include "platform/display/broadcast.h"

#include <algorithm>

#include "platform/display/display_object.h"

namespace rt {

struct TickList::Entry {
  DisplayObject* obj;
  const TickList* list;
  LifeToken::Watch listLife;
  uint64_t serial;  // counts memberships; a member of a list holds the serial it joined with
  bool joined;
};

void TickList::Place::leave() {
  if (!entry_ || !entry_->joined) return;
  entry_->joined = false;
  ++entry_->serial;
}

// A first join records serial 1, leaving makes it 2 and joining again records 3, so the old record
// can no longer match and the object moves to the end. Joining another list bumps the serial too:
// a place belongs to one list at a time.
void TickList::join(Place& place, DisplayObject& obj) {
  if (contains(place)) return;
  if (!place.entry_) place.entry_ = std::make_shared<Entry>(Entry{&obj, this, life_.watch(), 0, false});
  Entry& e = *place.entry_;
  e.obj = &obj;
  e.list = this;
  e.listLife = life_.watch();
  ++e.serial;
  e.joined = true;
  entries_.push_back({place.entry_, e.serial});
}

bool TickList::contains(const Place& place) const {
  // The address alone could match a new list built where a destroyed one stood, so the watch must
  // agree as well.
  return place.entry_ && place.entry_->joined && place.entry_->list == this && place.entry_->listLife.alive();
}

bool TickList::current(const Member& m) {
  auto entry = m.entry.lock();
  return entry && entry->serial == m.serial;
}

void TickList::compact() {
  std::erase_if(entries_, [](const Member& m) { return !current(m); });
}

bool TickList::empty() {
  compact();
  return entries_.empty();
}

std::vector<TickList::Member> TickList::takeSnapshot() {
  compact();
  std::vector<Member> snapshot = std::move(spare_);
  snapshot.assign(entries_.begin(), entries_.end());
  return snapshot;
}

void TickList::giveBack(std::vector<Member> snapshot) {
  snapshot.clear();
  spare_ = std::move(snapshot);
}

std::shared_ptr<DisplayObject> TickList::member(const Member& m) {
  auto entry = m.entry.lock();
  if (!entry || entry->serial != m.serial) return nullptr;
  // The weak lock gives null once the object's destruction has begun, even though its entry still
  // exists.
  return entry->obj->weak_from_this().lock();
}

namespace detail {

void broadcastEnterFrame(TickList& listeners) {
  struct Item {
    std::shared_ptr<ListenerSlot> slot;
    std::weak_ptr<DisplayObject> obj;
  };
  // Buffers kept from tick to tick (a nested broadcast finds them taken and makes its own).
  thread_local std::vector<Item> spareItems;
  thread_local std::vector<std::shared_ptr<ListenerSlot>> spareSlots;
  std::vector<Item> items = std::move(spareItems);
  std::vector<std::shared_ptr<ListenerSlot>> tmp = std::move(spareSlots);
  items.clear();
  listeners.forEach([&](DisplayObject& obj) {
    tmp.clear();
    obj.collectSlots(EventType::ENTER_FRAME, tmp);
    for (auto& s : tmp) items.push_back({s, obj.weak_from_this()});
  });
  // Slots were gathered object by object; sorting puts listeners of different objects back into
  // one registration order.
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.slot->order < b.slot->order; });
  for (auto& it : items) {
    if (!it.slot->live) continue;  // removed earlier in this tick
    auto keep = it.obj.lock();
    if (!keep) continue;  // its object was destroyed earlier in this tick
    Event e(EventType::ENTER_FRAME);
    e.target = keep;
    e.currentTarget = keep.get();
    guardedCall("enterFrame", [&] { it.slot->fn(e); });
  }
  items.clear();
  tmp.clear();
  spareItems = std::move(items);
  spareSlots = std::move(tmp);
}

void runAllPendingFrameScripts(TickList& pending) {
  // The cap keeps scripts that go on queueing clips from holding up the tick.
  for (int round = 0; round < 8 && !pending.empty(); ++round)
    pending.forEach([](DisplayObject& clip) { clip.runPendingFrameScripts(); });
}

}  // namespace detail
}  // namespace rt
