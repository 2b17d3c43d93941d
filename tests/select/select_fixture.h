#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/Main.h"
#include "frame/frame_fixture.h"
#include "save/SaveDataManager.h"
#include "screens/PageSkiper.h"
#include "screens/SelectScene.h"
#include "screens/StageBox.h"
#include "platform/app/services.h"
#include "platform/sys/url.h"

namespace selecttest {

// The whole game on the virtual clock, with the fake ad front, taken to the select screen; the
// progress is made through the progress model's own operations, as the play scene makes it.
// The fake front with a rewarded video the test ends.
class VideoAdManager : public frametest::FakeAdManager {
 public:
  bool readyRewarded = false;
  std::vector<std::string> rewardedTags;
  bool isReadyRewardedAd() override { return readyRewarded; }
  void playRewardedAd(const std::string& eventName, VideoCallback callback) override {
    rewardedTags.push_back(eventName);
    pendingVideo = std::move(callback);
  }
};

class SelectTest : public frametest::MainTest {
 protected:
  // Main with the rewarded-video fake.
  // A fresh game in its own data folder below the test's.
  Main& restart(const std::string& folder) {
    main.reset();
    MainOptions options;
    options.dataDir = (dir.path() / folder).string();
    start(std::move(options));
    settle("TitleScene");
    return *main;
  }
  Main& startWithVideo(const std::string& folder = "") {
    main.reset();
    MainOptions options;
    if (!folder.empty()) options.dataDir = (dir.path() / folder).string();
    options.makeAdManager = [this] {
      auto ad = std::make_unique<VideoAdManager>();
      video_ = ad.get();
      ad_ = ad.get();
      return std::unique_ptr<AdManager>(std::move(ad));
    };
    start(std::move(options));
    settle("TitleScene");
    return *main;
  }
  VideoAdManager& video() { return *video_; }
  VideoAdManager* video_ = nullptr;

  SaveDataManager& progress() { return *main->saveDataManager; }
  // Stages 1 to n selected, solved and left by the next-stage button in turn.
  void playThrough(int n) {
    for (int s = 1; s <= n; ++s) {
      progress().setStageSelectNo(s);
      progress().changedStageStatClear(s);
      progress().changedNextStage(s);
    }
  }
  // A stage selected and solved, left clear pending.
  void solve(int stage) {
    progress().setStageSelectNo(stage);
    progress().changedStageStatClear(stage);
  }
  // Main started, then the select screen settled (curtain gone); the panels still slide in.
  void enterSelect() {
    if (!main) start();
    ASSERT_TRUE(settle("TitleScene"));
    sc().toScene("SelectScene");
    ASSERT_TRUE(settle("SelectScene"));
  }
  std::shared_ptr<SelectScene> select() {
    return std::dynamic_pointer_cast<SelectScene>(main->getChildByName("SelectScene"));
  }
  // Frames until no panel moves or plays an effect; false after max.
  bool idle(int max = 200) {
    for (int i = 0; i < max; ++i) {
      if (allIdle()) return true;
      frames(1);
    }
    return allIdle();
  }
  bool allIdle() {
    auto s = select();
    if (!s) return false;
    for (int i = 1; i <= 4; ++i)
      if (s->stageBox(i)->animStat() != StageBox::ANIM_STOP || s->stageBox(i)->getMoverPlaying()) return false;
    return true;
  }
  rt::DisplayObjectPtr find(const std::string& path) {
    rt::DisplayObjectPtr at = main;
    size_t from = 0;
    while (at && from <= path.size()) {
      const size_t to = path.find('/', from);
      auto c = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(at);
      at = c ? c->getChildByName(path.substr(from, to == std::string::npos ? std::string::npos : to - from)) : nullptr;
      if (to == std::string::npos) break;
      from = to + 1;
    }
    return at;
  }
  // A tap at the stage-space centre of the object at the path (child names below Main).
  void tapPath(const std::string& path) {
    auto obj = find(path);
    ASSERT_TRUE(obj) << path;
    rt::Rect r = obj->getBounds(nullptr);
    press(r.x + r.width / 2, r.y + r.height / 2);
    release(r.x + r.width / 2, r.y + r.height / 2);
  }
};

}  // namespace selecttest
