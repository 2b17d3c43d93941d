#pragma once

#include <map>
#include <optional>

#include "platform/net/http_client.h"

namespace rt {

// An HttpClient for tests of its callers: records what is sent and answers only when the test
// says so (respond), delivering at the next poll like the real client. It applies the same URL
// policy, so a refused URL is refused here too. Time-outs are the test's to give as results.
class FakeHttpClient final : public HttpClient {
 public:
  struct Sent {
    HttpRequestId id;
    HttpRequest request;
  };

  HttpRequestId send(HttpRequest request, HttpCallback done) override;
  bool abort(HttpRequestId id) override;
  void poll(double maxWaitMs) override;
  std::size_t pending() const override { return open_.size() + ready_.size(); }

  // Queues the result of an open request for the next poll; false when the id is not open.
  bool respond(HttpRequestId id, HttpResult result);
  // Every accepted request in order (refused ones are not listed).
  const std::vector<Sent>& sent() const { return sent_; }
  // The last accepted request still waiting for respond(), if any.
  std::optional<HttpRequestId> lastOpen() const;
  bool isOpen(HttpRequestId id) const { return open_.count(id) != 0; }

  static HttpResult completeWith(std::string body, int status = 200);
  static HttpResult failWith(HttpOutcome outcome, int status = 0);

 private:
  HttpRequestId nextId_ = 1;
  std::vector<Sent> sent_;
  std::map<HttpRequestId, HttpCallback> open_;
  detail::HttpResultQueue ready_;
};

}  // namespace rt
