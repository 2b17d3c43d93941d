#pragma once

#include <map>
#include <memory>

#include "platform/core/clock.h"
#include "platform/net/http_client.h"

namespace rt {

// The HTTP client of the game on libcurl's multi interface: one multi handle, one easy handle per
// request, no threads. HTTPS verifies peer and host; plain http:// goes only to loopback hosts
// (and then never through a proxy); redirects are not followed. Besides the clock time-out each
// transfer carries a real-time cap of its time-out plus kRealTimeSlackMs (at most a day), a safety
// net for a stalled clock; reaching it also gives Timeout. The clock must outlive the client.
class CurlHttpClient final : public HttpClient {
 public:
  static constexpr double kRealTimeSlackMs = 60000;

  explicit CurlHttpClient(const Clock& clock);
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  HttpRequestId send(HttpRequest request, HttpCallback done) override;
  bool abort(HttpRequestId id) override;
  void poll(double maxWaitMs) override;
  std::size_t pending() const override;

 private:
  struct Transfer;

  void refuse(HttpRequestId id, const std::string& what, std::string reason, HttpCallback done);
  bool collectFinished();
  void expireTimedOut();
  void finish(HttpRequestId id, HttpResult result);

  const Clock& clock_;
  void* multi_ = nullptr;  // CURLM*
  HttpRequestId nextId_ = 1;
  std::map<HttpRequestId, std::unique_ptr<Transfer>> running_;
  detail::HttpResultQueue ready_;
  bool polling_ = false;
};

}  // namespace rt
