#include "services/MyOptIn.h"

#include "frame/Device.h"

MyOptIn::MyOptIn(IdCallback idfaCallback) : SystemBaseClass("MyOptIn"), idfaCallback_(std::move(idfaCallback)) {}

MyOptIn::~MyOptIn() { wait_.cancel(); }

void MyOptIn::call(std::function<void()> completion) {
  if (optInCompleted() || running_) return;
  running_ = true;
  completion_ = std::move(completion);
  if (Device::isWindows()) {
    wait_ = rt::setTimeout(1000, [this] { idReady(DUMMY_ID); });
  } else {
    // No tracking service on this platform: the id is not available.
    idReady("");
  }
}

void MyOptIn::idReady(const std::string& id) {
  idDone_ = true;
  if (idfaCallback_) idfaCallback_(id);
  // The push step: push registration is switched off in this app.
  pushDone_ = true;
  running_ = false;
  logDebug("call() @ オプトイン完了");
  if (auto done = std::move(completion_)) {
    completion_ = nullptr;
    done();
  }
}
