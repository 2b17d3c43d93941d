#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/SystemBaseClass.h"
#include "platform/core/event.h"
#include "services/AppServer.h"

class ApiHelper;

// One queued usage event and its stored text form: "*" + name for a unique event, "#" + short name
// for a stage event ("Stage-First-007-Clear" is F007C), else the name.
class MyAnalyticsEvent {
 public:
  MyAnalyticsEvent(std::string name, bool unique, bool stageEvent = false);
  static MyAnalyticsEvent createFrom(const std::string& stored);

  std::string toString() const;
  std::string toLogString() const;
  static std::string shortNameOf(std::string name);
  static std::string fullNameOf(std::string shortName);

  std::string eventName;
  std::string shortName;
  bool isUnique = false;
  bool isStageEvent = false;
};

// Usage events, sent one at a time in the order they were raised to the app server's event path.
// Names are normalised ("_" becomes "-") and must be ASCII letters, digits and "-". A unique event
// goes out once per install. The waiting queue (with the event in flight at its head) is stored
// whenever it changes, so nothing raised is lost and nothing sent is sent again after a restart;
// the sent lists are stored at each recording. Only iOS and Android send; the desktop build counts
// every event as sent at once. A pause aborts the request; the event is sent again after it.
class MyAnalytics : public SystemBaseClass {
 public:
  static constexpr const char* KEY_WAITING = "System.SendWaitingEvents";
  static constexpr const char* KEY_SENT_UNIQUE = "System.SentUniqueEvents";
  static constexpr const char* KEY_SENT_STAGE = "System.SentUniqueStageEvents";

  // so: the store to use in place of the entry object's (tests).
  explicit MyAnalytics(bool enableDebugLog = false, AppServer server = AppServer::fromMain(),
                       BaseSharedObject* so = nullptr);
  ~MyAnalytics() override;

  void sendEvent(const std::string& eventName);
  void sendEventUnique(const std::string& eventName);

  void onDeactivate() override;
  void exit() override;

  // One step of the sender; it runs on every frame tick.
  void sendEventLoop();

  const std::deque<MyAnalyticsEvent>& waitingQueue() const { return waitingQueue_; }
  const std::optional<MyAnalyticsEvent>& currentSendingEvent() const { return current_; }
  const std::vector<std::string>& sentUniqueEventList() const { return sentUnique_; }
  static std::string normalize(std::string eventName);
  static bool validate(const std::string& eventName);

 private:
  void enqueue(const std::string& op, const std::string& eventName, bool unique);
  void apiSuccessHandler();
  void saveWaitingEventQueue();
  void saveList(const char* key, const char* op, const std::vector<std::string>& list);
  std::vector<std::string> loadList(const char* key, const char* op);
  std::string eventUrl(const MyAnalyticsEvent& event) const;

  AppServer server_;
  std::unique_ptr<ApiHelper> api_;
  std::optional<MyAnalyticsEvent> current_;
  bool isProduction_ = false;
  std::deque<MyAnalyticsEvent> waitingQueue_;
  std::vector<std::string> sentUnique_;
  std::vector<std::string> sentStage_;
  rt::ScopedConnection tick_;
};
