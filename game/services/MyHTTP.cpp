/*
 * Posts form fields to the app server and hands the parsed reply to a callback, one request at a
 * time. _request() fills a shared state and starts both the request and a timer; the one that
 * comes first builds a MyHTTPReply and passes it to finish(), which frees the state and calls
 * back. Failures arrive the same way as replies, with as_stat "8" for a time-out and "9" for a
 * failed load, so a caller needs only one path.
 */
#include "services/MyHTTP.h"

#include <charconv>
#include <cmath>

#include "context/GameContext.h"
#include "frame/Log.h"
#include "platform/app/runtime.h"
#include "platform/app/services.h"
#include "platform/net/url_parts.h"
#include "services/AppServer.h"

namespace {

void logLine(bool error, std::string_view text) {
  if (error)
    Log::logError("MyHTTP", text);
  else
    Log::logInfo("MyHTTP", text);
}

// Blanks, tab, line feed, form feed, carriage return, "|" and the ideographic space, from both ends.
std::string_view trimReply(std::string_view s) {
  // Each helper returns the number of bytes to drop, with 0 ending its loop. The ideographic space
  // takes three bytes in UTF-8 and so needs a test of its own. "|as_stat=1|" followed by a line
  // feed ends as "as_stat=1".
  auto atStart = [&](std::string_view t) {
    if (t.empty()) return size_t{0};
    const char c = t.front();
    if (c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == '|') return size_t{1};
    return t.starts_with("\u3000") ? size_t{3} : size_t{0};
  };
  auto atEnd = [&](std::string_view t) {
    if (t.empty()) return size_t{0};
    const char c = t.back();
    if (c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == '|') return size_t{1};
    return t.ends_with("\u3000") ? size_t{3} : size_t{0};
  };
  for (size_t n; (n = atStart(s)) != 0;) s.remove_prefix(n);
  for (size_t n; (n = atEnd(s)) != 0;) s.remove_suffix(n);
  return s;
}

}  // namespace

std::string MyHTTPReply::value(std::string_view name) const {
  auto it = fields.find(std::string(name));
  return it == fields.end() ? std::string() : it->second;
}

// The whole text must be a number: "12" gives 12, while "1x", an empty value and a missing field
// give 0.
int MyHTTPReply::as_stat() const {
  const std::string v = value("as_stat");
  int n = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  return ec == std::errc() && end == v.data() + v.size() ? n : 0;
}

MyHTTP::MyHTTP(std::string host) : domain_(std::move(host)), url_header_(AppServer::rootOf(domain_)) {
  if (!rt::parseUrl(url_header_)) logLine(true, "MyHTTP() @ サーバーの URL が正しくありません");
}

MyHTTP::~MyHTTP() {
  if (!state_->busy) return;
  state_->timeout.cancel();
  if (auto* r = GameContext::currentRuntime(); r && r->services().http) r->services().http->abort(state_->requestId);
}

// Returns false without calling reply when a request is still running or there is no HTTP client;
// after true the outcome goes to reply.
bool MyHTTP::_request(std::string_view path, const rt::FormFields& fields, ReplyFunc reply) {
  if (state_->busy) return false;
  auto* runtime = GameContext::currentRuntime();
  if (!runtime || !runtime->services().http) {
    logLine(true, "_request() @ 通信できません");
    return false;
  }
  rt::Services& services = runtime->services();
  const double u = services.random ? services.random->uniform() : 0.0;
  // Gives 1 to 10000: u = 0.5 gives 5001, and u = 1 would give 10001, which std::min brings down
  // to 10000.
  const int xram = std::min(10000, 1 + static_cast<int>(std::floor(u * 10000)));
  // A path that already has a query is continued with "&", so "a.php?x=1" does not get a second
  // "?".
  const std::string sep = path.find('?') == std::string_view::npos ? "?" : "&";
  url_ = url_header_ + std::string(path) + sep + "xram=" + std::to_string(xram) + "&xtime=" + std::to_string(rt::wallMs());

  state_->busy = true;
  state_->call = std::move(reply);
  // The callbacks hold the state weakly and do not capture this, so they neither keep the state
  // alive nor touch an object that is gone.
  std::weak_ptr<State> weak = state_;
  // The runtime's timer decides the time-out; the client's own limit only backs it up.
  rt::HttpRequest request{rt::HttpMethod::Post, url_, fields, kTimeoutMs + 1000};
  const rt::HttpRequestId id = services.http->send(std::move(request), [weak](const rt::HttpResult& result) {
    auto state = weak.lock();
    if (!state || !state->busy) return;  // ended already (time-out), or the object is gone
    finish(state, replyFrom(result));
  });
  state_->requestId = id;
  // Only the part before "?" goes into the log line, not the query values.
  const std::string where(path.substr(0, path.find('?')));
  state_->timeout = rt::setTimeout(kTimeoutMs, [weak, where] {
    auto state = weak.lock();
    if (!state || !state->busy) return;
    logLine(true, "_request() @ タイムアウト: " + where);
    if (auto* r = GameContext::currentRuntime(); r && r->services().http) r->services().http->abort(state->requestId);
    finish(state, MyHTTPReply{{{"as_stat", "8"}, {"http_stat", "timeout"}}});
  });
  return true;
}

void MyHTTP::finish(const std::shared_ptr<State>& state, MyHTTPReply reply) {
  state->busy = false;
  state->requestId = 0;
  state->timeout.cancel();
  // Moved out before the call, because the reply function may call _request(), which stores a new
  // function in state->call.
  ReplyFunc call = std::move(state->call);
  state->call = nullptr;
  // The busy flag is clear: the reply function may start the next request at once.
  if (call) rt::guarded("MyHTTP reply", [&] { call(reply); });
}

MyHTTPReply MyHTTP::replyFrom(const rt::HttpResult& result) {
  if (result.outcome != rt::HttpOutcome::Complete) {
    // A reply with an error status counts as a failed load, like a refused or broken connection.
    std::string line = "_request() @ 通信エラー: ";
    line += rt::httpOutcomeName(result.outcome);
    if (result.status) line.append(" ").append(std::to_string(result.status));
    logLine(true, line);
    return MyHTTPReply{{{"as_stat", "9"}, {"http_stat", "error"}}};
  }
  // These are defaults: an as_stat in the body replaces the "1" in the loop below, and a body
  // without one keeps it.
  MyHTTPReply reply{{{"as_stat", "1"}, {"http_stat", "complete"}}};
  const std::string_view body = trimReply(result.body);
  if (body.empty()) return reply;
  auto pairs = rt::parseForm(body);
  if (!pairs) {
    // Not form pairs: handled as an empty reply, which no step counts as a success.
    logLine(true, "_request() @ 応答を読めません");
    return reply;
  }
  for (auto& [name, value] : *pairs) reply.fields[name] = std::move(value);
  return reply;
}
