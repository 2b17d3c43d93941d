/*
 * Sends touches, keys and app events through the runtime and checks which listeners hear them, in
 * what order and in which turn. Bubbling nests one box in another, writes down each delivery as a
 * line of text and compares that log with the expected route from inner to outer. OneEdgeATurn
 * queues raw input, runs frames and puts the turn number beside each event, so its lists show how
 * one burst of input is spread over several turns. Both fixtures call RuntimeTest's SetUp before
 * they touch the stage.
 */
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
    // The listeners capture a raw pointer and so add no owner to the object they sit on; a test
    // can still let inner go by dropping its own references.
    for (auto* o : {outer.get(), inner.get()})
      for (auto type : {rt::EventType::MOUSE_DOWN, rt::EventType::MOUSE_UP, rt::EventType::CLICK, rt::EventType::ROLL_OUT,
                        rt::EventType::ROLL_OVER})
        o->addEventListener(type, [this, o](rt::Event& e) {
          // An entry reads listener:type:target@localX,localY. A press at stage (60,70) heard by
          // outer gives "outer:mouseDown:inner@10,20", since inner starts at (50,50) and the point
          // stays in the target's space while the event climbs.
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
  // Roll-overs do not bubble: outer and inner each get their own, outer first, with themselves as
  // target. The press, the release and the click start at inner and climb to outer.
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
  // One entry only: outer stays under the finger and hears nothing. The point is 10 - 50 = -40 on
  // both axes, as local points may lie outside the object.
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
  // The press began on inner and the release lands on outer, so neither of them may log a click.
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
  // This listener is registered after the one that disconnects it, so its turn in the same
  // dispatch is still to come when it is removed, and it must be skipped.
  second = inner->addEventListener(rt::EventType::MOUSE_DOWN, [&](rt::Event&) { ++secondRuns; });
  inner->addEventListener(rt::EventType::MOUSE_UP, [&](rt::Event& e) { e.stopPropagation(); });
  press(60, 70);
  release(60, 70);
  EXPECT_EQ(secondRuns, 0);
  for (auto& l : log) EXPECT_NE(l, "outer:mouseUp:inner@10,20");
}

TEST_F(Bubbling, ATargetRemovedByItsOwnHandlerStillFinishesTheDispatch) {
  // removeChild has to come first because it needs the pointer that reset() clears. After both,
  // the test holds no reference, yet outer's listener still reads e.target->name, so the dispatch
  // has to keep the target alive until it ends.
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
  // keyDown returns false once a listener has called preventDefault. This direct call counts one
  // press and the posted key below counts the second.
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

class OneEdgeATurn : public testing_support::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    target = testing_support::box("b", 0, 0, 100, 100);
    stage().addChild(target);
    for (auto t : {rt::EventType::MOUSE_DOWN, rt::EventType::MOUSE_MOVE, rt::EventType::MOUSE_UP, rt::EventType::CLICK})
      target->addEventListener(t, [this](rt::Event& e) { seen.push_back(std::to_string(rt->turns()) + ":" + e.type); });
    stage().addEventListener(rt::EventType::KEY_DOWN,
                             [this](rt::Event&) { seen.push_back(std::to_string(rt->turns()) + ":key"); });
  }
  std::shared_ptr<rt::Sprite> target;
  std::vector<std::string> seen;
};

TEST_F(OneEdgeATurn, ASecondPressOrReleaseWaitsWithWhatFollowsItInOrder) {
  rt->postPointer(rt::InputEvent::PointerDown, 10, 10);
  rt->postPointer(rt::InputEvent::PointerMove, 20, 20);
  rt->postPointer(rt::InputEvent::PointerUp, 20, 20);
  rt->postKey(rt::Keyboard::BACK);
  rt->postPointer(rt::InputEvent::PointerDown, 30, 30);
  rt->postPointer(rt::InputEvent::PointerUp, 30, 30);
  frames(4);
  // Turn 1 takes the press and the move. The release is a second edge, so it waits for turn 2 and
  // the key queued behind it waits too instead of overtaking it; the second tap is split over
  // turns 3 and 4 in the same way.
  EXPECT_EQ(seen, (std::vector<std::string>{"1:mouseDown", "1:mouseMove", "2:mouseUp", "2:click", "2:key",
                                            "3:mouseDown", "4:mouseUp", "4:click"}));
  EXPECT_FALSE(rt->inputPending());
}

// A button in the game's style: its handlers latch one code, its per-frame step acts on it.
TEST_F(OneEdgeATurn, AQuickTapReachesALatchedButtonOnce) {
  enum Code { NONE, DOWN, UP };
  Code latched = NONE;
  bool pressed = false;
  int acted = 0;
  auto button = testing_support::box("button", 200, 200, 100, 60);
  stage().addChild(button);
  button->addEventListener(rt::EventType::MOUSE_DOWN, [&](rt::Event&) { latched = DOWN; });
  button->addEventListener(rt::EventType::MOUSE_UP, [&](rt::Event&) { latched = UP; });
  rt::ScopedConnection step = button->addEventListener(rt::EventType::ENTER_FRAME, [&](rt::Event&) {
    // With press and release in one turn, UP would overwrite DOWN before this step ran, pressed
    // would stay false and the tap would be lost.
    if (latched == DOWN) pressed = true;
    if (latched == UP && pressed) {
      pressed = false;
      ++acted;
    }
    // Cleared on every frame, so one latched code is acted on once even though the step runs in
    // all four frames.
    latched = NONE;
  });
  rt->postPointer(rt::InputEvent::PointerDown, 250, 230);
  rt->postPointer(rt::InputEvent::PointerUp, 250, 230);
  frames(1);
  EXPECT_TRUE(pressed) << "the press reached the step on its own";
  frames(3);
  EXPECT_EQ(acted, 1);
  EXPECT_FALSE(pressed) << "not left drawn pressed";
}
