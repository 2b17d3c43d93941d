/*
 * Runs the opt-in as a chain of two steps, the identifier and then the push registration, and
 * calls the completion when both have ended. On iOS an undecided tracking status brings the system
 * prompt first. A real identifier, the desktop dummy and an error all meet in idfaEnd(), which
 * hands the result to the callback and starts the push step. Each step sets its own flag and then
 * runs completionTest(), so the last one to finish triggers the completion.
 */
#include "services/MyOptIn.h"

#include "context/GameContext.h"
#include "frame/Device.h"
#include "frame/Main.h"
#include "frame/MainShori.h"
#include "services/MyPushNotifications.h"
#include "services/ZxPushIOS.h"

MyOptIn::MyOptIn(IdCallback idfaCallback, bool enableDebugLog, IFLogger* logger, std::optional<PushSettings> push,
                 BaseSharedObject* so)
    : SystemBaseClass("MyOptIn", enableDebugLog, logger),
      idfaCallback_(std::move(idfaCallback)),
      tracking_(ServicePlatform::current().tracking) {
  if (so) useStore(so);
  // Settings passed in win over those of Main; with neither, the three texts stay empty.
  if (push) {
    push_ = *push;
  } else if (main) {
    push_ = {main->push_app_id, main->push_client_id, main->push_domain};
  }
  logInfo("Ver. Extension: " + (tracking_ ? tracking_->version() : std::string("none")));
  isSupportedPlatform = (tracking_ && tracking_->isSupported()) || Device::isWindows();
  if (!isSupportedPlatform) logInfo("この端末はサポートされていません。");
  if (tracking_) logStatus(tracking_->status());
}

MyOptIn::~MyOptIn() { dummy_.cancel(); }

void MyOptIn::logStatus(TrackingStatus status) {
  switch (status) {
    case TrackingStatus::NotDetermined: logDebug("まだ認証要求をしていないので要求ダイアログを表示。"); break;
    case TrackingStatus::Authorised:
      logDebug("IDFA の使用が許可された、またはユーザー認証を必要としないプラットフォーム。");
      break;
    case TrackingStatus::Denied: logDebug("IDFA の使用が拒否された。"); break;
    case TrackingStatus::Restricted: logDebug("IDFA へのアクセスが制限されている。"); break;
  }
}

void MyOptIn::call(std::function<void()> completion) {
  // Once both steps have ended, a further call returns here and its completion is not run.
  if (optInCompleted()) return;
  logInfo("call() @ オプトイン実行");
  running_ = true;
  completion_ = std::move(completion);
  // The lambdas hold only a weak reference to life_, which expires with this object, so an answer
  // that comes after destruction is dropped before it touches a member.
  std::weak_ptr<int> alive = life_;
  if (Device::isIos() && tracking_ && tracking_->status() == TrackingStatus::NotDetermined) {
    tracking_->requestAuthorisation([this, alive](TrackingStatus status) {
      if (!alive.lock()) return;
      logDebug("IDFAAuthorisationChangedHandler() @ status:" + std::to_string(static_cast<int>(status)));
      logStatus(status);
      // Any answer leads on, a refusal too: the status is only logged here.
      getIdfa();
    });
    return;
  }
  getIdfa();
}

void MyOptIn::getIdfa() {
  std::weak_ptr<int> alive = life_;
  if (Device::isWindows()) {
    dummy_.cancel();
    // The one-second timer keeps the desktop's answer outside call(), as with a real service.
    // Cancelling first means that a repeated call restarts the wait.
    dummy_ = rt::setTimeout(1000, [this, alive] {
      if (!alive.lock()) return;
      logDebug("dummyGetIDFA() @ IDFA 取得ダミー処理実行");
      idfaComplete(DUMMY_ID, false);
    });
    return;
  }
  // Shared by a missing service and a service error. The identifier becomes "" and the push step
  // still follows, so an error does not hold up the completion.
  auto failed = [this, alive] {
    if (!alive.lock()) return;
    logError("IDFAErrorHandler() @ IDFA 取得エラー");
    idfa_ = "";
    idfaEnd();
  };
  if (!tracking_) {
    failed();
    return;
  }
  tracking_->getIdentifier(
      [this, alive](const std::string& id, bool limited) {
        if (alive.lock()) idfaComplete(id, limited);
      },
      failed);
}

void MyOptIn::idfaComplete(const std::string& id, bool limited) {
  idfa_ = id;
  logInfo("IDFACompleteHandler() @ IDFA 取得");
  logDebug(std::string("ユーザーが限定的な広告トラッキングを行っているかどうか: ") + (limited ? "true" : "false"));
  idfaEnd();
}

void MyOptIn::idfaEnd() {
  // A second identifier answer stops here, so the callback and the push step are not started twice
  // from this path.
  if (idfaCompletion_) return;
  logInfo("IDFA_COMPLETE @ IDFA 処理完了");
  idfaCompletion_ = true;
  completionTest();
  if (idfaCallback_) idfaCallback_(idfa_.value_or(""));
  optInPushNotification();
}

void MyOptIn::optInPushNotification() {
  logInfo("optInPushNotification()");
  auto answered = [this](bool success) {
    logInfo(std::string("PUSH_COMPLETE @ プッシュ通知処理完了 => success: ") + (success ? "true" : "false"));
    pushCompletion_ = true;
    completionTest();
  };
  // The wrapper answers inside register_(), so with the identifier step done the completion
  // already runs here, ahead of the iOS registration below.
  MainShori* shori = GameContext::currentMainShori();
  if (shori && shori->pushNotification)
    shori->pushNotification->register_(answered);
  else
    answered(false);
  if (!Device::isIos()) {
    pushCompletion_ = true;
    return;
  }
  // A stored 1 means that an earlier run has already registered this install.
  if (getFromDB("pushFlg", 0).toInt() == 1) return;
  pushIOS_ = std::make_unique<ZxPushIOS>(push_.appId, push_.clientId, push_.domain,
                                         ServicePlatform::current().remoteNotifier);
  pushIOS_->_regist();
  setForDB("pushFlg", 1, true);
  logDebug("pushDisplay() @ プッシュ通知ダイアログを表示した。");
}

void MyOptIn::completionTest() {
  if (!optInCompleted() || completedOnce_) return;
  completedOnce_ = true;
  running_ = false;
  logInfo("ALL_COMPLETE @ オプトイン処理完了");
  // The completion is moved out before it runs, and the member is then emptied explicitly because
  // a moved-from std::function has no specified content.
  if (auto done = std::move(completion_)) {
    completion_ = nullptr;
    done();
  }
}
