/*
 * Pins down the order of work in one turn of the runtime: posted input first, then due timers,
 * then the tick with its frame scripts and per-frame listeners. Time comes from a virtual clock
 * that moves 1/24 second per frame step, so the results are exact. Many cases change the lists
 * while they are being run, by dropping objects, handles or the whole runtime, and check that
 * nothing dropped is called.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/movie_clip.h"
#include "support/runtime_fixture.h"

using testing_support::box;
using testing_support::RuntimeTest;

class LoopOrder : public RuntimeTest {};

TEST_F(LoopOrder, OneMillisecondTimerSetByAPressFiresBeforeTheNextTick) {
  std::vector<std::string> log;
  auto b = box("b", 0, 0, 100, 100);
  stage().addChild(b);
  // Kept outside the listener because a timeout is cancelled when its handle goes; a local inside
  // the listener would never fire.
  rt::Timeout timer;
  b->addEventListener(rt::EventType::MOUSE_DOWN, [&](rt::Event&) {
    log.push_back("press@" + std::string(rt::phaseName(rt->phase())));
    timer = rt::setTimeout(1, [&] { log.push_back("timer@" + std::string(rt::phaseName(rt->phase()))); });
  });
  rt::ScopedConnection tick = b->addEventListener(rt::EventType::ENTER_FRAME, [&](rt::Event&) { log.push_back("tick"); });
  // Only queues the press. The listener runs inside runTurn, which is why it sees the "events"
  // phase.
  rt->postPointer(rt::InputEvent::PointerDown, 10, 10);
  rt->runTurn();
  EXPECT_EQ(log, (std::vector<std::string>{"press@events", "timer@timers", "tick"}));
}

TEST_F(LoopOrder, FrameScriptRunsBeforeThePerFrameListenersOfTheSameTick) {
  load(R"({"symbols": {"Two": {"kind": "clip", "frames": 2}}})");
  std::vector<std::string> log;
  auto mc = lib().createClip("Two");
  stage().addChild(mc);
  mc->flushFrameScripts();
  mc->addFrameScript(2, [&] { log.push_back("script2"); });
  rt::ScopedConnection c = mc->addEventListener(rt::EventType::ENTER_FRAME,
                                                [&](rt::Event&) { log.push_back("enterFrame@" + std::to_string(mc->currentFrame())); });
  frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"script2", "enterFrame@2"}));
}

TEST_F(LoopOrder, PerFrameListenersRunInGlobalRegistrationOrderAndMayRemoveEachOther) {
  auto a = std::make_shared<rt::Sprite>();
  auto b = std::make_shared<rt::Sprite>();
  std::vector<int> order;
  rt::ScopedConnection c1 = a->addEventListener(rt::EventType::ENTER_FRAME, [&](rt::Event&) { order.push_back(1); });
  // Declared ahead of the second listener, which captures it, but filled only afterwards, so that
  // the third listener is registered last.
  rt::ScopedConnection c3;
  rt::ScopedConnection c2 = b->addEventListener(rt::EventType::ENTER_FRAME, [&](rt::Event&) {
    order.push_back(2);
    c3.disconnect();  // removed while the tick runs: it must not run in this tick
  });
  c3 = a->addEventListener(rt::EventType::ENTER_FRAME, [&](rt::Event&) { order.push_back(3); });
  frames(1);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(LoopOrder, OffStageObjectsReceiveTheTickAndDeadOwnersNever) {
  int ticks = 0;
  {
    // Never added to the stage: the tick reaches listeners by their registration, not by walking
    // the display list.
    auto s = std::make_shared<rt::Sprite>();
    auto c = s->addEventListener(rt::EventType::ENTER_FRAME, [&](rt::Event&) { ++ticks; });
    frames(2);
    EXPECT_EQ(ticks, 2);
  }
  frames(2);
  EXPECT_EQ(ticks, 2);
}

TEST_F(LoopOrder, AnObjectDroppedEarlierInTheTickGetsNothingMoreOfIt) {
  load(R"({"symbols": {"Two": {"kind": "clip", "frames": 2}}})");
  std::vector<std::string> log;
  auto first = lib().createClip("Two");
  auto second = lib().createClip("Two");
  auto listener = std::make_shared<rt::Sprite>();
  stage().addChild(first);
  stage().addChild(second);
  first->flushFrameScripts();
  second->flushFrameScripts();
  first->addFrameScript(2, [&] {
    log.push_back("first");
    stage().removeChild(second);
    // The stage and this variable are the two owners, so the second clip is destroyed in the
    // middle of the tick, before its own script has had its turn.
    second.reset();
  });
  second->addFrameScript(2, [&] { log.push_back("second"); });
  rt::ScopedConnection c1 = first->addEventListener(rt::EventType::ENTER_FRAME, [&](rt::Event&) {
    log.push_back("tick");
    // Drops the only owner of the next object in line, while the connection c2 stays alive without
    // keeping it alive.
    listener.reset();
  });
  rt::ScopedConnection c2 =
      listener->addEventListener(rt::EventType::ENTER_FRAME, [&](rt::Event&) { log.push_back("dropped"); });
  frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "tick"}));
}

TEST_F(LoopOrder, ARuntimeTicksOnlyWhatJoinedItsOwnLists) {
  int ticks = 0;
  auto s = std::make_shared<rt::Sprite>();
  rt::ScopedConnection c = s->addEventListener(rt::EventType::ENTER_FRAME, [&](rt::Event&) { ++ticks; });
  frames(1);
  // Replaces the runtime while the sprite and its connection live on. The two frames that follow
  // must not reach the old listener.
  makeRuntime("");
  frames(2);
  EXPECT_EQ(ticks, 1) << "the listener joined the runtime that is gone";
  c.disconnect();
  c = s->addEventListener(rt::EventType::ENTER_FRAME, [&](rt::Event&) { ticks += 10; });
  frames(1);
  // 1 + 10: the new listener adds ten, so the sum shows that it ran once and the old one not at
  // all.
  EXPECT_EQ(ticks, 11);
}

TEST_F(LoopOrder, FrameRateZeroStopsTicksButNotTimers) {
  int ticks = 0, fired = 0;
  auto s = std::make_shared<rt::Sprite>();
  rt::ScopedConnection c = s->addEventListener(rt::EventType::ENTER_FRAME, [&](rt::Event&) { ++ticks; });
  // With a count of 0 the timer repeats without end. Ten periods of 100 ms fit in the second
  // below, and the check for 9 leaves room for one that falls on the edge.
  auto t = rt::Timer::create(100, 0);
  t->addEventListener(rt::EventType::TIMER, [&](rt::Event&) { ++fired; });
  t->start();
  stage().setFrameRate(0);
  frames(24);  // still one second of virtual time per 24 turns
  EXPECT_EQ(ticks, 0);
  EXPECT_GE(fired, 9);
  stage().setFrameRate(24);
  frames(1);
  EXPECT_EQ(ticks, 1);
}

TEST_F(LoopOrder, VirtualClockAdvancesExactlyPerFrameAndJumps) {
  frames(24);
  EXPECT_DOUBLE_EQ(rt->clock().nowMs(), 1000.0);
  EXPECT_EQ(rt::getTimer(), 1000);
  const int64_t wall = rt::wallMs();
  rt->virtualClock()->jump(900000);
  EXPECT_EQ(rt::wallMs(), wall + 900000);
  frames(3);
  // 1000 ms from the first 24 frames, 900000 from the jump and 125 from three more frames.
  EXPECT_EQ(rt::getTimer(), 901125);
}

// One frame lasts about 41.7 ms, so all these timers fall due within a single step, and the order
// in the log comes from the queue and not from separate turns.
TEST_F(LoopOrder, TimersFireInDueOrderWithTiesInSettingOrder) {
  std::vector<std::string> log;
  auto t30 = rt::setTimeout(30, [&] { log.push_back("30"); });
  auto t10a = rt::setTimeout(10, [&] { log.push_back("10a"); });
  auto t10b = rt::setTimeout(10, [&] { log.push_back("10b"); });
  auto cancelled = rt::setTimeout(5, [&] { log.push_back("never"); });
  cancelled.cancel();
  frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"10a", "10b", "30"}));
}

TEST_F(LoopOrder, ATimeoutGoesWithItsHandle) {
  std::vector<std::string> log;
  {
    auto dropped = rt::setTimeout(1, [&] { log.push_back("dropped"); });
  }
  auto moved = rt::setTimeout(1, [&] { log.push_back("moved"); });
  rt::Timeout kept = std::move(moved);
  EXPECT_FALSE(moved.pending());  // NOLINT(bugprone-use-after-move): a moved-from handle holds nothing
  EXPECT_TRUE(kept.pending());
  rt::Timeout replaced = rt::setTimeout(1, [&] { log.push_back("replaced"); });
  // Assigning to a handle cancels the timeout it held before, so only the replacement is heard.
  replaced = rt::setTimeout(1, [&] { log.push_back("replacement"); });
  frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"moved", "replacement"}));
  EXPECT_FALSE(kept.pending());
}

TEST_F(LoopOrder, ATimeoutCancelledByAnEarlierCallbackOfItsTurnStaysSilent) {
  std::vector<std::string> log;
  // The handle must exist before the first callback captures it, but its timeout is set second.
  // Both are due at 5 ms, so the tie puts "first" ahead.
  auto later = std::make_unique<rt::Timeout>();
  auto first = rt::setTimeout(5, [&] {
    log.push_back("first");
    later.reset();  // the owner of the second goes
  });
  *later = rt::setTimeout(5, [&] { log.push_back("second"); });
  frames(1);
  EXPECT_EQ(log, std::vector<std::string>{"first"});
}

TEST_F(LoopOrder, AHandleThatOutlivesItsRuntimeCancelsNothingInTheNext) {
  std::vector<std::string> log;
  rt::Timeout old = rt::setTimeout(1, [&] { log.push_back("old"); });
  makeRuntime("");
  // Set up just as the old one was in the previous runtime, so a handle that remembered only a
  // number could mistake this timeout for its own.
  auto fresh = rt::setTimeout(1, [&] { log.push_back("fresh"); });
  old = rt::Timeout();
  EXPECT_FALSE(old.pending());
  frames(1);
  EXPECT_EQ(log, std::vector<std::string>{"fresh"});
}

TEST_F(LoopOrder, RepeatingTimerCountsAndCompletes) {
  auto t = rt::Timer::create(100, 3);
  int ticks = 0, completes = 0;
  t->addEventListener(rt::EventType::TIMER, [&](rt::Event&) { ++ticks; });
  t->addEventListener(rt::EventType::TIMER_COMPLETE, [&](rt::Event&) { ++completes; });
  t->start();
  // 48 frames are 2000 ms, far beyond the 300 ms needed, so a fourth tick or a second completion
  // would show.
  frames(48);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(t->running());
}

TEST_F(LoopOrder, AThrowingListenerDoesNotStopTheFrame) {
  int after = 0;
  auto s = std::make_shared<rt::Sprite>();
  // Registered ahead of the counting listener, so the exception happens before the other has been
  // called.
  rt::ScopedConnection c1 = s->addEventListener(rt::EventType::ENTER_FRAME, [&](rt::Event&) { throw std::runtime_error("boom"); });
  rt::ScopedConnection c2 = s->addEventListener(rt::EventType::ENTER_FRAME, [&](rt::Event&) { ++after; });
  {
  // Limited to this block, so the log is captured only while the expected exception is reported.
  testing_support::CapturedLog quiet;
  frames(1);
  }
  EXPECT_EQ(after, 1);
}
