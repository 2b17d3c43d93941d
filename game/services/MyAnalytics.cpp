/*
 * Queues usage events by name and sends them one by one, driven by a listener on the frame tick.
 * An event passes from waitingQueue_ to current_, out through api_, and into a sent list if it is
 * unique or a stage event with "First" in its name; the lists are checked before a later event of
 * the same kind goes out. Queue and lists are kept in the store as comma-joined text, which the
 * constructor reads back. A pause puts current_ back at the front of the queue.
 */
#include "services/MyAnalytics.h"

#include <algorithm>

#include "context/GameContext.h"
#include "frame/Device.h"
#include "platform/app/runtime.h"
#include "platform/net/form.h"
#include "services/ApiHelper.h"

namespace {

void replaceFirst(std::string& s, std::string_view from, std::string_view to) {
  const size_t at = s.find(from);
  if (at != std::string::npos) s.replace(at, from.size(), to);
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// Undoes join() for names without commas, and validate() lets no comma into a new name. Empty text
// gives an empty list, not a list with one empty entry.
std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

std::string join(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : ",") + item;
  return out;
}

}  // namespace

MyAnalyticsEvent::MyAnalyticsEvent(std::string name, bool unique, bool stageEvent)
    : eventName(std::move(name)), isUnique(unique), isStageEvent(stageEvent) {
  shortName = isStageEvent ? shortNameOf(eventName) : eventName;
}

// "Stage-Total-012-Begin" turns into "T012-Begin" and then "T012B"; a part that does not match
// stays as it is.
std::string MyAnalyticsEvent::shortNameOf(std::string name) {
  replaceFirst(name, "Stage-First-", "F");
  replaceFirst(name, "Stage-Total-", "T");
  replaceFirst(name, "-Begin", "B");
  replaceFirst(name, "-Clear", "C");
  return name;
}

// Undoes shortNameOf(): "F007C" becomes "Stage-First-007C" and then "Stage-First-007-Clear".
std::string MyAnalyticsEvent::fullNameOf(std::string shortName) {
  // A name that is already long must return here, or the "F" inside "First" would be replaced as
  // well.
  if (shortName.find("Stage-") != std::string::npos) return shortName;
  replaceFirst(shortName, "F", "Stage-First-");
  replaceFirst(shortName, "T", "Stage-Total-");
  replaceFirst(shortName, "B", "-Begin");
  replaceFirst(shortName, "C", "-Clear");
  return shortName;
}

// Reads back what toString() writes. validate() admits neither "*" nor "#" in a new name, so
// finding one of them settles the kind of the event.
MyAnalyticsEvent MyAnalyticsEvent::createFrom(const std::string& stored) {
  if (const size_t star = stored.find('*'); star != std::string::npos) {
    std::string name = stored;
    name.erase(star, 1);
    return MyAnalyticsEvent(name, true);
  }
  if (const size_t hash = stored.find('#'); hash != std::string::npos) {
    std::string shortName = stored;
    shortName.erase(hash, 1);
    MyAnalyticsEvent e(fullNameOf(shortName), false, true);
    // Keeps the short name exactly as it was stored, in place of the one the constructor derives
    // from the long name.
    e.shortName = shortName;
    return e;
  }
  return MyAnalyticsEvent(stored, false);
}

std::string MyAnalyticsEvent::toString() const {
  if (isUnique) return "*" + eventName;
  if (isStageEvent) return "#" + shortName;
  return eventName;
}

std::string MyAnalyticsEvent::toLogString() const {
  if (isUnique) return eventName + "(Unique)";
  if (isStageEvent) return eventName + "(Stage)";
  return eventName;
}

MyAnalytics::MyAnalytics(bool enableDebugLog, AppServer server, BaseSharedObject* so)
    : SystemBaseClass("MyAnalytics", enableDebugLog), server_(std::move(server)) {
  // Has to come before the loads below, which read through getFromDB().
  if (so) useStore(so);
  api_ = std::make_unique<ApiHelper>("MyAnalytics_API", enableDebugLog);
  api_->successHandler = [this](const std::string&) { apiSuccessHandler(); };
  isProduction_ = Device::isIos() || Device::isAndroid();
  sentUnique_ = loadList(KEY_SENT_UNIQUE, "loadSentUniqueEventList()");
  sentStage_ = loadList(KEY_SENT_STAGE, "loadSentUniqueStageEventList()");
  const std::string queued = getFromDB(KEY_WAITING, "").toText();
  logDebug("loadWaitingEventQueue() @ Load Data: " + queued);
  for (const std::string& entry : split(queued)) {
    logDebug("loadWaitingEventQueue() @ Enqueue: " + entry);
    waitingQueue_.push_back(MyAnalyticsEvent::createFrom(entry));
  }
  // Without a runtime there is no frame tick: events are still queued and stored, but go out only
  // if a caller runs sendEventLoop() itself.
  if (auto* runtime = GameContext::currentRuntime())
    tick_ = runtime->stage().addEventListener(rt::EventType::ENTER_FRAME, [this](rt::Event&) { sendEventLoop(); });
}

MyAnalytics::~MyAnalytics() { tick_.disconnect(); }

std::vector<std::string> MyAnalytics::loadList(const char* key, const char* op) {
  const std::string text = getFromDB(key, "").toText();
  logDebug(std::string(op) + " @ Load Data: " + text);
  std::vector<std::string> list = split(text);
  for (const std::string& item : list) logDebug(std::string(op) + " @ Add: " + item);
  return list;
}

std::string MyAnalytics::normalize(std::string eventName) {
  std::replace(eventName.begin(), eventName.end(), '_', '-');
  return eventName;
}

// Meant for a name that has been through normalize(): "stage_1" arrives as "stage-1" and passes,
// while "a b" and an empty name fail. Refusing "*", "#" and "," also keeps the marks and
// separators of the stored text unambiguous.
bool MyAnalytics::validate(const std::string& eventName) {
  return !eventName.empty() && std::all_of(eventName.begin(), eventName.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
}

void MyAnalytics::sendEvent(const std::string& eventName) { enqueue("sendEvent()", eventName, false); }
void MyAnalytics::sendEventUnique(const std::string& eventName) { enqueue("sendEventUnique()", eventName, true); }

void MyAnalytics::enqueue(const std::string& op, const std::string& eventName, bool unique) {
  const std::string name = normalize(eventName);
  logInfo(op + " @ Event: " + name);
  if (!validate(name)) {
    logWarning(op + " @ 使用不可の文字が含まれているためイベントのため送信しません。 Event: " + name);
    return;
  }
  waitingQueue_.emplace_back(name, unique);
  saveWaitingEventQueue();
}

std::string MyAnalytics::eventUrl(const MyAnalyticsEvent& event) const {
  rt::FormFields query{{"app_id", std::to_string(server_.appID)},
                       {"os", std::to_string(AppServer::osCode())},
                       {"v_no", server_.vNo},
                       {"event_user_kubun", std::to_string(getFromDB("event_user_kubun", 0).toInt())}};
  // MyDB writes these two keys when its first ping completes; while "install" is not 1 the query
  // carries no install date.
  if (getFromDB("install", 0).toInt() == 1)
    query.emplace_back("install_date", getFromDB("install_date_label", "").toText());
  query.emplace_back("prefix", event.eventName);
  return rt::appendQuery(server_.url("api_v1/send_event_ver2.php"), query);
}

void MyAnalytics::sendEventLoop() {
  if (!isActive) {
    logDebug("sendEventLoop() @ 非アクティブのためスキップ。");
    return;
  }
  // While current_ is set nothing else starts, which keeps the events in the order of the queue.
  if (current_ || waitingQueue_.empty()) return;
  MyAnalyticsEvent head = waitingQueue_.front();
  // The check is made here and not when queuing, so a unique event queued twice still goes out
  // once: when the second one reaches the head, the first is already in sentUnique_.
  const bool sentUnique = head.isUnique && contains(sentUnique_, head.eventName);
  // Compared by short name, as the list stores it; a stage event without "First" in its name may
  // be sent repeatedly.
  const bool sentStage = head.isStageEvent && head.eventName.find("First") != std::string::npos &&
                         contains(sentStage_, head.shortName);
  if (sentUnique || sentStage) {
    logDebug("sendEventLoop() @ すでに送信済みのユニークイベントのため送信しません。 Event: " + head.eventName);
    waitingQueue_.pop_front();
    saveWaitingEventQueue();
    return;
  }
  // The event in flight stays at the head of the stored queue until it has gone out.
  waitingQueue_.pop_front();
  // Set before the desktop branch below calls apiSuccessHandler(), which does nothing while
  // current_ is empty.
  current_ = head;
  api_->setUrl(eventUrl(head), true, 30, 30);
  if (!isProduction_) {
    logInfo("iOS または Android 環境ではないので実際には送信しません。");
    apiSuccessHandler();
    return;
  }
  api_->sendRequest();
}

void MyAnalytics::apiSuccessHandler() {
  // A success with no event in flight, for instance after onDeactivate() has put the event back,
  // is not recorded.
  if (!current_) return;
  const MyAnalyticsEvent event = *current_;
  logInfo("イベント送信完了 @ Event: " + event.toLogString());
  // The sent lists are saved before the queue drops the event. If the app stops in between, the
  // stored queue still holds a unique event, but the next run finds it in the list and skips it.
  if (event.isUnique) {
    if (contains(sentUnique_, event.eventName)) {
      logDebug("addSentUniqueEventList() @ 既に含まれているので追加しない。");
    } else {
      logDebug("addSentUniqueEventList() @ Event: " + event.eventName);
      sentUnique_.push_back(event.eventName);
      saveList(KEY_SENT_UNIQUE, "saveSentUniqueEventList()", sentUnique_);
    }
  }
  if (event.isStageEvent && event.eventName.find("First") != std::string::npos) {
    if (contains(sentStage_, event.shortName)) {
      logDebug("addSentUniqueStageEventList() @ 既に含まれているので追加しない。");
    } else {
      logDebug("addSentUniqueStageEventList() @ Event: " + event.shortName);
      sentStage_.push_back(event.shortName);
      saveList(KEY_SENT_STAGE, "saveSentUniqueStageEventList()", sentStage_);
    }
  }
  // Has to be empty before the save, which writes current_ at the head of the queue.
  current_.reset();
  saveWaitingEventQueue();
}

void MyAnalytics::onDeactivate() {
  SystemBaseClass::onDeactivate();
  api_->abortRequest();
  if (current_) {
    // Going back to the front keeps the order, and the event is the first to be sent after the
    // pause.
    waitingQueue_.push_front(*current_);
    current_.reset();
  }
  saveWaitingEventQueue();
}

void MyAnalytics::exit() {
  // The tick stops first, because sendEventLoop() uses api_.
  tick_.disconnect();
  api_->dispose();
  SystemBaseClass::exit();
}

void MyAnalytics::saveWaitingEventQueue() {
  std::vector<std::string> entries;
  // The event in flight is no longer in waitingQueue_, so it is written separately and first; the
  // next start loads it as a waiting event.
  if (current_) entries.push_back(current_->toString());
  for (const MyAnalyticsEvent& e : waitingQueue_) entries.push_back(e.toString());
  const std::string text = join(entries);
  logDebug("saveWaitingEventQueue() @ " + text);
  setForDB(KEY_WAITING, text, true);
}

void MyAnalytics::saveList(const char* key, const char* op, const std::vector<std::string>& list) {
  const std::string text = join(list);
  logDebug(std::string(op) + " @ " + text);
  setForDB(key, text, true);
}
