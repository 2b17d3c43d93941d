#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frame/Main.h"
#include "frame/frame_fixture.h"
#include "platform/library/class_registry.h"
#include "platform/library/library.h"
#include "sound/MySound.h"
#include "sound/MySoundManager.h"
#include "sound/SoundMaster.h"

namespace stagetest {

// The effects started since the last look, in the order they started (each start of an effect
// renews its play sequence number).
class SoundWatch {
 public:
  explicit SoundWatch(const MySoundManager& sm) : sm_(sm) { take(); }
  std::vector<std::string> take() {
    std::vector<std::pair<uint64_t, std::string>> started;
    for (const std::string& id : sm_.seIds()) {
      const MySound* s = sm_.se(id);
      const uint64_t seq = s ? s->lastPlaySeq() : 0;
      if (seq != seen_[id]) started.emplace_back(seq, id);
      seen_[id] = seq;
    }
    std::sort(started.begin(), started.end());
    std::vector<std::string> ids;
    for (auto& [seq, id] : started) ids.push_back(id);
    return ids;
  }

 private:
  const MySoundManager& sm_;
  std::map<std::string, uint64_t> seen_;
};

// Main started headless on the game's assets, with this folder's test art loaded on top.
class StageTest : public frametest::MainTest {
 protected:
  void SetUp() override {
    MainTest::SetUp();
    ASSERT_TRUE(lib().loadFile(std::string(MIRTE_SOURCE_DIR) + "/tests/stage/fixture.json", "fixture.json"))
        << lib().errors().back();
    start();
    frames(2);
    sounds = std::make_unique<SoundWatch>(*main->soundMaster->sm);
  }
  void TearDown() override {
    sounds.reset();
    MainTest::TearDown();
  }

  // A press and its release at a stage point, then one more frame so that the next press clears
  // the buttons' 100 ms guard.
  void tap(double x, double y) {
    press(x, y);
    release(x, y);
    frames(1);
  }
  // Taps the centre of a child's bounds on the stage.
  void tapOn(const rt::DisplayObjectContainer& parent, const std::string& childName) {
    auto c = parent.getChildByName(childName);
    ASSERT_TRUE(c) << childName;
    const rt::Rect r = c->getBounds(nullptr);
    tap(r.x + r.width / 2, r.y + r.height / 2);
  }
  bool shown(const rt::DisplayObjectContainer& parent, const std::string& childName) {
    auto c = parent.getChildByName(childName);
    return c && c->visible;
  }

  std::unique_ptr<SoundWatch> sounds;
};

}  // namespace stagetest
