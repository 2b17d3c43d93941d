#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "frame/SystemBaseClass.h"
#include "platform/core/event.h"

class MyOptIn;
class MyAnalytics;
class MyShare;
class MyPushNotifications;
class MyNotifications;
class MyTenjin;
namespace rt {
class Runtime;
}

// The fitted visible area (stage units) and the screen figures it came from.
struct ScreenFit {
  int displayWidth = 640;
  int displayHeight = 1120;
  double originalDisplayWidth = 640;
  double originalDisplayHeight = 1120;
  double screenResolutionX = 640;
  double screenResolutionY = 1120;
  double screenScale = 1;
};

// The app's lifecycle: the screen fit and the outside services at start-up, pause and resume of the
// whole game, the reboot to the title after a long absence, and exit. The ad front and the share
// service pause and resume through deactivate() and activate() with their default argument, which
// marks the app's own pause; the runtime's events pass false. Main holds it (mainShori).
class MainShori : public SystemBaseClass {
 public:
  MainShori();
  ~MainShori() override;

  void init(bool enableDebugLog = false);
  // fromSystem true: the app's own pause (a video ad, the share sheet); the runtime's focus events
  // pass false.
  void activate(bool fromSystem = true);
  void deactivate(bool fromSystem = true);
  void exit() override;
  void reboot(Main* main);

  // The fit for a screen of the given size. The desktop build uses the stage's reported size; a
  // screen reported as empty counts as the design stage.
  static ScreenFit fitScreen(double screenWidth, double screenHeight, bool windows, int stageReportedWidth,
                             int stageReportedHeight, int displayHeightMax);

  std::unique_ptr<MyOptIn> optIn;
  std::unique_ptr<MyAnalytics> analytics;
  std::unique_ptr<MyShare> share;
  std::unique_ptr<MyPushNotifications> pushNotification;
  std::unique_ptr<MyNotifications> notification;
  std::unique_ptr<MyTenjin> tenjin;

  static bool chudanSystemFlg;
  static bool kuroobiFlg;
  static bool USE_FILL_BLACK;
  static double STAGE_WIDTH, STAGE_HEIGHT;
  static double originalDisplayWidth, originalDisplayHeight;
  static double screenScale;
  static double screenResolutionX, screenResolutionY;
  static std::string vNo;

 private:
  bool rebootCheck() const;
  void showInterAd();
  void idfaCompletionCallback(const std::string& idfa);
  static int64_t nowSec();

  rt::Runtime* runtime() const;

  // init ran: this is the running game's lifecycle object, and the statics are its own.
  bool initialised_ = false;
  rt::ScopedConnection onActivate_, onDeactivate_, onExit_;
  rt::ScopedConnection silencer_;
};
