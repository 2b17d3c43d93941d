/*
 * Handles the app's life outside the scenes: it measures the screen, creates the outside services,
 * and pauses, resumes, restarts or closes the game. init() must run once Main is the current
 * context and its save store exists; it connects the stage events that then drive deactivate(),
 * activate() and exit(). Main's chudanFlg keeps each pause paired with one resume, and the static
 * chudanSystemFlg marks pauses that only a system resume may end. The save time written on pause
 * decides on resume whether the game goes back to the title.
 */
#include "frame/MainShori.h"

#include "frame/Device.h"
#include "frame/Main.h"
#include "frame/SceneController.h"
#include "input/MyClickManager.h"
#include "platform/app/runtime.h"
#include "platform/app/services.h"
#include "platform/core/timer.h"
#include "save/BaseSharedObject.h"
#include "services/AdManager.h"
#include "services/InterAdType.h"
#include "services/MyAnalytics.h"
#include "services/MyOptIn.h"
#include "services/MyPushNotifications.h"
#include "services/MyShare.h"
#include "services/MyTenjin.h"
#include "sound/SoundMaster.h"

bool MainShori::chudanSystemFlg = false;
bool MainShori::kuroobiFlg = false;
bool MainShori::USE_FILL_BLACK = false;
// Static, so these measurements can be read without an instance; they are 0 until init() has run
// with a runtime.
double MainShori::STAGE_WIDTH = 0;
double MainShori::STAGE_HEIGHT = 0;
double MainShori::originalDisplayWidth = 0;
double MainShori::originalDisplayHeight = 0;
double MainShori::screenScale = 0;
double MainShori::screenResolutionX = 0;
double MainShori::screenResolutionY = 0;
std::string MainShori::vNo;

MainShori::MainShori() : SystemBaseClass("MainShori") {}

MainShori::~MainShori() {
  // Statics outlive the object, so they are reset for a next run in the same process. An object
  // whose init() never got through, such as that of a second Main, must not wipe the values of the
  // running one.
  if (!initialised_) return;
  chudanSystemFlg = kuroobiFlg = USE_FILL_BLACK = false;
  STAGE_WIDTH = STAGE_HEIGHT = originalDisplayWidth = originalDisplayHeight = 0;
  screenScale = screenResolutionX = screenResolutionY = 0;
  vNo.clear();
}

int64_t MainShori::nowSec() { return rt::wallMs() / 1000; }

// Fits the 640 by 1120 design to the screen by keeping one side and stretching the other. A 1170
// by 2532 screen has ratio 2.16, above 1.75, so the height becomes 1385; a 1536 by 2048 one has
// 1.33, so the width becomes 840. Fractions are cut off.
ScreenFit MainShori::fitScreen(double screenWidth, double screenHeight, bool windows, int stageReportedWidth,
                               int stageReportedHeight, int displayHeightMax) {
  constexpr int kWidth = Main::stageWidth, kHeight = Main::stageHeight;
  ScreenFit f;
  double w = windows ? stageReportedWidth : screenWidth;
  double h = windows ? stageReportedHeight : screenHeight;
  // Written as a negation so that NaN falls back to the design size as well as zero and negative
  // sizes, which also keeps the divisions below valid.
  if (!(w > 0 && h > 0)) {
    w = kWidth;
    h = kHeight;
  }
  f.screenResolutionX = w;
  f.screenResolutionY = h;
  const double designRatio = static_cast<double>(kHeight) / kWidth;
  const double ratio = h / w;
  f.displayWidth = kWidth;
  f.displayHeight = kHeight;
  if (ratio < designRatio)
    f.displayWidth = static_cast<int>(kHeight * (w / h));
  else if (ratio > designRatio)
    f.displayHeight = static_cast<int>(kWidth * (h / w));
  f.originalDisplayWidth = f.displayWidth;
  f.originalDisplayHeight = f.displayHeight;
  // Windows keeps the design width and takes the height from the stage; the original sizes just
  // stored keep the result from before this.
  if (windows) {
    f.displayHeight = stageReportedHeight > 0 ? stageReportedHeight : kHeight;
    f.displayWidth = kWidth;
  }
  if (f.displayHeight > displayHeightMax) f.displayHeight = displayHeightMax;
  // Uses the shorter display side: 1170 / 640 gives about 1.83 in the tall example. The height has
  // already been capped, which matters when it is the shorter one.
  f.screenScale = f.displayWidth > f.displayHeight ? h / f.displayHeight : w / f.displayWidth;
  return f;
}

rt::Runtime* MainShori::runtime() const { return main ? main->runtime : nullptr; }

void MainShori::init(bool enableDebugLog) {
  main = Main::getInstance();
  isEnabledDebugLog = enableDebugLog;
  auto* runtime = this->runtime();
  // Without a runtime there is no stage to listen to, so no service is created and initialised_
  // stays false.
  if (!main || !runtime) return;
  initialised_ = true;
  rt::Stage& stage = runtime->stage();
  stage.color = 0x000000;

  if (getFromDB("install", 0).toInt() == 0) setForDB("event_user_kubun", 1, true);

  vNo = runtime->services().device.appVersion;

  // The STAGE_ sizes are read between the two mode changes, so they are those reported under
  // NoScale.
  stage.scaleMode = rt::StageScaleMode::NoScale;
  STAGE_WIDTH = stage.stageWidth();
  STAGE_HEIGHT = stage.stageHeight();
  main->fps = static_cast<int>(runtime->frameRate());
  stage.scaleMode = rt::StageScaleMode::ShowAll;

  const rt::DeviceInfo& device = runtime->services().device;
  ScreenFit fit = fitScreen(device.screenWidth, device.screenHeight, Device::isWindows(), stage.stageWidth(),
                            stage.stageHeight(), main->displayHeightMax);
  main->displayWidth = fit.displayWidth;
  main->displayHeight = fit.displayHeight;
  originalDisplayWidth = fit.originalDisplayWidth;
  originalDisplayHeight = fit.originalDisplayHeight;
  screenResolutionX = fit.screenResolutionX;
  screenResolutionY = fit.screenResolutionY;
  screenScale = fit.screenScale;

  tenjin = std::make_unique<MyTenjin>();
  tenjin->registerAppForAdNetworkAttribution();
  analytics = std::make_unique<MyAnalytics>();
  // Created after tenjin, which the callback passes the identifier to.
  optIn = std::make_unique<MyOptIn>([this](const std::string& id) { idfaCompletionCallback(id); });
  share = std::make_unique<MyShare>();
  pushNotification = std::make_unique<MyPushNotifications>();
  pushNotification->initialize();
  notification = std::make_unique<MyNotifications>();

  onActivate_ = stage.addEventListener(rt::EventType::ACTIVATE, [this](rt::Event&) { activate(false); });
  onDeactivate_ = stage.addEventListener(rt::EventType::DEACTIVATE, [this](rt::Event&) { deactivate(false); });
  onExit_ = stage.addEventListener(rt::EventType::EXITING, [this](rt::Event&) { exit(); });
}

void MainShori::deactivate(bool fromSystem) {
  SystemBaseClass::onDeactivate();
  // Set before the early return, so a system pause that arrives while the game is already paused
  // is still recorded.
  if (fromSystem) chudanSystemFlg = true;
  // A second pause must not get further: it would store the frame rate of 0 set below as the one
  // to return to.
  if (!main || main->chudanFlg == 1) return;
  main->chudanFlg = 1;
  if (main->so) {
    // rebootCheck() reads this time on resume. It is flushed at once, since the app may be ended
    // while suspended.
    main->so->data["lastAppData"] = SaveValue(static_cast<double>(nowSec()));
    main->so->flush();
  }
  if (main->myClickManager) main->myClickManager->moveTimerStopAll();
  if (main->sceneController) main->sceneController->_chudan();
  if (main->soundMaster) {
    main->soundMaster->chudanBGM();
    main->soundMaster->chudanSEAll();
  }
  if (main->adManager) main->adManager->hideAllAds();
  if (analytics) analytics->onDeactivate();
  if (tenjin) tenjin->onDeactivate();
  main->deactivateCallback();

  auto* runtime = this->runtime();
  auto silence = [runtime] {
    if (runtime && runtime->services().mixer) runtime->services().mixer->stopAll();
  };
  silence();
  silencer_.disconnect();
  // Repeats the silencing on any frame that still runs, so a sound started during the pause is
  // stopped too; activate() disconnects it.
  silencer_ = main->addEventListener(rt::EventType::ENTER_FRAME, [silence](rt::Event&) { silence(); });
  if (runtime) {
    main->fps = static_cast<int>(runtime->frameRate());
    runtime->setFrameRate(0);
  }
}

void MainShori::activate(bool fromSystem) {
  SystemBaseClass::onActivate();
  // An ordinary activate event does not end a system pause; that takes a call with fromSystem
  // true.
  if (chudanSystemFlg && !fromSystem) return;
  if (!main || main->chudanFlg == 0) return;
  main->chudanFlg = 0;
  silencer_.disconnect();
  if (auto* runtime = this->runtime()) runtime->setFrameRate(main->fps);
  main->activateCallback();
  if (pushNotification) pushNotification->checkAuthStatusUpdate();
  if (notification) notification->cancelReservedNotifications();
  if (analytics) analytics->onActivate();
  if (tenjin) tenjin->onActivate();
  if (main->soundMaster) {
    main->soundMaster->rePlayBGM();
    main->soundMaster->rePlaySEAll();
  }
  if (main->adManager) {
    main->adManager->onActivate();
    main->adManager->unHideAllAds();
  }
  if (main->sceneController) main->sceneController->_active();
  // Checked after everything has been resumed, so reboot() works on running managers and stops the
  // music again.
  if (rebootCheck()) {
    reboot(main);
    return;
  }
  showInterAd();
  // Cleared last, because rebootCheck() and showInterAd() read it: a return from a system pause
  // neither reboots nor shows an ad.
  if (fromSystem) chudanSystemFlg = false;
}

// With 15 minutes the limit is 900 seconds: a pause of 899 resumes the scene, one of 900 reboots.
// No stored time means no reboot, and neither does a clock that was set back, as the difference is
// then negative.
bool MainShori::rebootCheck() const {
  if (chudanSystemFlg) return false;
  const int64_t last = static_cast<int64_t>(getFromDB("lastAppData", 0).toNumber());
  if (last <= 0) return false;
  const int64_t rebootSec = static_cast<int64_t>(main ? main->rebootMinutes : 15) * 60;
  return nowSec() - last >= rebootSec;
}

// Goes back to the title within the same run; the managers are kept, not rebuilt. Ads and sound
// are stopped first so that none carry over into the title scene.
void MainShori::reboot(Main* m) {
  if (!m) return;
  m->rebootCallback();
  chudanSystemFlg = false;
  if (m->adManager) {
    m->adManager->closeAllAdsAndJisha();
    m->adManager->reset();
  }
  if (m->soundMaster) {
    m->soundMaster->stopBGM();
    m->soundMaster->stopSEAll();
  }
  if (m->sceneController) m->sceneController->toScene(m->titleSceneClass);
}

// Shows the resume interstitial only if every condition allows it: consent finished, the switch on
// (Main's start-up sets it off), an ad ready, and neither the full-screen house ad nor the loading
// display in the way.
void MainShori::showInterAd() {
  if (chudanSystemFlg) return;
  if (!optIn || !optIn->optInCompleted()) return;
  if (!main || !main->adManager) return;
  AdManager& ad = *main->adManager;
  if (!ad.getChudanFukkiOn()) return;
  if (!ad.isReadyInterAdRectan()) return;
  if (ad._is_disp_jishaZengamen()) return;
  if (main->sceneController && main->sceneController->loading->isShown()) return;
  ad._start_interAdMC(std::string(InterAdType::CHUDAN));
}

void MainShori::idfaCompletionCallback(const std::string& idfa) {
  if (tenjin) tenjin->setIDFA(idfa);
  if (main && main->adManager) main->adManager->setIDFA(idfa);
}

// Saves before asking the runtime to quit. Without a runtime the clean-up still runs, but nothing
// is asked to quit.
void MainShori::exit() {
  rt::Runtime* runtime = this->runtime();
  if (notification) notification->dispose();
  if (main) {
    main->exitCallback();
    // What the app wrote since the last flush would be lost with the window.
    if (main->so) main->so->flush();
  }
  SystemBaseClass::exit();
  if (runtime) runtime->requestQuit(0);
}
