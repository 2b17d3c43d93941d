#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/life.h"

namespace rt {
class DisplayObject;

// Objects the runtime reaches at every tick without walking the display list: those with an
// enter-frame listener (on the display list or not: the curtain's end check runs while it is off the
// display) and the clips whose entered frame's scripts wait for the tick. Each runtime owns one list of
// each. A member keeps its place as a field; the list holds the places weakly, so a destroyed object
// has left every list, and an object that outlives its runtime holds a place in nothing.
class TickList {
 public:
  struct Entry;
  class Place {
   public:
    Place() = default;
    Place(const Place&) = delete;
    Place& operator=(const Place&) = delete;
    void leave();

   private:
    friend class TickList;
    std::shared_ptr<Entry> entry_;  // kept from one membership to the next
  };

  TickList() = default;
  TickList(const TickList&) = delete;
  TickList& operator=(const TickList&) = delete;

  // Puts obj at the end, unless its place is in this list already.
  void join(Place& place, DisplayObject& obj);
  bool contains(const Place& place) const;
  // Calls fn for the members in joining order. A member is held for its call; one that left, or is
  // being destroyed, by the time its turn comes is skipped; one that joins during the walk waits for
  // the next.
  template <class F>
  void forEach(F&& fn) {
    std::vector<Member> snapshot = takeSnapshot();
    for (const Member& m : snapshot)
      if (std::shared_ptr<DisplayObject> keep = member(m)) fn(*keep);
    giveBack(std::move(snapshot));
  }
  bool empty();

 private:
  // One membership: the place's entry and which of its memberships this is.
  struct Member {
    std::weak_ptr<Entry> entry;
    uint64_t serial;
  };
  void compact();
  // The members at the start of a walk, in a buffer kept from walk to walk.
  std::vector<Member> takeSnapshot();
  void giveBack(std::vector<Member> snapshot);
  // The member's object, held, unless it left or is being destroyed.
  static std::shared_ptr<DisplayObject> member(const Member& m);
  static bool current(const Member& m);
  std::vector<Member> entries_, spare_;
  LifeToken life_;
};

namespace detail {
// Runs the waiting frame scripts, in the order the clips entered their frames; scripts that make
// clips with waiting scripts of their own are followed for a few rounds.
void runAllPendingFrameScripts(TickList& pending);
// The tick's enter-frame listeners, in global registration order.
void broadcastEnterFrame(TickList& listeners);
}  // namespace detail

}  // namespace rt
