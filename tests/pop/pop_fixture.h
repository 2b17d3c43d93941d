#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/frame_fixture.h"
#include "platform/display/display_object.h"
#include "screens/pop/BasePop.h"
#include "stage/stage_fixture.h"

namespace poptest {

// Main started headless on the game's assets, with this folder's test art on top; dialogs are put on
// the stage, above the game, and stepped by an owner in every frame as a scene steps them.
class PopTest : public stagetest::StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    ASSERT_TRUE(lib().loadFile(std::string(MIRTE_SOURCE_DIR) + "/tests/pop/fixture.json", "pop_fixture.json"))
        << lib().errors().back();
  }
  void TearDown() override {
    owners.clear();
    StageTest::TearDown();
  }

  // Adds the dialog on top and steps it every frame through `step` (its play_loop unless given).
  template <class T>
  std::shared_ptr<T> place(std::shared_ptr<T> pop, std::function<void()> step = nullptr) {
    EXPECT_TRUE(pop);
    if (!pop) return pop;
    stage().addChild(pop);
    if (!step) step = [p = pop.get()] { p->play_loop(); };
    owners.emplace_back(pop->addEventListener(rt::EventType::ENTER_FRAME, [this, step](rt::Event&) {
      if (stepping) step();
    }));
    return pop;
  }
  // The stage centre of a child found by its path under the dialog ("mc_dialog/button_close").
  rt::Point centreOf(const rt::DisplayObjectContainer& root, const std::string& path) {
    const rt::DisplayObjectContainer* at = &root;
    rt::DisplayObjectPtr obj;
    for (size_t from = 0; at;) {
      const size_t slash = path.find('/', from);
      obj = at->getChildByName(path.substr(from, slash - from));
      if (!obj || slash == std::string::npos) break;
      at = dynamic_cast<rt::DisplayObjectContainer*>(obj.get());
      from = slash + 1;
    }
    EXPECT_TRUE(obj) << path;
    if (!obj) return {};
    const rt::Rect r = obj->getBounds(nullptr);
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  // A press and its release on the child, in two frames.
  void tapAt(const rt::Point& p) {
    press(p.x, p.y);
    release(p.x, p.y);
  }
  // A tap on each point, all between two steps of the owner.
  void tapsBetweenTwoSteps(const std::vector<rt::Point>& points) {
    stepping = false;
    for (const rt::Point& p : points) {
      tapAt(p);
      frames(3);  // past the buttons' guard
    }
    stepping = true;
    frames(1);
  }
  // Frames until the dialog's timeline stops (at most max).
  void settle(const rt::MovieClip& pop, int max = 200) {
    for (int i = 0; i < max && pop.isPlaying(); ++i) frames(1);
  }

  std::vector<rt::ScopedConnection> owners;
  bool stepping = true;  // the owners step their dialogs
};

}  // namespace poptest
