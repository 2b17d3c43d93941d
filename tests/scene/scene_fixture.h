#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/MainShori.h"
#include "frame/frame_fixture.h"
#include "input/MyClickManager.h"
#include "platform/text/markup.h"
#include "save/Pro.h"
#include "save/SaveDataManager.h"
#include "save/Tables.h"
#include "screens/ConversationWindow.h"
#include "screens/GameScene.h"
#include "screens/ItemMC.h"
#include "screens/ItemWaku.h"
#include "screens/pop/MenuPop.h"
#include "sound/MySound.h"
#include "sound/MySoundManager.h"
#include "sound/SoundMaster.h"
#include "stage/StageBase.h"

namespace scenetest {

// The block a FixtureScene plays in place of the stage's own, and what it holds.
struct Block {
  std::vector<ScenarioRow> rows;
  bool cm = false;
  bool after = false;
};
Block& fixtureBlock();

// A block as the scenario file gives it: the header row and the tag row, the rows, the end row.
inline std::vector<ScenarioRow> block(std::vector<ScenarioRow> rows) {
  std::vector<ScenarioRow> out{{"タグ", "名前", "本文"}, {"TUTORIAL", "+", "+"}};
  out.insert(out.end(), rows.begin(), rows.end());
  out.push_back({"+", "+", "+"});
  return out;
}
// One logged line of the notebook's markup, read back as plain text: the speaker and the line (the
// after-story separator has no speaker).
struct LogEntry {
  std::string name;
  std::string text;
};
inline std::vector<LogEntry> logEntries(const std::string& markup) {
  std::string plain;
  for (const rt::TextRun& run : rt::parseMarkup(markup, rt::CharFormat{}).runs) plain += run.text;
  std::vector<LogEntry> out;
  std::string::size_type at = 0;
  while (at < plain.size()) {
    auto end = plain.find("\n\n", at);
    if (end == std::string::npos) end = plain.size();
    std::string entry = plain.substr(at, end - at);
    at = end + 2;
    LogEntry e;
    if (entry.rfind("【", 0) == 0) {
      const auto close = entry.find("】");
      e.name = entry.substr(std::string("【").size(), close - std::string("【").size());
      e.text = entry.substr(close + std::string("】\n").size());
    } else {
      e.text = entry;
    }
    out.push_back(e);
  }
  return out;
}

// The file row of the n-th row given to block() (from 0).
constexpr int row(int n) { return n + 2; }

// The stage-play scene on a fixture block (registered as "FixtureScene"), on stage 1's stage set.
class FixtureScene : public GameScene {
 public:
  FixtureScene() : GameScene(GameScene::SYMBOL) {}

 protected:
  std::vector<ScenarioRow> stageScenario() override { return fixtureBlock().rows; }
  bool stageHasCm() override { return fixtureBlock().cm; }
  bool stageHasAfter() override { return fixtureBlock().after; }
};

// The ad front whose rewarded video the test chooses: ready or not, and its result given at once or
// after the app's own pause, when the test ends it.
class SceneAd : public frametest::FakeAdManager {
 public:
  bool rewardReady = false;
  bool rewardLater = false;
  std::string rewardResult = "finished";
  std::vector<std::string> rewardEvents;

  bool isReadyRewardedAd() override { return rewardReady; }
  void playRewardedAd(const std::string& eventName, VideoCallback callback) override {
    rewardEvents.push_back(eventName);
    if (!rewardReady) return callback("failed");
    if (!rewardLater) return callback(rewardResult);
    pendingReward = std::move(callback);
    if (MainShori* shori = GameContext::currentMainShori()) shori->deactivate(false);
  }
  // The video ends: the app resumes, then the result arrives.
  void endReward() {
    if (MainShori* shori = GameContext::currentMainShori()) shori->activate(false);
    VideoCallback callback = std::move(pendingReward);
    pendingReward = nullptr;
    if (callback) callback(rewardResult);
  }
  VideoCallback pendingReward;
};

class SceneTest : public frametest::MainTest {
 protected:

  static constexpr double kWindowX = 320;
  static constexpr double kWindowY = 808;

  // Main on the title, then the scene of the class for the stage, started with its curtain open.
  // Without settle, it returns in the frame of the scene's start, under the opening curtain.
  GameScene& play(const SceneClass& sceneClass = "FixtureScene", int stageNo = 1, bool settleCurtain = true) {
    if (!main) {
      MainOptions options;
      options.makeAdManager = [this] {
        auto ad = std::make_unique<SceneAd>();
        ad_ = ad.get();
        sceneAd = ad.get();
        return std::unique_ptr<AdManager>(std::move(ad));
      };
      start(std::move(options));
      EXPECT_TRUE(settle("TitleScene"));
      for (int i = 0; i < 200 && ad()._is_disp_jishaZengamen(); ++i) frames(1);
      sc().registScence("FixtureScene");
    }
    main->saveDataManager->setStageSelectNo(stageNo);
    if (beforeScene) beforeScene();
    sc().toScene(sceneClass);
    EXPECT_TRUE(settleCurtain ? settle(sceneClass) : until(sceneClass));
    return scene();
  }
  GameScene& scene() {
    auto s = std::dynamic_pointer_cast<GameScene>(sc().getStartScene());
    if (!s) s = std::dynamic_pointer_cast<GameScene>(sc().targetScene());
    EXPECT_TRUE(s) << "no play scene";
    return *s;
  }
  // Frames until the scene is in the state; false after max frames.
  bool runTo(int stat, int max = 600) {
    for (int i = 0; i < max; ++i) {
      if (scene().stat() == stat) return true;
      frames(1);
    }
    return scene().stat() == stat;
  }
  void tap(double x, double y) {
    press(x, y);
    release(x, y);
    frames(1);
  }
  void tapWindow() { tap(kWindowX, kWindowY); }
  // The line written whole if it is still being written, past the engine's end wait.
  void finishLine() {
    if (!scene().window()->isWriteStart()) return;
    tapWindow();
    frames(8);
  }
  // The line written whole, then the next row (or the segment's end).
  void nextLine() {
    finishLine();
    tapWindow();
    frames(2);
  }
  // The open menu closed by its close button once its panels have slid in.
  void closeMenu() {
    MenuPop& menu = *scene().menu();
    for (int i = 0; i < 30 && menu.animStat() != MenuPop::ANIM_NONE; ++i) frames(1);
    const rt::Rect r = menu.getChildByName("button_close")->getBounds(nullptr);
    tap(r.x + r.width / 2, r.y + r.height / 2);
    for (int i = 0; i < 30 && menu.stat() > 0; ++i) frames(1);
  }
  // The play sequence of a sound effect, which every play of it renews.
  uint64_t played(const std::string& id) {
    MySound* s = main->soundMaster->sm->se(id);
    return s ? s->lastPlaySeq() : 0;
  }
  STAGE_BASE& stageSet() { return *scene().stage(); }

  SceneAd* sceneAd = nullptr;
  // Runs right before the change to the scene (the entry flags are set there).
  std::function<void()> beforeScene;
};

}  // namespace scenetest
