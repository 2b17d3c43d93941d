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

void TickList::forEach(const std::function<void(DisplayObject&)>& fn) {
  compact();
  const auto snapshot = entries_;
  for (const auto& w : snapshot) {
    auto entry = w.lock();
    if (!entry) continue;
    auto keep = entry->obj->weak_from_this().lock();
    if (keep) fn(*keep);
  }
}

namespace detail {

void broadcastEnterFrame(TickList& listeners) {
  struct Item {
    std::shared_ptr<ListenerSlot> slot;
    std::weak_ptr<DisplayObject> obj;
  };
  std::vector<Item> items;
  std::vector<std::shared_ptr<ListenerSlot>> tmp;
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
    guarded("enterFrame", [&] { it.slot->fn(e); });
  }
}

void runAllPendingFrameScripts(TickList& pending) {
  for (int round = 0; round < 8 && !pending.empty(); ++round)
    pending.forEach([](DisplayObject& clip) { clip.runPendingFrameScripts(); });
}

}  // namespace detail
}  // namespace rt
