#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frame/IFScene.h"
#include "frame/ManagerHooks.h"
#include "platform/display/movie_clip.h"

namespace rt {
class Files;
class TextField;
}  // namespace rt
class BaseSharedObject;
class SceneController;
class AdManager;
class Pro;
class BitmapDataMaster;
class TextManager;
class Tables;
class McInBmpDisposer;
class MainShori;
class MyDB;
class ObiMC;
class MyClickManager;
class ButtonManager;
class SoundMaster;
class SaveDataManager;
class SaveErrorPanelMC;
class SaveTransfer;

// Where the entry object finds its folders and settings, and what tests may stand in for.
struct MainOptions {
  std::string dataDir;   // the storage directory (save database, backup, transfer file)
  std::string assetDir;  // the install folder: the asset library and textfile/
  std::string domain;    // the app server's host; empty: the production host
  // Makes the ad front in place of the one of this build (tests).
  std::function<std::unique_ptr<AdManager>()> makeAdManager;
  // Told the name of each start-up step once it is done (tests).
  std::function<void(std::string_view step)> onStep;
};

// The app's document object and root of everything shown; one per run (getInstance). It holds every
// manager for the whole run, the shared settings and state, and builds the managers in a fixed
// start-up order that ends with the change to the title scene. It also decides whether a scene change
// may show an interstitial, handles the back key and keeps the band overlay above the scenes.
class Main : public rt::MovieClip {
 public:
  static constexpr std::string_view PRODUCTION_DOMAIN = "app.mirte-do.jp";
  static constexpr std::string_view PUSH_DOMAIN = "push.mirte-do.jp";
  static constexpr int stageHeight = 1120;
  static constexpr int stageWidth = 640;
  static constexpr int64_t INTER_AD_MIN_SEC = 120;

  // Makes the entry object under the stage and runs its start-up. A second one starts nothing.
  static std::shared_ptr<Main> create(MainOptions options);
  // The one entry object; null until the first one's start-up begins.
  static Main* getInstance() { return instance_; }

  Main();
  ~Main() override;

  int appID = 191;
  std::string appName = "ミルテ堂";
  std::string appPrefix = "mirte";
  std::string domain;
  std::string push_client_id = "1";
  std::string push_domain;
  BaseSharedObject* so = nullptr;
  int chudanFlg = 0;
  int fps = 24;
  unsigned rebootMinutes = 15;
  int displayHeight = 1120;
  int displayWidth = 640;
  int displayHeightMax = 1270;
  std::unique_ptr<SceneController> sceneController;
  std::unique_ptr<MyClickManager> myClickManager;
  std::unique_ptr<SoundMaster> soundMaster;
  std::unique_ptr<AdManager> adManager;
  std::unique_ptr<Pro> pro;
  std::shared_ptr<BitmapDataMaster> bitmapDataMaster;
  std::unique_ptr<TextManager> textManager;
  std::unique_ptr<SaveDataManager> saveDataManager;
  std::unique_ptr<Tables> dataTable;
  std::unique_ptr<ButtonManager> buttonManager;
  std::shared_ptr<McInBmpDisposer> mcInBmpDisposer;
  std::shared_ptr<ObiMC> obiMC;
  int afterView = 0;
  int64_t lastCMTime = 0;
  std::string scheme = "zt-" + appPrefix;
  std::string push_app_id = scheme;
  SceneClass titleSceneClass = "TitleScene";
  std::unique_ptr<MainShori> mainShori;
  std::unique_ptr<MyDB> myDB;

  ManagerHooks hooks;

  bool interAdCheckCallback(const SceneClass& previous, const SceneClass& next);
  void obiAdd();
  void updateLastInterTime();
  void keyDown(rt::Event& e);

  void appStartCallback();
  void interAdStartCallback(bool isVideoAd, const std::string& kind);
  void interAdEndCallback(bool isVideoAd, const std::string& kind);
  void activateCallback();
  void deactivateCallback();
  void exitCallback();
  void rebootCallback();

  // The started scene's class, "" during a change.
  std::string startedScene() const;
  // False when a data file or a library file could not be loaded: the game holds on a notice
  // instead of the title.
  bool dataReady() const { return dataReady_; }
  // Why the game holds ("" while it does not): each file's fault, one a line.
  const std::string& startFault() const { return startFault_; }
  // The curtain, a still interstitial, an own promotion or a video ad covers the screen.
  bool screenCovered() const;

 private:
  void startUp(MainOptions options);
  void step(std::string_view name);
  bool checkFiles();
  void wireTransferDialog();
  void showFileFault(const std::vector<std::string>& faults);

  static Main* instance_;
  MainOptions options_;
  std::unique_ptr<rt::Files> files_;
  // The save store's blocking error panel; it outlives the store, which forgets it at the end.
  std::unique_ptr<SaveErrorPanelMC> saveErrorPanel_;
  // The client of the save transfer, behind the transfer dialog.
  std::unique_ptr<SaveTransfer> saveTransfer_;
  rt::ScopedConnection keyListener_;
  bool dataReady_ = false;
  std::string startFault_;
};
