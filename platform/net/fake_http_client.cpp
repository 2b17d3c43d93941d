/*
 * Stands in for the network by holding accepted requests in open_ until respond() or abort() gives
 * them a result. That result moves to ready_, and poll() runs the callback, so callers see the
 * same order of events as with a real transfer.
 */
#include "platform/net/fake_http_client.h"

#include "platform/net/http_policy.h"

namespace rt {

HttpRequestId FakeHttpClient::send(HttpRequest request, HttpCallback done) {
  const HttpRequestId id = nextId_++;
  const auto verdict = checkHttpPolicy(request.url);
  // A refused request uses up an id and gets its result at the next poll, but appears in neither
  // sent_ nor open_.
  if (!verdict.allowed) {
    HttpResult r;
    r.outcome = HttpOutcome::RefusedByPolicy;
    r.error = verdict.reason;
    ready_.push(id, std::move(r), std::move(done));
    return id;
  }
  sent_.push_back(Sent{id, std::move(request)});
  open_.emplace(id, std::move(done));
  return id;
}

bool FakeHttpClient::respond(HttpRequestId id, HttpResult result) {
  auto it = open_.find(id);
  if (it == open_.end()) return false;
  // The callback is moved out before erase() invalidates the iterator.
  ready_.push(id, std::move(result), std::move(it->second));
  open_.erase(it);
  return true;
}

bool FakeHttpClient::abort(HttpRequestId id) {
  if (respond(id, detail::abortedResult())) return true;
  return ready_.abort(id);
}

void FakeHttpClient::poll(double) { ready_.deliver(); }

std::optional<HttpRequestId> FakeHttpClient::lastOpen() const {
  // sent_ keeps answered requests, so open_ decides: with 1, 2 and 3 sent and 3 answered, the
  // result is 2.
  for (auto it = sent_.rbegin(); it != sent_.rend(); ++it) {
    if (open_.count(it->id) != 0) return it->id;
  }
  return std::nullopt;
}

HttpResult FakeHttpClient::completeWith(std::string body, int status) {
  HttpResult r;
  r.outcome = (status >= 200 && status < 300) ? HttpOutcome::Complete : HttpOutcome::HttpError;
  r.status = status;
  r.body = std::move(body);
  return r;
}

HttpResult FakeHttpClient::failWith(HttpOutcome outcome, int status) {
  HttpResult r;
  r.outcome = outcome;
  r.status = status;
  r.error = httpOutcomeName(outcome);
  return r;
}

}  // namespace rt
