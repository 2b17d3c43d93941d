#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/event.h"
#include "platform/core/life.h"

namespace rt {

// Due callbacks in the order they fall due (ties: the order they were set). The loop fires what is
// due once per turn, after the system events; a callback set while firing waits for the next turn, and
// one cancelled while its batch fires does not run.
class TimerQueue {
 public:
  using Id = uint64_t;
  Id schedule(double dueMs, std::function<void()> fn);
  void cancel(Id id);
  bool pending(Id id) const;
  // Fires every entry due at `nowMs` that existed when the call began. Returns how many fired.
  int fireDue(double nowMs);
  // The earliest due time, or a negative value when nothing is pending.
  double nextDue() const;
  size_t size() const { return entries_.size(); }
  void clear() { entries_.clear(); }
  // The queue's life, for handles that may outlive it.
  LifeToken::Watch watch() const { return life_.watch(); }

 private:
  struct Entry {
    double due;
    uint64_t seq;
    Id id;
    std::function<void()> fn;
  };
  std::vector<Entry> entries_;
  uint64_t nextSeq_ = 0;
  Id nextId_ = 1;
  std::vector<Entry>* firing_ = nullptr;  // the due batch while it fires
  LifeToken life_;
};

// A repeating or counted timer in the runtime's shape: dispatches "timer" at every delay and
// "timerComplete" after repeatCount firings (0 repeats forever). The queue holds only a weak reference:
// dropping the last owner stops the timer. Make it with Timer::create.
class Timer : public EventDispatcher, public std::enable_shared_from_this<Timer> {
 public:
  static std::shared_ptr<Timer> create(double delayMs, int repeatCount = 0);
  ~Timer() override;

  void start();
  void stop();
  void reset();  // stops and clears the count
  bool running() const { return running_; }
  int currentCount() const { return count_; }
  double delay() const { return delay_; }
  void setDelay(double ms);
  int repeatCount = 0;

  Timer(double delayMs, int repeat) : repeatCount(repeat), delay_(delayMs) {}

 private:
  void arm(double fromMs);
  void fire();
  double delay_;
  double due_ = 0;
  bool running_ = false;
  int count_ = 0;
  TimerQueue::Id pending_ = 0;
};

using TimerPtr = std::shared_ptr<Timer>;

// One-shot callback after `ms` on the current runtime's queue. The handle is move-only and cancels the
// callback when it is destroyed or assigned over, so the owner that keeps it as a field takes its
// callback with it. An empty handle (no runtime) is never pending.
class [[nodiscard]] Timeout {
 public:
  Timeout() = default;
  Timeout(TimerQueue& queue, TimerQueue::Id id) : queue_(&queue), life_(queue.watch()), id_(id) {}
  Timeout(Timeout&& o) noexcept : queue_(o.queue_), life_(o.life_), id_(o.id_) { o.id_ = 0; }
  Timeout& operator=(Timeout&& o) noexcept {
    if (this != &o) {
      cancel();
      queue_ = o.queue_;
      life_ = o.life_;
      id_ = o.id_;
      o.id_ = 0;
    }
    return *this;
  }
  Timeout(const Timeout&) = delete;
  Timeout& operator=(const Timeout&) = delete;
  ~Timeout() { cancel(); }

  void cancel();
  bool pending() const;

 private:
  TimerQueue* queue_ = nullptr;
  LifeToken::Watch life_;  // the queue's: a handle that outlives its runtime touches nothing
  TimerQueue::Id id_ = 0;
};
[[nodiscard]] Timeout setTimeout(double ms, std::function<void()> fn);

// Milliseconds since the run started, whole (the game's getTimer()).
int64_t getTimer();
// Fractional milliseconds since the run started.
double nowMs();
// Wall clock in ms of Unix time.
int64_t wallMs();

}  // namespace rt
