#pragma once

#include <functional>
#include <string>

#include "frame/SystemBaseClass.h"
#include "platform/core/timer.h"

// The opt-in: the advertising id (tracking authorisation first on iOS), then the push step, which
// is switched off in this app. On the desktop the id is a dummy, one second after the call. Runs
// once per run: calls after it has completed do nothing, and so does a call while it runs.
class MyOptIn : public SystemBaseClass {
 public:
  using IdCallback = std::function<void(const std::string& advertisingId)>;
  static constexpr const char* DUMMY_ID = "00000000-0000-0000-0000-000000000000";

  explicit MyOptIn(IdCallback idfaCallback);
  ~MyOptIn() override;

  void call(std::function<void()> completion = nullptr);
  bool optInCompleted() const { return idDone_ && pushDone_; }
  bool running() const { return running_; }

 private:
  void idReady(const std::string& id);

  IdCallback idfaCallback_;
  std::function<void()> completion_;
  rt::Timeout wait_;
  bool running_ = false;
  bool idDone_ = false;
  bool pushDone_ = false;
};
