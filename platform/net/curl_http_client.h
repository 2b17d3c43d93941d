#pragma once

#include <map>
#include <memory>
#include <thread>

#include "platform/core/clock.h"
#include "platform/net/http_client.h"

namespace rt {

class CurlLibrary;

// The HTTP client of the game on libcurl's multi interface: one multi handle, one easy handle per
// request, no threads. HTTPS verifies peer and host; plain http:// goes only to loopback hosts
// (and then never through a proxy); redirects are not followed. Besides the clock time-out each
// transfer carries a real-time cap of its time-out plus kRealTimeSlackMs (at most a day), a safety
// net for a stalled clock; reaching it also gives Timeout. The clock must outlive the client.
// libcurl is not linked: a client made without a library of its own starts opening the shared one
// on a thread of its own (which does nothing else and is joined at the first request or at the
// latest by the destructor), so the loading overlaps the rest of start-up. Where it cannot be
// opened, every request fails as a NetworkError whose error says why.
class CurlHttpClient final : public HttpClient {
 public:
  static constexpr double kRealTimeSlackMs = 60000;

  // `curl` (which must outlive the client): nullptr for CurlLibrary::shared(), opened in the background.
  explicit CurlHttpClient(const Clock& clock, const CurlLibrary* curl = nullptr);
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  HttpRequestId send(HttpRequest request, HttpCallback done) override;
  bool abort(HttpRequestId id) override;
  void poll(double maxWaitMs) override;
  std::size_t pending() const override;

 private:
  struct Transfer;

  const CurlLibrary& curl();
  void refuse(HttpRequestId id, const std::string& what, std::string reason, HttpCallback done);
  bool collectFinished();
  void expireTimedOut();
  void finish(HttpRequestId id, HttpResult result);

  const Clock& clock_;
  const CurlLibrary* curl_;  // set at the first request
  std::thread opening_;      // opens CurlLibrary::shared() while curl_ is not set
  void* multi_ = nullptr;    // CURLM*
  HttpRequestId nextId_ = 1;
  std::map<HttpRequestId, std::unique_ptr<Transfer>> running_;
  detail::HttpResultQueue ready_;
  bool polling_ = false;
};

}  // namespace rt
