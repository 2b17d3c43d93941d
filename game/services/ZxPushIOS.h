#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/net/http_client.h"

class RemoteNotifier;

// Registers an iOS device for remote notifications and sends its token to the push server's
// "/APN/regist.php" (HTTPS; the query values percent-encoded; the token never logged). Lives until
// its token has been sent.
class ZxPushIOS {
 public:
  ZxPushIOS(std::string appId, std::string clientId, std::string pushDomain, std::shared_ptr<RemoteNotifier> notifier);
  ~ZxPushIOS();
  ZxPushIOS(const ZxPushIOS&) = delete;
  ZxPushIOS& operator=(const ZxPushIOS&) = delete;

  // Subscribes; a second call within 60 seconds does nothing.
  void _regist();

  const std::string& apn_div() const { return apnDiv_; }
  bool tokenSent() const { return tokenSent_; }

 private:
  void sendToken(const std::string& token);

  std::string appId_, clientId_, pushDomain_;
  std::shared_ptr<RemoteNotifier> notifier_;
  std::string apnDiv_;
  int64_t regDate_ = 0;
  rt::HttpRequestId requestId_ = 0;
  bool tokenSent_ = false;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};
