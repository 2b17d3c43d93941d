#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "platform/net/form.h"

namespace rt {

// HTTP for the game: GET and form POST, polled by the loop, never blocking a frame.
//
// Every accepted request gets exactly one HttpResult, and callbacks run only inside poll(), never
// inside send(), get(), post() or abort(); a callback may start or abort requests (a request
// started there is delivered at a later poll). Time-outs are measured on the injected rt::Clock
// and checked at poll. Destroying a client drops its pending requests without calling back; a
// callback must not destroy its own client. Logs never carry query values or bodies.

enum class HttpMethod { Get, Post };

enum class HttpOutcome {
  Complete,         // a 2xx reply; body holds it
  HttpError,        // a reply with another status; status and body hold it
  Timeout,          // no reply within the request's time-out
  NetworkError,     // refused, dropped, unreachable, TLS or certificate failure
  RefusedByPolicy,  // not sent at all (not https, and not plain http to loopback; bad URL)
  Aborted,          // abort() was called before the result was delivered
};

const char* httpOutcomeName(HttpOutcome outcome);

struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  std::string url;
  FormFields fields;  // GET: added to the query; POST: the URL-encoded body
  double timeoutMs = 10000;
  std::size_t maxBodyBytes = 0;  // a longer reply fails as a NetworkError; 0: no cap
};

struct HttpResult {
  HttpOutcome outcome = HttpOutcome::NetworkError;
  int status = 0;     // the HTTP status when a reply arrived, else 0
  std::string body;   // the reply body (Complete, HttpError)
  std::string error;  // a short description of a failure
  bool ok() const { return outcome == HttpOutcome::Complete; }
};

using HttpRequestId = std::uint64_t;  // 0 is never an id
using HttpCallback = std::function<void(const HttpResult&)>;

class HttpClient {
 public:
  virtual ~HttpClient() = default;

  // Starts a request; its result comes through done at a later poll.
  virtual HttpRequestId send(HttpRequest request, HttpCallback done) = 0;
  // Ends a request not yet delivered: it is delivered as Aborted at the next poll and makes no
  // more traffic. False for an unknown or already delivered id.
  virtual bool abort(HttpRequestId id) = 0;
  // Called by the loop once per turn: advances transfers (waiting up to maxWaitMs of real time for
  // network activity while transfers run), applies time-outs, delivers results.
  virtual void poll(double maxWaitMs) = 0;
  // Requests whose result has not been delivered yet.
  virtual std::size_t pending() const = 0;

  HttpRequestId get(std::string url, double timeoutMs, HttpCallback done);
  HttpRequestId post(std::string url, FormFields fields, double timeoutMs, HttpCallback done);
};

namespace detail {

// Results waiting for delivery, shared by the clients. deliver() hands out the results queued
// before it started; abort() turns a queued result into Aborted.
class HttpResultQueue {
 public:
  void push(HttpRequestId id, HttpResult result, HttpCallback done);
  bool abort(HttpRequestId id);
  void deliver();
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    HttpRequestId id;
    HttpResult result;
    HttpCallback done;
  };
  std::deque<Entry> entries_;
};

HttpResult abortedResult();

}  // namespace detail

}  // namespace rt
