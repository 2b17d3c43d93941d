#pragma once

#include <condition_variable>
#include <mutex>

namespace testsupport {

// Holds a peer's handler until opened (a server that does not answer in time). Declare it before
// the peer and an Opener after the peer, so that a held handler is let go before the peer stops.
class Gate {
 public:
  struct Opener {
    Gate& gate;
    ~Opener() { gate.open(); }
  };
  void open() {
    {
      std::lock_guard<std::mutex> lock(m_);
      open_ = true;
    }
    cv_.notify_all();
  }
  void wait() {
    std::unique_lock<std::mutex> lock(m_);
    cv_.wait(lock, [this] { return open_; });
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool open_ = false;
};

}  // namespace testsupport
