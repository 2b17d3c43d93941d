#pragma once

#include <deque>
#include <set>
#include <string>

#include "frame/SystemBaseClass.h"

// Usage events. Names are normalised ("_" becomes "-") and checked (A-Z, a-z, 0-9 and "-" only);
// good ones wait in the queue. This build has no sender yet: the queue is kept for it.
class MyAnalytics : public SystemBaseClass {
 public:
  MyAnalytics();

  // Queues the event. False (with a warning line) for a name with other characters.
  bool sendEvent(const std::string& eventName);
  // The same, once per name: a name already queued or sent once is skipped.
  bool sendEventOnce(const std::string& eventName);

  void onActivate() override;
  void onDeactivate() override;

  const std::deque<std::string>& queue() const { return queue_; }
  static std::string normalise(std::string eventName);
  static bool isValidName(const std::string& eventName);

 private:
  std::deque<std::string> queue_;
  std::set<std::string> once_;
};
