/*
 * Holds what the HTTP clients share: the get() and post() shorthands, which fill a request and
 * pass it to the virtual send(), and the queue through which results reach their callbacks.
 * Clients push finished results at any time, and deliver() runs the callbacks in the order of
 * pushing.
 */
#include "platform/net/http_client.h"

#include <exception>
#include <string>

#include "platform/core/log.h"

namespace rt {

const char* httpOutcomeName(HttpOutcome outcome) {
  switch (outcome) {
    case HttpOutcome::Complete: return "complete";
    case HttpOutcome::HttpError: return "http error";
    case HttpOutcome::Timeout: return "time-out";
    case HttpOutcome::NetworkError: return "network error";
    case HttpOutcome::RefusedByPolicy: return "refused by policy";
    case HttpOutcome::Aborted: return "aborted";
  }
  return "unknown";
}

HttpRequestId HttpClient::get(std::string url, double timeoutMs, HttpCallback done) {
  HttpRequest r;
  r.method = HttpMethod::Get;
  r.url = std::move(url);
  r.timeoutMs = timeoutMs;
  return send(std::move(r), std::move(done));
}

HttpRequestId HttpClient::post(std::string url, FormFields fields, double timeoutMs, HttpCallback done) {
  HttpRequest r;
  r.method = HttpMethod::Post;
  r.url = std::move(url);
  r.fields = std::move(fields);
  r.timeoutMs = timeoutMs;
  return send(std::move(r), std::move(done));
}

namespace detail {

HttpResult abortedResult() {
  HttpResult r;
  r.outcome = HttpOutcome::Aborted;
  r.error = "aborted";
  return r;
}

void HttpResultQueue::push(HttpRequestId id, HttpResult result, HttpCallback done) {
  entries_.push_back(Entry{id, std::move(result), std::move(done)});
}

bool HttpResultQueue::abort(HttpRequestId id) {
  for (auto& e : entries_) {
    if (e.id == id) {
      // An entry that is already Aborted stays as it is, and the answer is still true because it
      // has not been delivered.
      if (e.result.outcome != HttpOutcome::Aborted) e.result = abortedResult();
      return true;
    }
  }
  return false;
}

void HttpResultQueue::deliver() {
  // Results queued by the callbacks below wait for the next poll.
  for (std::size_t n = entries_.size(); n > 0 && !entries_.empty(); --n) {
    // The entry leaves the queue before its callback runs, as the callback may push to or abort in
    // the same queue. Aborting its own id from there therefore finds nothing.
    Entry e = std::move(entries_.front());
    entries_.pop_front();
    if (!e.done) continue;
    // A throwing callback is logged and the loop goes on, so the remaining results still arrive
    // and poll() can finish its own work.
    try {
      e.done(e.result);
    } catch (const std::exception& ex) {
      logLine(std::string("[HttpClient] <ERROR> poll() @ callback failed: ") + ex.what());
    } catch (...) {
      logLine("[HttpClient] <ERROR> poll() @ callback failed");
    }
  }
}

}  // namespace detail
}  // namespace rt
