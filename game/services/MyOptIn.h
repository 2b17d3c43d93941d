#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "frame/SystemBaseClass.h"
#include "platform/core/timer.h"
#include "services/ServicePlatform.h"

class ZxPushIOS;

// The opt-in, once per run until it completes: the identifier step (on iOS the tracking prompt
// first while undecided; on the desktop "Dummy_IDFA" one second after the call; "" on an error),
// whose identifier goes to the callback, then the push step (the push wrapper is switched off and
// answers at once; the first run of an iOS install also registers for remote notifications and
// sets "pushFlg"). No log line carries the identifier.
class MyOptIn : public SystemBaseClass {
 public:
  using IdCallback = std::function<void(const std::string& advertisingId)>;
  static constexpr const char* DUMMY_ID = "Dummy_IDFA";

  // Where the push registration sends its token; from Main when not given.
  struct PushSettings {
    std::string appId, clientId, domain;
  };

  explicit MyOptIn(IdCallback idfaCallback, bool enableDebugLog = false, IFLogger* logger = nullptr,
                   std::optional<PushSettings> push = std::nullopt, BaseSharedObject* so = nullptr);
  ~MyOptIn() override;

  void call(std::function<void()> completion = nullptr);
  bool optInCompleted() const { return idfaCompletion_ && pushCompletion_; }
  // Called and not complete yet.
  bool running() const { return running_; }
  const std::optional<std::string>& idfa() const { return idfa_; }
  // The iOS push registration, kept until its token has been sent.
  const ZxPushIOS* pushRegistration() const { return pushIOS_.get(); }

  void optInPushNotification();

 private:
  void getIdfa();
  void idfaComplete(const std::string& id, bool limited);
  void idfaEnd();
  void completionTest();
  void logStatus(TrackingStatus status);

  IdCallback idfaCallback_;
  std::function<void()> completion_;
  std::shared_ptr<TrackingService> tracking_;
  PushSettings push_;
  std::optional<std::string> idfa_;
  bool idfaCompletion_ = false;
  bool pushCompletion_ = false;
  bool completedOnce_ = false;
  bool running_ = false;
  rt::Timeout dummy_;
  std::unique_ptr<ZxPushIOS> pushIOS_;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};
