#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/Main.h"
#include "frame/SceneController.h"
#include "platform/app/runtime.h"
#include "save/MySqlLite.h"
#include "save/SaveDataManager.h"
#include "services/AdManager.h"
#include "support/runtime_fixture.h"
#include "support/temp_dir.h"

namespace frametest {

namespace fs = std::filesystem;

using testsupport::TempDir;

inline std::string assetDir() { return std::string(MIRTE_SOURCE_DIR) + "/assets"; }

// An ad front whose stock the test sets: ready videos and rectangles, and a video that ends when
// the test says so.
class FakeAdManager : public AdManager {
 public:
  bool readyVideo = false;
  bool readyRect = false;
  bool playing = false;
  std::string lastVideoTag;
  std::vector<std::string> events;
  VideoCallback pendingVideo;

  bool isReadyInterAdRectan() const override { return readyRect; }
  bool isReadyInterstitial() override { return readyVideo; }
  bool isPlayingInterstitial() const override { return playing; }
  void playInterstitial(const std::string& tag, VideoCallback cb, const std::string& kind) override {
    events.push_back("play:" + tag + ":" + kind);
    lastVideoTag = tag;
    playing = true;
    pendingVideo = std::move(cb);
  }
  // Ends the playing video with the result.
  void endVideo(const std::string& result) {
    playing = false;
    auto cb = std::move(pendingVideo);
    pendingVideo = nullptr;
    if (cb) cb(result);
  }
  // A promotion on the screen, as far as the front's questions go.
  void showOwnFullScreenAd() { fakeZengamen = true; }
  void showWall() { fakeWall = true; }
  bool _is_disp_jishaZengamen() const override { return fakeZengamen || AdManager::_is_disp_jishaZengamen(); }
  bool _is_disp_jishaWall() const override { return fakeWall || AdManager::_is_disp_jishaWall(); }
  void _stop_jishaZengamen() override {
    fakeZengamen = false;
    AdManager::_stop_jishaZengamen();
  }
  void _stop_jishaWall() override {
    fakeWall = false;
    AdManager::_stop_jishaWall();
  }
  bool fakeZengamen = false, fakeWall = false;
};

// A headless runtime with the game's asset library and a Main started in a temporary folder.
class MainTest : public testing_support::RuntimeTest {
 protected:
  void SetUp() override {
    makeRuntime(assetDir());
    rt->virtualClock();
  }
  void TearDown() override {
    main.reset();
    rt.reset();
  }

  // Starts Main; options are filled with the temporary folder and the assets unless given.
  Main& start(MainOptions options = {}) {
    if (!options.runtime) options.runtime = rt.get();
    if (options.dataDir.empty()) options.dataDir = dir.path().string();
    if (options.assetDir.empty()) options.assetDir = assetDir();
    // A loopback address where nothing listens: no test reaches the production host.
    if (options.domain.empty()) options.domain = "http://127.0.0.1:1/";
    if (!options.makeAdManager)
      options.makeAdManager = [this] {
        auto ad = std::make_unique<FakeAdManager>();
        ad_ = ad.get();
        return std::unique_ptr<AdManager>(std::move(ad));
      };
    main = Main::create(std::move(options));
    return *main;
  }
  FakeAdManager& ad() { return *ad_; }
  SceneController& sc() { return *main->sceneController; }
  std::string scene() { return main->startedScene(); }
  // Runs frames until the started scene is `name`; false after `max` frames.
  bool until(const std::string& name, int max = 200) {
    for (int i = 0; i < max; ++i) {
      if (scene() == name) return true;
      frames(1);
    }
    return scene() == name;
  }
  // until(), then the frames until the curtain has left the display.
  bool settle(const std::string& name, int max = 200) {
    if (!until(name, max)) return false;
    for (int i = 0; i < 20 && sc().loading->isShown(); ++i) frames(1);
    return !sc().loading->isShown();
  }
  // The first n stages cleared (clear pending), through the progress model's own transitions.
  void setClears(int n) {
    SaveDataManager& progress = *main->saveDataManager;
    for (int stage = 1; stage <= n; ++stage)
      for (int stat : {1, 2, 3, 4}) progress.changedStageStat(stage, stat);
    ASSERT_EQ(progress.stageClearNumMax(), n);
  }
  void tapOn(const std::string& path) {
    auto sceneObj = main->getChildByName(path.substr(0, path.find('/')));
    ASSERT_TRUE(sceneObj) << path;
    auto c = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(sceneObj);
    auto obj = c->getChildByName(path.substr(path.find('/') + 1));
    ASSERT_TRUE(obj) << path;
    rt::Rect r = obj->getBounds(nullptr);
    press(r.x + r.width / 2, r.y + r.height / 2);
    release(r.x + r.width / 2, r.y + r.height / 2);
  }

  TempDir dir;
  std::shared_ptr<Main> main;
  FakeAdManager* ad_ = nullptr;
  testing_support::CapturedLog log;
};

}  // namespace frametest
