/*
 * Fetches a stored address by GET and repeats failed attempts on a timer. request() arms the
 * time-out and sends through the runtime's HTTP client; completed() sorts the outcome and ends in
 * the success handler or in error(), which reports the failure and arms the timer that leads back
 * to request(). attempt_ numbers the attempts, and raising it makes callbacks of older ones return
 * without effect. setUrl() has to come before sendRequest(), which refuses an empty address.
 */
#include "services/ApiHelper.h"

#include <cmath>

#include "context/GameContext.h"
#include "platform/app/runtime.h"
#include "platform/app/services.h"
#include "platform/net/url_parts.h"

namespace {

rt::Services* services() {
  auto* runtime = GameContext::currentRuntime();
  return runtime ? &runtime->services() : nullptr;
}

// std::to_string writes six decimals, so the trailing zeros go first and then a bare point: 2500
// ms gives "2.500000" and then "2.5", 5000 ms gives "5." and then "5".
std::string secondsText(double ms) {
  std::string s = std::to_string(ms / 1000);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

ApiHelper::ApiHelper(std::string name_, bool enableDebugLog, IFLogger* logger)
    : SystemBaseClass(std::move(name_), enableDebugLog, logger) {}

ApiHelper::~ApiHelper() { abort(); }

void ApiHelper::setUrl(std::string url, bool retry, int timeoutSec, double retryDelaySec, bool addRnd) {
  url_ = std::move(url);
  enableRetry_ = retry;
  isEnabledAddRnd_ = addRnd;
  timeoutMs_ = timeoutSec * 1000.0;
  retryDelayMs_ = retryDelaySec * 1000;
  retryCount_ = 0;
  logDebug("setUrl() @ url: " + rt::redactUrl(url_) + ", retry: " + (retry ? "true" : "false") +
           ", timeoutSec: " + std::to_string(timeoutSec) + ", retryDelaySec: " + secondsText(retryDelayMs_));
}

void ApiHelper::sendRequest() {
  logDebug("sendRequest()");
  if (url_.empty()) {
    logError("sendRequest() @ URL が指定されていません。");
    return;
  }
  abort();
  retryCount_ = 0;
  request();
}

void ApiHelper::abortRequest() {
  logDebug("abortRequest()");
  abort();
}

void ApiHelper::retryRequest() {
  logDebug("retryRequest()");
  abort();
  std::weak_ptr<int> alive = life_;
  retryTimer_ = rt::setTimeout(retryDelayMs_, [this, alive] {
    if (alive.lock()) retryHandler();
  });
}

void ApiHelper::dispose() {
  logDebug("dispose()");
  abort();
  successHandler = nullptr;
  errorHandler = nullptr;
  exit();
}

void ApiHelper::request() {
  isFinished_ = false;
  httpStatusCode_ = -1;
  // The time-out and the reply callback both carry this number, so one left over from an earlier
  // attempt cannot end the current one.
  const std::uint64_t attempt = ++attempt_;
  std::weak_ptr<int> alive = life_;
  timeoutTimer_ = rt::setTimeout(timeoutMs_, [this, alive, attempt] {
    if (alive.lock() && attempt == attempt_) error("Timeout.");
  });
  rt::Services* s = services();
  requestedUrl_ = url_;
  if (isEnabledAddRnd_) {
    const double u = s && s->random ? s->random->uniform() : 0.0;
    // A draw of 0.5 gives 500; a draw of exactly 1.0 would give 1000 and is held at 999. Without a
    // random source the value is 0.
    const int rnd = std::min(999, static_cast<int>(std::floor(u * 1000)));
    requestedUrl_ += (url_.find('?') == std::string::npos ? "?rnd=" : "&rnd=") + std::to_string(rnd);
  }
  logDebug("request() @ url: " + rt::redactUrl(requestedUrl_));
  isRequestProcessing_ = true;
  if (!s || !s->http) {
    // Going through error() keeps the retry running, so a client that appears later is still
    // picked up.
    error("IOError: no HTTP client");
    return;
  }
  // The attempt's own timer decides the time-out; the client's limit only backs it up.
  rt::HttpRequest req{rt::HttpMethod::Get, requestedUrl_, {}, timeoutMs_ + 1000};
  requestId_ = s->http->send(std::move(req), [this, alive, attempt](const rt::HttpResult& result) {
    if (!alive.lock() || attempt != attempt_ || result.outcome == rt::HttpOutcome::Aborted) return;
    requestId_ = 0;
    completed(result);
  });
}

void ApiHelper::completed(const rt::HttpResult& result) {
  if (result.status > 0) {
    httpStatusCode_ = result.status;
    logDebug("httpStatusHandler() @ " + std::to_string(result.status));
  }
  switch (result.outcome) {
    case rt::HttpOutcome::Complete: break;
    case rt::HttpOutcome::HttpError: error("IOError: HTTP status " + std::to_string(result.status)); return;
    case rt::HttpOutcome::Timeout: error("Timeout."); return;
    case rt::HttpOutcome::RefusedByPolicy: error("SecurityError: " + result.error); return;
    default: error("IOError: " + result.error); return;
  }
  timeoutTimer_.cancel();
  isFinished_ = true;
  isRequestProcessing_ = false;
  retryCount_ = 0;
  // Nothing is touched after the handler: it may dispose of the requester or send the next request.
  if (SuccessHandler handler = successHandler) handler(result.body);
}

void ApiHelper::error(const std::string& description) {
  logError("error() @ " + description);
  isRequestProcessing_ = false;
  if (requestId_ != 0) {
    if (rt::Services* s = services(); s && s->http) s->http->abort(requestId_);
    requestId_ = 0;
  }
  ++attempt_;  // a late reply of this attempt is ignored
  timeoutTimer_.cancel();
  if (isFinished_) return;
  if (ErrorHandler handler = errorHandler) {
    std::weak_ptr<int> alive = life_;
    handler(description, httpStatusCode_, retryCount_);
    if (!alive.lock()) return;
  }
  // A handler that called abortRequest() has set isFinished_, which stops the retry here.
  if (isFinished_ || !enableRetry_) return;
  logDebug("error() @ Retry timer start. Delay: " + secondsText(retryDelayMs_) + " sec.");
  std::weak_ptr<int> alive = life_;
  retryTimer_ = rt::setTimeout(retryDelayMs_, [this, alive] {
    if (alive.lock()) retryHandler();
  });
}

void ApiHelper::retryHandler() {
  ++retryCount_;
  logInfo("retryHandler() @ Retrying... (" + std::to_string(retryCount_) + ")");
  // abort() raises attempt_ and clears both timers but leaves retryCount_ alone, so the count just
  // raised carries into the new attempt.
  abort();
  request();
}

// Stops the attempt and both timers without calling a handler. It sets isFinished_ too, so that
// flag alone does not prove that a reply came.
void ApiHelper::abort() {
  isFinished_ = true;
  isRequestProcessing_ = false;
  if (requestId_ != 0) {
    if (rt::Services* s = services(); s && s->http) s->http->abort(requestId_);
    requestId_ = 0;
  }
  ++attempt_;
  timeoutTimer_.cancel();
  retryTimer_.cancel();
}
