/*
 * Sends one start-up ping and records its success in the save data. _install() decides from the
 * stored labels whether a ping is due and in which mode, then starts a request and a timer;
 * whichever ends first clears the state through ended(), and only a good reply goes through
 * completed(), which writes the labels. The object keeps a plain pointer to the save data, so that
 * must outlive the ping.
 */
#include "services/MyDB.h"

#include <ctime>

#include "context/GameContext.h"
#include "frame/Log.h"
#include "platform/app/runtime.h"
#include "platform/app/services.h"
#include "platform/net/url_parts.h"
#include "save/BaseSharedObject.h"

namespace {

constexpr const char* kName = "MyDB";

SaveValue stored(BaseSharedObject* so, const std::string& key) {
  auto it = so->data.find(key);
  return it == so->data.end() || it->second.isNullish() ? SaveValue() : it->second;
}

rt::HttpClient* http() {
  auto* r = GameContext::currentRuntime();
  return r ? r->services().http.get() : nullptr;
}

}  // namespace

MyDB::MyDB() = default;

MyDB::~MyDB() {
  timer_.cancel();
  if (requestId_ != 0)
    if (rt::HttpClient* client = http()) client->abort(requestId_);
}

std::string MyDB::dateLabel(int64_t wallMs) {
  const std::time_t t = static_cast<std::time_t>(wallMs / 1000);
  std::tm local{};
  // Local time, so the label changes at local midnight; ten characters and the terminator fit in
  // the buffer.
  localtime_r(&t, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

void MyDB::_install(BaseSharedObject* so) { _install(so, AppServer::fromMain()); }

void MyDB::_install(BaseSharedObject* so, const AppServer& server) {
  if (install_chu_ == 1 || !so) return;
  install_chu_ = 1;
  so_ = so;
  const std::string today = dateLabel(rt::wallMs());
  rt::FormFields query;
  auto* runtime = GameContext::currentRuntime();
  const double u = runtime && runtime->services().random ? runtime->services().random->uniform() : 0.0;
  // Gives 1 to 99999: u = 0.5 gives 50000, and u = 1 would give 100000, which std::min brings down
  // to 99999.
  query.emplace_back("ram", std::to_string(std::min(99999, 1 + static_cast<int>(u * 99999))));
  query.emplace_back("os", std::to_string(AppServer::osCode()));
  if (stored(so, "install").toInt() == 1) {
    const SaveValue dateValue = stored(so, "install_date_label");
    const std::string installDate = dateValue.isNullish() ? std::string() : dateValue.toText();
    const SaveValue active = stored(so, "active_label");
    // Nothing is due: install_chu_ stays 1 and turns away further calls in this run, whereas the
    // branch without a client clears it so that a later call can try again.
    if (installDate.empty() || (!active.isNullish() && active.toText() == today)) return;
    query.emplace_back("mode", "act");
    query.emplace_back("app_id", std::to_string(server.appID));
    query.emplace_back("install_date", installDate);
  } else {
    query.emplace_back("mode", "ini");
    query.emplace_back("app_id", std::to_string(server.appID));
  }
  rt::HttpClient* client = http();
  if (!client) {
    install_chu_ = 0;
    return;
  }
  const std::string url = rt::appendQuery(server.url("install/" + server.appPrefix + "_install.php"), query);
  std::weak_ptr<int> alive = life_;
  // The client's limit is 31000 ms against the timer's 30000, so the timer normally ends a slow
  // ping first.
  requestId_ = client->send({rt::HttpMethod::Get, url, {}, kTimeoutMs + 1000}, [this, alive](const rt::HttpResult& r) {
    // The life check comes before any member is read. A requestId_ of 0 means the timer has ended
    // the ping, so a late reply writes nothing.
    if (!alive.lock() || requestId_ == 0 || r.outcome == rt::HttpOutcome::Aborted) return;
    requestId_ = 0;
    if (r.ok()) {
      completed();
    } else {
      // An error page is no ping: the next start-up sends it again.
      Log::logWarning(kName, std::string("_install() @ 送信失敗: ") + rt::httpOutcomeName(r.outcome) +
                                 (r.status ? " " + std::to_string(r.status) : std::string()));
      ended();
    }
  });
  timer_ = rt::setTimeout(kTimeoutMs, [this, alive] {
    if (!alive.lock() || requestId_ == 0) return;
    if (rt::HttpClient* c = http()) c->abort(requestId_);
    requestId_ = 0;
    ended();
  });
}

void MyDB::completed() {
  ended();
  // The date is taken again here, so a ping sent before midnight and completed after it counts for
  // the new day.
  const std::string today = dateLabel(rt::wallMs());
  // The first completed ping fixes the install date; later ones move only active_label.
  if (stored(so_, "install").toInt() == 0) {
    so_->data["install"] = SaveValue(1);
    so_->data["install_date_label"] = SaveValue(today);
  }
  so_->data["active_label"] = SaveValue(today);
  so_->flush();
}

void MyDB::ended() {
  install_chu_ = 0;
  timer_.cancel();
}
