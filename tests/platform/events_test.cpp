#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/movie_clip.h"
#include "support/runtime_fixture.h"

using testing_support::box;
using testing_support::RuntimeTest;

// outer (0,0 200x200) holds inner (50,50 100x100); both take touches.
class Bubbling : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    outer = box("outer", 0, 0, 200, 200);
    inner = box("inner", 50, 50, 100, 100);
    outer->addChild(inner);
    stage().addChild(outer);
    for (auto* o : {outer.get(), inner.get()})
      for (auto type : {rt::EventType::MOUSE_DOWN, rt::EventType::MOUSE_UP, rt::EventType::CLICK, rt::EventType::ROLL_OUT,
                        rt::EventType::ROLL_OVER})
        o->addEventListener(type, [this, o](rt::Event& e) {
          log.push_back(o->name + ":" + e.type + ":" + (e.target ? e.target->name : "") + "@" +
                        std::to_string(int(e.localX)) + "," + std::to_string(int(e.localY)));
        });
  }
  std::shared_ptr<rt::Sprite> outer, inner;
  std::vector<std::string> log;
};

TEST_F(Bubbling, PressAndReleaseTravelFromTheInnermostTargetUpWithTheTargetsLocalPoint) {
  press(60, 70);
  release(60, 70);
  EXPECT_EQ(log, (std::vector<std::string>{
                     "outer:rollOver:outer@60,70", "inner:rollOver:inner@10,20",
                     "inner:mouseDown:inner@10,20", "outer:mouseDown:inner@10,20",
                     "inner:mouseUp:inner@10,20", "outer:mouseUp:inner@10,20",
                     "inner:click:inner@10,20", "outer:click:inner@10,20"}));
}

TEST_F(Bubbling, RollOutWhilePressedAndNoClickForAReleaseElsewhere) {
  press(60, 70);
  log.clear();
  move(10, 10);  // off inner, still on outer
  EXPECT_EQ(log, std::vector<std::string>{"inner:rollOut:inner@-40,-40"});
  log.clear();
  move(60, 70);
  release(60, 70);
  // Coming back counts as a roll-over; the release is over the pressed object, so it clicks.
  EXPECT_EQ(log.front(), "inner:rollOver:inner@10,20");
  EXPECT_EQ(log.back(), "outer:click:inner@10,20");
  log.clear();
  press(60, 70);
  move(10, 10);
  release(10, 10);
  for (auto& l : log) EXPECT_EQ(l.find("click"), std::string::npos) << l;
}

TEST_F(Bubbling, MovesWithoutAPressDoNothingLikeAFingerOffTheScreen) {
  move(60, 70);
  EXPECT_TRUE(log.empty());
}

TEST_F(Bubbling, ListenersRemovedInsideADispatchAndStopPropagation) {
  rt::Connection second;
  int secondRuns = 0;
  inner->addEventListener(rt::EventType::MOUSE_DOWN, [&](rt::Event&) { second.disconnect(); });
  second = inner->addEventListener(rt::EventType::MOUSE_DOWN, [&](rt::Event&) { ++secondRuns; });
  inner->addEventListener(rt::EventType::MOUSE_UP, [&](rt::Event& e) { e.stopPropagation(); });
  press(60, 70);
  release(60, 70);
  EXPECT_EQ(secondRuns, 0);
  for (auto& l : log) EXPECT_NE(l, "outer:mouseUp:inner@10,20");
}

TEST_F(Bubbling, ATargetRemovedByItsOwnHandlerStillFinishesTheDispatch) {
  inner->addEventListener(rt::EventType::MOUSE_DOWN, [&](rt::Event&) { outer->removeChild(inner); inner.reset(); });
  press(60, 70);
  EXPECT_NE(std::find(log.begin(), log.end(), "outer:mouseDown:inner@10,20"), log.end());
}

TEST_F(Bubbling, BackKeyGoesToTheStageAndDefaultCanBePrevented) {
  int backs = 0;
  stage().addEventListener(rt::EventType::KEY_DOWN, [&](rt::Event& e) {
    if (e.keyCode == rt::Keyboard::BACK) ++backs;
    e.preventDefault();
  });
  EXPECT_FALSE(stage().keyDown(rt::Keyboard::BACK));
  rt->postKey(rt::Keyboard::BACK);
  rt->runTurn();
  EXPECT_EQ(backs, 2);
}

TEST_F(Bubbling, AppEventsReachTheStage) {
  std::vector<std::string> seen;
  for (auto t : {rt::EventType::ACTIVATE, rt::EventType::DEACTIVATE, rt::EventType::EXITING})
    stage().addEventListener(t, [&](rt::Event& e) { seen.push_back(e.type); });
  rt->post({rt::InputEvent::Deactivate});
  rt->post({rt::InputEvent::Activate});
  rt->post({rt::InputEvent::Quit});
  rt->runTurn();
  EXPECT_EQ(seen, (std::vector<std::string>{"deactivate", "activate", "exiting"}));
  EXPECT_TRUE(rt->quitRequested());
}
