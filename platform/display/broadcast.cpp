#include "platform/display/broadcast.h"

#include <algorithm>

#include "platform/display/display_object.h"

namespace rt {

struct TickList::Entry {
  DisplayObject* obj;
  const TickList* list;
  LifeToken::Watch listLife;
};

void TickList::join(Place& place, DisplayObject& obj) {
  if (contains(place)) return;
  place.entry_ = std::make_shared<Entry>(Entry{&obj, this, life_.watch()});
  entries_.push_back(place.entry_);
}

bool TickList::contains(const Place& place) const {
  return place.entry_ && place.entry_->list == this && place.entry_->listLife.alive();
}

void TickList::compact() {
  std::erase_if(entries_, [](const std::weak_ptr<Entry>& w) { return w.expired(); });
}

bool TickList::empty() {
  compact();
  return entries_.empty();
}

std::vector<std::weak_ptr<TickList::Entry>> TickList::takeSnapshot() {
  compact();
  std::vector<std::weak_ptr<Entry>> snapshot = std::move(spare_);
  snapshot.assign(entries_.begin(), entries_.end());
  return snapshot;
}

void TickList::giveBack(std::vector<std::weak_ptr<Entry>> snapshot) {
  snapshot.clear();
  spare_ = std::move(snapshot);
}

std::shared_ptr<DisplayObject> TickList::member(const std::weak_ptr<Entry>& w) {
  auto entry = w.lock();
  if (!entry) return nullptr;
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
  for (int round = 0; round < 8 && !pending.empty(); ++round)
    pending.forEach([](DisplayObject& clip) { clip.runPendingFrameScripts(); });
}

}  // namespace detail
}  // namespace rt
