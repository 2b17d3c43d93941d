#pragma once

// One GET request at a time to a full address, with a fresh random "rnd" value per attempt, a
// time-out per attempt and, after a failure, a new attempt after the retry delay, without limit,
// until an attempt completes or the owner aborts. A reply with a status outside 2xx is a failed
// attempt. Log lines show the address without its query (values may be ids).
//
//   api.successHandler = [](const std::string& reply) { ... };  // may dispose of the requester
//   api.setUrl(server.url("api_v1/get_max.php?app_id=191"), true, 10, 5);
//   api.sendRequest();

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "frame/SystemBaseClass.h"
#include "platform/core/timer.h"
#include "platform/net/http_client.h"

class ApiHelper : public SystemBaseClass {
 public:
  // The reply text as received, once per completed attempt.
  using SuccessHandler = std::function<void(const std::string& reply)>;
  // Once per failed attempt that was not aborted: description, HTTP status (-1 when none came), the
  // retries so far. It may abort the request but must not dispose of the requester.
  using ErrorHandler = std::function<void(const std::string& description, int httpStatus, int retryCount)>;

  explicit ApiHelper(std::string name = "API", bool enableDebugLog = false, IFLogger* logger = nullptr);
  ~ApiHelper() override;
  ApiHelper(const ApiHelper&) = delete;
  ApiHelper& operator=(const ApiHelper&) = delete;

  // Stores the address and the attempt settings and clears the retry count; sends nothing.
  void setUrl(std::string url, bool retry = true, int timeoutSec = 10, double retryDelaySec = 10,
              bool addRnd = true);
  // Aborts what runs, clears the retry count and starts an attempt.
  void sendRequest();
  // No handler is called for the attempt, and no retry follows.
  void abortRequest();
  // Aborts, then one new attempt after the retry delay, whether retry is on or off.
  void retryRequest();
  // Aborts and drops the handlers; the object is not used afterwards.
  void dispose();

  SuccessHandler successHandler;
  ErrorHandler errorHandler;

  const std::string& url() const { return url_; }
  // The address of the last attempt, with its "rnd".
  const std::string& requestedUrl() const { return requestedUrl_; }
  int retryCount() const { return retryCount_; }
  int httpStatusCode() const { return httpStatusCode_; }
  bool isFinished() const { return isFinished_; }
  bool isRequestProcessing() const { return isRequestProcessing_; }
  bool retryPending() const { return retryTimer_.pending(); }

 private:
  void request();
  void completed(const rt::HttpResult& result);
  void error(const std::string& description);
  void retryHandler();
  void abort();

  std::string url_;
  std::string requestedUrl_;
  bool enableRetry_ = true;
  bool isEnabledAddRnd_ = true;
  double timeoutMs_ = 10000;
  double retryDelayMs_ = 10000;
  int httpStatusCode_ = -1;
  int retryCount_ = 0;
  bool isFinished_ = true;
  bool isRequestProcessing_ = false;
  rt::HttpRequestId requestId_ = 0;
  std::uint64_t attempt_ = 0;
  rt::Timeout timeoutTimer_;
  rt::Timeout retryTimer_;
  // Callbacks hold it weakly: a handler may dispose of the requester.
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};
