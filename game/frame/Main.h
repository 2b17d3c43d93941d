#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "context/GameContext.h"
#include "frame/IFScene.h"
#include "platform/display/movie_clip.h"

namespace rt {
class TextField;
}  // namespace rt
class ObiMC;

// Where the entry object finds its runtime, folders and settings, and what tests may stand in for.
struct MainOptions {
  rt::Runtime* runtime = nullptr;  // the runtime the game runs on; none: no display, no library
  std::string dataDir;   // the storage directory (save database, backup, transfer file)
  std::string assetDir;  // the install folder: the asset library and textfile/
  std::string domain;    // the app server's host; empty: the production host
  // Makes the ad front in place of the one of this build (tests).
  std::function<std::unique_ptr<AdManager>()> makeAdManager;
  // Told the name of each start-up step once it is done (tests).
  std::function<void(std::string_view step)> onStep;
};

// The app's document object and root of everything shown; one per run (getInstance). It is the
// game's context: it holds every manager for the whole run (the fields of GameContext) and the
// shared settings and state, and builds the managers in a fixed start-up order that ends with the
// change to the title scene. It also decides whether a scene change may show an interstitial,
// handles the back key and keeps the band overlay above the scenes.
class Main : public rt::MovieClip, public GameContext {
 public:
  static constexpr std::string_view PRODUCTION_DOMAIN = "app.mirte-do.jp";
  static constexpr std::string_view PUSH_DOMAIN = "push.mirte-do.jp";
  static constexpr std::string_view WEB_SITE = "https://www.mirte-do.jp/";
  static constexpr int stageHeight = 1120;
  static constexpr int stageWidth = 640;
  static constexpr int64_t INTER_AD_MIN_SEC = 120;

  // Makes the entry object under the stage and runs its start-up. A second one starts nothing.
  static std::shared_ptr<Main> create(MainOptions options);
  // The one entry object; null until the first one's start-up begins.
  static Main* getInstance() { return dynamic_cast<Main*>(GameContext::current()); }

  Main();
  ~Main() override;

  int appID = 191;
  std::string appName = "ミルテ堂";
  std::string appPrefix = "mirte";
  std::string domain;
  std::string push_client_id = "1";
  std::string push_domain;
  std::string webSite{WEB_SITE};  // the maker's web site (the privacy page)
  unsigned rebootMinutes = 15;
  std::shared_ptr<ObiMC> obiMC;
  int afterView = 0;
  int64_t lastCMTime = 0;
  std::string scheme = "zt-" + appPrefix;
  std::string push_app_id = scheme;
  SceneClass titleSceneClass = "TitleScene";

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

 private:
  void startUp(MainOptions options);
  void step(std::string_view name);
  bool checkFiles();
  void showFileFault(const std::vector<std::string>& faults);

  MainOptions options_;
  rt::ScopedConnection keyListener_;
  bool dataReady_ = false;
  std::string startFault_;
};
