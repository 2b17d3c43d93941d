/*
 * Runs callbacks at their due times and builds repeating timers and cancellable handles on top of
 * that queue. fireDue() moves the due entries out and runs them as one batch, which cancel() and
 * pending() reach through firing_. A Timer takes a new queue entry for each firing, while a
 * Timeout cancels its entry by id as long as the queue lives. Without a current runtime,
 * setTimeout() returns an empty handle and the clock functions return 0.
 */
#include "platform/core/timer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/app/runtime.h"

namespace rt {

TimerQueue::Id TimerQueue::schedule(double dueMs, std::function<void()> fn) {
  Id id = nextId_++;
  entries_.push_back({dueMs, nextSeq_++, id, std::move(fn)});
  return id;
}

void TimerQueue::cancel(Id id) {
  // Real ids start at 1, so 0 is free to mark an empty handle or a batch entry that is spent.
  if (!id) return;
  std::erase_if(entries_, [&](const Entry& e) { return e.id == id; });
  // Due in the batch now firing (an earlier callback of the batch destroyed its owner): it stays silent.
  if (firing_)
    for (auto& e : *firing_)
      if (e.id == id) e.id = 0;
}

bool TimerQueue::pending(Id id) const {
  auto is = [&](const Entry& e) { return e.id == id; };
  return id && (std::any_of(entries_.begin(), entries_.end(), is) ||
                (firing_ && std::any_of(firing_->begin(), firing_->end(), is)));
}

int TimerQueue::fireDue(double nowMs) {
  std::vector<Entry> due;
  // The due entries leave entries_ before any callback runs, so callbacks can schedule or cancel
  // without disturbing the loop below.
  auto it = std::stable_partition(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.due > nowMs; });
  due.assign(std::make_move_iterator(it), std::make_move_iterator(entries_.end()));
  entries_.erase(it, entries_.end());
  std::sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  // The previous batch is kept and put back at the end, so a callback may itself call fireDue().
  std::vector<Entry>* outer = std::exchange(firing_, &due);
  int fired = 0;
  for (auto& e : due) {
    if (!e.id) continue;  // cancelled while the batch fired
    e.id = 0;
    auto fn = std::move(e.fn);
    ++fired;
    guarded("timer", fn);
  }
  firing_ = outer;
  return fired;
}

double TimerQueue::nextDue() const {
  double best = -1;
  for (auto& e : entries_)
    if (best < 0 || e.due < best) best = e.due;
  return best;
}

namespace {
// A timer far behind (the clock jumped) restarts from now rather than firing in a burst.
double nowMsFloor() {
  // With due_ at 5000, a delay of 100 and the clock at 60000, the next firing is due at 59100
  // instead of 5100.
  auto* r = Runtime::current();
  return r ? r->clock().nowMs() - 1000.0 : 0;
}
}  // namespace

std::shared_ptr<Timer> Timer::create(double delayMs, int repeat) { return std::make_shared<Timer>(delayMs, repeat); }

Timer::~Timer() {
  if (pending_ && Runtime::current()) Runtime::current()->timers().cancel(pending_);
}

void Timer::setDelay(double ms) {
  delay_ = ms;
  if (running_ && Runtime::current()) arm(Runtime::current()->clock().nowMs());
}

// Due `delay` after fromMs. Repeats count from the previous due time, so they do not drift with the
// frame rate; a late timer still fires once per turn.
void Timer::arm(double fromMs) {
  auto* r = Runtime::current();
  if (!r) return;
  if (pending_) r->timers().cancel(pending_);
  std::weak_ptr<Timer> weak = weak_from_this();
  due_ = fromMs + std::max(1.0, delay_);
  pending_ = r->timers().schedule(due_, [weak] {
    if (auto t = weak.lock()) t->fire();
  });
}

void Timer::start() {
  if (running_) return;
  running_ = true;
  if (Runtime::current()) arm(Runtime::current()->clock().nowMs());
}

void Timer::stop() {
  running_ = false;
  if (pending_ && Runtime::current()) Runtime::current()->timers().cancel(pending_);
  pending_ = 0;
}

void Timer::reset() {
  stop();
  count_ = 0;
}

void Timer::fire() {
  pending_ = 0;
  if (!running_) return;
  // A listener may drop the last owner; this reference keeps the timer alive until the dispatches
  // are over.
  auto keep = shared_from_this();
  ++count_;
  const bool done = repeatCount > 0 && count_ >= repeatCount;
  // Arming comes before the dispatch so that a listener calling stop() cancels the next firing
  // too.
  if (!done) arm(std::max(due_, nowMsFloor()));
  Event e(EventType::TIMER);
  dispatchEvent(e);
  // A listener that stopped the timer during its last firing gets no TIMER_COMPLETE.
  if (done && running_) {
    running_ = false;
    Event c(EventType::TIMER_COMPLETE);
    dispatchEvent(c);
  }
}

void Timeout::cancel() {
  if (id_ && life_.alive()) queue_->cancel(id_);
  id_ = 0;
}

bool Timeout::pending() const { return id_ && life_.alive() && queue_->pending(id_); }

Timeout setTimeout(double ms, std::function<void()> fn) {
  auto* r = Runtime::current();
  if (!r) return Timeout();
  return Timeout(r->timers(), r->timers().schedule(r->clock().nowMs() + std::max(0.0, ms), std::move(fn)));
}

int64_t getTimer() {
  auto* r = Runtime::current();
  return r ? static_cast<int64_t>(std::floor(r->clock().nowMs())) : 0;
}

double nowMs() {
  auto* r = Runtime::current();
  return r ? r->clock().nowMs() : 0;
}

int64_t wallMs() {
  auto* r = Runtime::current();
  return r ? r->clock().wallMs() : 0;
}

}  // namespace rt
