/*
 * Runs HTTP requests on libcurl's multi interface and reports their results from poll(). send()
 * judges the URL, fills a Transfer and adds it to the multi handle; the Transfer then stays in
 * running_ until finish() takes it out and queues its result in ready_. A request that fails
 * before it starts goes straight to ready_, so send() calls no callback itself. poll() drives the
 * transfers, collects the finished ones, expires the late ones and delivers last.
 */
#include "platform/net/curl_http_client.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/net/curl_library.h"
#include "platform/net/http_policy.h"
#include "platform/net/url_parts.h"

namespace rt {
namespace {

constexpr const char* kLogName = "[HttpClient] ";

CURLM* multiOf(void* p) { return static_cast<CURLM*>(p); }

// libcurl allocates the text, so it is copied and given back with curl_free. A part that cannot be
// read comes back empty, and judgeHttpTarget refuses an empty scheme.
std::string urlPart(const CurlLibrary& curl, CURLU* h, CURLUPart which) {
  char* text = nullptr;
  if (curl.url_get(h, which, &text, 0) != CURLUE_OK || text == nullptr) return {};
  std::string out(text);
  curl.free(text);
  return out;
}

// The body and its cap (0: none); a reply past the cap ends the transfer with a write error.
struct BodySink {
  std::string body;
  size_t maxBytes = 0;
};

size_t appendBody(char* data, size_t size, size_t count, void* user) {
  try {
    auto* sink = static_cast<BodySink*>(user);
    // Returning less than was offered makes libcurl fail the transfer. With a cap of 10 and 8
    // bytes held, a chunk of 3 is refused whole (11 > 10), while one of 2 still fits.
    if (sink->maxBytes && sink->body.size() + size * count > sink->maxBytes) return 0;
    sink->body.append(data, size * count);
    return size * count;
  } catch (...) {
    return 0;  // ends the transfer with a write error
  }
}

}  // namespace

// Owns what libcurl uses during one request. libcurl keeps raw pointers to the sink, the post body
// and the object itself, so it stays at one heap address and cannot be copied; only the unique_ptr
// to it moves.
struct CurlHttpClient::Transfer {
  const CurlLibrary& curl;
  HttpRequestId id = 0;
  CURL* easy = nullptr;
  CURLU* url = nullptr;
  curl_slist* headers = nullptr;
  std::string postBody;
  BodySink sink;
  std::string what;  // method and redacted URL, for log lines
  double deadlineMs = 0;
  HttpCallback done;

  explicit Transfer(const CurlLibrary& lib) : curl(lib) {}
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer() {
    // The easy handle goes first because it still refers to the URL handle and the header list.
    if (easy) curl.easy_cleanup(easy);
    if (url) curl.url_cleanup(url);
    if (headers) curl.slist_free_all(headers);
  }
};

CurlHttpClient::CurlHttpClient(const Clock& clock, const CurlLibrary* curl) : clock_(clock), curl_(curl) {
  if (!curl_) opening_ = std::thread([] { CurlLibrary::shared(); });
}

const CurlLibrary& CurlHttpClient::curl() {
  if (!curl_) {
    // Waiting for the thread means shared() has already done its loading when it is called here.
    if (opening_.joinable()) opening_.join();
    curl_ = &CurlLibrary::shared();
  }
  return *curl_;
}

CurlHttpClient::~CurlHttpClient() {
  // Destroying a joinable std::thread would terminate the process. curl_ may still be null here,
  // but then no request got far enough to set multi_ or fill running_.
  if (opening_.joinable()) opening_.join();
  for (auto& [id, t] : running_) {
    // Each easy handle has to leave the multi handle before its Transfer cleans it up, and the
    // multi handle goes last.
    if (multi_) curl_->multi_remove_handle(multiOf(multi_), t->easy);
  }
  running_.clear();
  if (multi_) curl_->multi_cleanup(multiOf(multi_));
}

void CurlHttpClient::refuse(HttpRequestId id, const std::string& what, std::string reason, HttpCallback done) {
  logLine(std::string(kLogName) + "<WARNING> send() @ refused by policy (" + reason + "): " + what);
  HttpResult r;
  r.outcome = HttpOutcome::RefusedByPolicy;
  r.error = std::move(reason);
  ready_.push(id, std::move(r), std::move(done));
}

HttpRequestId CurlHttpClient::send(HttpRequest request, HttpCallback done) {
  const HttpRequestId id = nextId_++;
  const bool isPost = request.method == HttpMethod::Post;
  const std::string url = isPost ? request.url : appendQuery(request.url, request.fields);
  const std::string what = std::string(isPost ? "POST " : "GET ") + redactUrl(url);

  const CurlLibrary& curl = this->curl();
  if (!curl.loaded()) {
    HttpResult r;
    // The outcome keeps its default, NetworkError. The caller still gets an id, and the callback
    // hears of the failure at a later poll.
    r.error = curl.error();
    logLine(std::string(kLogName) + "<ERROR> send() @ " + r.error + ": " + what);
    ready_.push(id, std::move(r), std::move(done));
    return id;
  }
  if (!multi_) {
    // A failure here is only logged; the check after the policy verdict ends the request, so a bad
    // URL is still reported as refused. The next send() tries again.
    multi_ = curl.multi_init();
    if (!multi_) logLine(std::string(kLogName) + "<ERROR> send() @ curl_multi_init failed");
  }

  auto t = std::make_unique<Transfer>(curl);
  t->id = id;
  t->what = what;
  t->done = std::move(done);
  t->url = curl.url();
  // c_str() would cut the URL at an embedded NUL, so such a URL is rejected.
  // CURLU_NON_SUPPORT_SCHEME lets unknown schemes parse, which leaves it to the policy to refuse
  // them with its own reason.
  if (!t->url || url.find('\0') != std::string::npos ||
      curl.url_set(t->url, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    refuse(id, what, "invalid url", std::move(t->done));
    return id;
  }
  // The verdict is taken on the same parsed handle that the transfer later uses, so the URL is not
  // parsed a second time by other rules.
  const auto verdict =
      judgeHttpTarget(urlPart(curl, t->url, CURLUPART_SCHEME), urlPart(curl, t->url, CURLUPART_HOST));
  if (!verdict.allowed) {
    refuse(id, what, verdict.reason, std::move(t->done));
    return id;
  }

  double timeoutMs = request.timeoutMs;
  if (!(timeoutMs > 0)) timeoutMs = 0;  // NaN and negatives time out at the first poll
  t->deadlineMs = clock_.nowMs() + timeoutMs;

  t->easy = curl.easy_init();
  // A header name with nothing after the colon removes that header: libcurl then does not send
  // "Expect: 100-continue" and wait for an answer before a larger POST body.
  t->headers = curl.slist_append(nullptr, "Expect:");
  if (!multi_ || !t->easy || !t->headers) {
    HttpResult r;
    r.error = "could not set up the transfer";
    logLine(std::string(kLogName) + "<ERROR> send() @ " + r.error + ": " + what);
    ready_.push(id, std::move(r), std::move(t->done));
    return id;
  }
  CURL* e = t->easy;
  curl.easy_setopt(e, CURLOPT_CURLU, t->url);
  curl.easy_setopt(e, CURLOPT_PRIVATE, static_cast<void*>(t.get()));
  curl.easy_setopt(e, CURLOPT_WRITEFUNCTION, &appendBody);
  t->sink.maxBytes = request.maxBodyBytes;
  curl.easy_setopt(e, CURLOPT_WRITEDATA, static_cast<void*>(&t->sink));
  // Keeps libcurl from using signals for its time-outs, which would affect the whole process.
  curl.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  curl.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl.easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl.easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  constexpr double kMaxCapMs = 24.0 * 60 * 60 * 1000;
  // A time-out of 10000 ms gives a cap of 70000 ms; an infinite one is cut to a day, so the cast
  // to long stays in range.
  const double capMs = std::min(timeoutMs + kRealTimeSlackMs, kMaxCapMs);
  curl.easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::ceil(capMs)));
  curl.easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
  if (verdict.loopback) curl.easy_setopt(e, CURLOPT_NOPROXY, "*");
  if (isPost) {
    // libcurl does not copy CURLOPT_POSTFIELDS, so the body is kept in the Transfer until the end.
    t->postBody = buildQuery(request.fields);
    curl.easy_setopt(e, CURLOPT_POST, 1L);
    curl.easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->postBody.size()));
    curl.easy_setopt(e, CURLOPT_POSTFIELDS, t->postBody.c_str());
  } else {
    curl.easy_setopt(e, CURLOPT_HTTPGET, 1L);
  }
  if (curl.multi_add_handle(multiOf(multi_), e) != CURLM_OK) {
    HttpResult r;
    r.error = "could not start the transfer";
    logLine(std::string(kLogName) + "<ERROR> send() @ " + r.error + ": " + what);
    ready_.push(id, std::move(r), std::move(t->done));
    return id;
  }
  running_.emplace(id, std::move(t));
  return id;
}

bool CurlHttpClient::abort(HttpRequestId id) {
  // A running transfer is stopped and queued as Aborted; otherwise the result may already wait in
  // ready_, where it is replaced.
  if (running_.count(id) != 0) {
    finish(id, detail::abortedResult());
    return true;
  }
  return ready_.abort(id);
}

void CurlHttpClient::finish(HttpRequestId id, HttpResult result) {
  auto it = running_.find(id);
  if (it == running_.end()) return;
  // Taking ownership first keeps the easy handle alive until it has left the multi handle; the
  // Transfer is freed on return, after its callback has moved to the queue.
  std::unique_ptr<Transfer> t = std::move(it->second);
  running_.erase(it);
  curl_->multi_remove_handle(multiOf(multi_), t->easy);
  switch (result.outcome) {
    case HttpOutcome::Complete:
    case HttpOutcome::Aborted:
      break;
    case HttpOutcome::HttpError:
      logLine(std::string(kLogName) + "<WARNING> poll() @ " + t->what + ": http error " +
              std::to_string(result.status));
      break;
    default:
      logLine(std::string(kLogName) + "<WARNING> poll() @ " + t->what + ": " + httpOutcomeName(result.outcome) +
              " (" + result.error + ")");
      break;
  }
  ready_.push(id, std::move(result), std::move(t->done));
}

bool CurlHttpClient::collectFinished() {
  // Results are gathered first and finished after the loop, because finish() removes the easy
  // handle and a message from multi_info_read does not outlive that.
  std::vector<std::pair<HttpRequestId, HttpResult>> done;
  int left = 0;
  while (CURLMsg* m = curl_->multi_info_read(multiOf(multi_), &left)) {
    if (m->msg != CURLMSG_DONE) continue;
    char* priv = nullptr;
    curl_->easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &priv);
    auto* t = reinterpret_cast<Transfer*>(priv);
    if (!t) continue;
    const CURLcode code = m->data.result;
    HttpResult r;
    if (code == CURLE_OK) {
      long status = 0;
      curl_->easy_getinfo(m->easy_handle, CURLINFO_RESPONSE_CODE, &status);
      r.status = static_cast<int>(status);
      r.body = std::move(t->sink.body);
      // A 204 is Complete. A 302 is an HttpError with "status 302", since redirects are not
      // followed; its body is kept too.
      if (status >= 200 && status < 300) {
        r.outcome = HttpOutcome::Complete;
      } else {
        r.outcome = HttpOutcome::HttpError;
        r.error = "status " + std::to_string(status);
      }
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
      r.outcome = HttpOutcome::Timeout;
      r.error = "real-time cap reached";
    } else {
      r.outcome = HttpOutcome::NetworkError;
      r.error = curl_->easy_strerror(code);
    }
    done.emplace_back(t->id, std::move(r));
  }
  for (auto& [id, r] : done) finish(id, std::move(r));
  return !done.empty();
}

void CurlHttpClient::expireTimedOut() {
  const double now = clock_.nowMs();
  // finish() erases from running_, so the ids are collected before it is called.
  std::vector<HttpRequestId> expired;
  for (const auto& [id, t] : running_) {
    if (now >= t->deadlineMs) expired.push_back(id);
  }
  for (HttpRequestId id : expired) {
    HttpResult r;
    r.outcome = HttpOutcome::Timeout;
    r.error = "no reply in time";
    finish(id, std::move(r));
  }
}

void CurlHttpClient::poll(double maxWaitMs) {
  if (polling_) return;  // a callback polling again
  polling_ = true;
  if (multi_ && !running_.empty()) {
    int still = 0;
    curl_->multi_perform(multiOf(multi_), &still);
    const bool any = collectFinished();
    // Waits only when nothing has finished, transfers are still active and no result is queued, so
    // a ready result is not held back.
    if (!any && still > 0 && maxWaitMs > 0 && ready_.size() == 0) {
      // Rounding up keeps a short wait from becoming none: 0.4 ms waits 1 ms. One wait lasts at
      // most a minute.
      curl_->multi_poll(multiOf(multi_), nullptr, 0, static_cast<int>(std::ceil(std::min(maxWaitMs, 60000.0))),
                        nullptr);
      curl_->multi_perform(multiOf(multi_), &still);
      collectFinished();
    }
  }
  // Runs after collecting, so a reply that has fully arrived by this poll wins over its deadline.
  expireTimedOut();
  ready_.deliver();
  polling_ = false;
}

std::size_t CurlHttpClient::pending() const { return running_.size() + ready_.size(); }

}  // namespace rt
