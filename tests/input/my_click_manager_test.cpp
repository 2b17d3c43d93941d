/*
 * Pins down how MyClickManager turns presses, moves and releases into callbacks, and how long its
 * records, keys and tokens last. Two nested boxes stand on the stage, gestures are played at stage
 * points, and rec() makes callbacks that log a tag with the event's target, so a test can compare
 * the log with an expected sequence. Callbacks come from a 1 ms timer after the dispatch, which
 * has run by the time press() or release() returns. A registration lives as long as its token, so
 * tests pass tokens to keep() or hold them to end them at a chosen moment.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "input/MyClickManager.h"
#include "support/runtime_fixture.h"
#include "support/test_context.h"

using testing_support::box;
using testing_support::RuntimeTest;

namespace {

// outer (0,0 200x200) holds inner (50,50 100x100), both on the stage.
class ClickRegistry : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    context = std::make_unique<testsupport::TestContext>(rt.get());
    outer = box("outer", 0, 0, 200, 200);
    inner = box("inner", 50, 50, 100, 100);
    outer->addChild(inner);
    stage().addChild(outer);
  }
  // The registry goes first, while the context and the runtime still exist.
  void TearDown() override {
    clicks.reset();
    context.reset();
    RuntimeTest::TearDown();
  }

 public:
  using RuntimeTest::keep;
  // This part of the fixture is public because the table's lambdas reach it through a plain
  // ClickRegistry reference, which a test body, being a member of a subclass, may not do with
  // protected members.
  TouchCallback rec(const std::string& tag) {
    return [this, tag](rt::Event& e) {
      log.push_back(tag + ":" + (e.target ? e.target->name : std::string("-")));
      // The event lives while its callback runs: its address is kept only as an identity, its
      // points are copied.
      events.push_back(&e);
      points.push_back({e.localX, e.stageY});
    };
  }

  std::unique_ptr<testsupport::TestContext> context;
  std::unique_ptr<MyClickManager> clicks = std::make_unique<MyClickManager>(0);
  std::shared_ptr<rt::Sprite> outer, inner;
  std::vector<std::string> log;
  std::vector<const rt::Event*> events;  // never read through
  struct Points {
    double localX, stageY;
  };
  std::vector<Points> points;
};

TEST_F(ClickRegistry, NestedPressesReachTheInnermostFirstWithOneEventAndNeverInsideTheDispatch) {
  keep(clicks->addEventListenerDownUp(inner, rec("inner.down"), rec("inner.up")));
  keep(clicks->addEventListenerDownUp(outer, rec("outer.down"), rec("outer.up")));
  // 99 is no size the log could have here, so a probe that failed to run would show up as well.
  size_t seenDuringDispatch = 99;
  auto probe = stage().addEventListener(rt::EventType::MOUSE_DOWN, [&](rt::Event&) { seenDuringDispatch = log.size(); });

  press(60, 70);
  EXPECT_EQ(seenDuringDispatch, 0u) << "callbacks wait for their 1 ms timer";
  ASSERT_EQ(log, (std::vector<std::string>{"inner.down:inner", "outer.down:inner"}));
  EXPECT_EQ(events[0], events[1]) << "both records hand over the same event";
  // Local to inner, whose left edge is at 50: 60 - 50 = 10.
  EXPECT_DOUBLE_EQ(points[0].localX, 10);
  EXPECT_DOUBLE_EQ(points[0].stageY, 70);

  release(60, 70);
  EXPECT_EQ(log, (std::vector<std::string>{"inner.down:inner", "outer.down:inner", "inner.up:inner", "outer.up:inner"}));
  probe.disconnect();
}

// What each registration delivers for a few gestures on `inner`.
TEST_F(ClickRegistry, RegistrationsAndGesturesTable) {
  // The point (60,70) lies on inner and (10,10) on outer alone, so a move between them crosses
  // inner's edge with the button held.
  enum Gesture { Tap, LeaveThenRelease, LeaveComeBackRelease, ReleaseElsewhereStarted };
  struct Case {
    const char* name;
    std::function<void(ClickRegistry&)> regist;
    Gesture gesture;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"click",
       [](ClickRegistry& t) { t.keep(t.clicks->addEventListener(t.inner, t.rec("click"))); },
       Tap,
       {"click:inner"}},
      {"press",
       [](ClickRegistry& t) { t.keep(t.clicks->addEventListenerDown(t.inner, t.rec("down"))); },
       Tap,
       {"down:inner"}},
      {"click then press-release keeps the click",
       [](ClickRegistry& t) {
         // The later pair is turned away as a whole: not even its press callback runs, because the
         // click was there first.
         t.keep(t.clicks->addEventListener(t.inner, t.rec("click")));
         t.keep(t.clicks->addEventListenerDownUp(t.inner, t.rec("down"), t.rec("up")));
       },
       Tap,
       {"click:inner"}},
      {"click with leave: leave once, no click",
       [](ClickRegistry& t) {
         // Leaving ends the press, so the release at (10,10) finds nothing to complete and the
         // click stays out.
         t.keep(t.clicks->addEventListener(t.inner, t.rec("click")));
         t.keep(t.clicks->addEventListenerOut(t.inner, t.rec("out")));
       },
       LeaveThenRelease,
       {"out:inner"}},
      {"coming back before the release delivers nothing",
       [](ClickRegistry& t) {
         // Returning with the button still held does not revive the press that the leave ended, so
         // the release brings no click.
         t.keep(t.clicks->addEventListener(t.inner, t.rec("click")));
         t.keep(t.clicks->addEventListenerOut(t.inner, t.rec("out")));
       },
       LeaveComeBackRelease,
       {"out:inner"}},
      {"move and leave only: no callback at all",
       [](ClickRegistry& t) {
         // The same leave callback that runs beside a click is silent here. The move callback is
         // silent too, since the pointer rests on the whole press point until the move that takes
         // it off inner.
         t.keep(t.clicks->addEventListenerMove(t.inner, [&t](rt::Event&) { t.log.push_back("move"); }));
         t.keep(t.clicks->addEventListenerOut(t.inner, t.rec("out")));
       },
       LeaveThenRelease,
       {}},
      {"enter while pressed",
       [](ClickRegistry& t) { t.keep(t.clicks->addEventListenerOver(t.inner, t.rec("over"))); },
       LeaveComeBackRelease,
       {"over:inner", "over:inner"}},
      {"release-anywhere counts a release on which no press began",
       [](ClickRegistry& t) { t.keep(t.clicks->addEventListenerUP(t.inner, t.rec("up"))); },
       ReleaseElsewhereStarted,
       {"up:inner"}},
      {"a plain click does not count a release on which no press began",
       [](ClickRegistry& t) { t.keep(t.clicks->addEventListener(t.inner, t.rec("click"))); },
       ReleaseElsewhereStarted,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new registry per row keeps records from carrying over. Tokens kept from earlier rows may
    // outlast their registry; ending one then reaches nothing.
    clicks = std::make_unique<MyClickManager>(0);
    log.clear();
    c.regist(*this);
    switch (c.gesture) {
      case Tap:
        press(60, 70);
        release(60, 70);
        break;
      case LeaveThenRelease:
        press(60, 70);
        move(10, 10);
        release(10, 10);
        break;
      case LeaveComeBackRelease:
        press(60, 70);
        move(10, 10);
        move(60, 70);
        release(60, 70);
        break;
      case ReleaseElsewhereStarted:
        press(10, 10);
        move(60, 70);
        release(60, 70);
        break;
    }
    // Two more turns, so that a surplus or late callback would still land in the log.
    frames(2);
    EXPECT_EQ(log, c.expected);
  }
}

TEST_F(ClickRegistry, KeysFollowTheTargetAndSurviveTheTeardownOfTheirOwnObject) {
  auto child = box("child", 10, 10, 20, 20);
  inner->addChild(child);
  int got = -1;
  // The key is read from the event's target and not from the object that was registered, so a
  // press on the child gives 7 although the callback belongs to inner.
  keep(clicks->addEventListener(inner, [&](rt::Event& e) { got = clicks->getKey(e); }));
  clicks->setKey(inner, 5);
  clicks->setKey(child, 7);

  press(120, 120);
  release(120, 120);
  EXPECT_EQ(got, 5);
  press(65, 65);  // on the child: its own key
  release(65, 65);
  EXPECT_EQ(got, 7);

  clicks->removeEventListenerAll(inner);
  EXPECT_TRUE(clicks->hitCheck(inner)) << "the target's own record stays, detached";
  EXPECT_FALSE(clicks->hitCheck(child)) << "records below it go";
  // Reset to -1 to tell "no callback ran" from a key of 0.
  got = -1;
  press(60, 70);
  release(60, 70);
  EXPECT_EQ(got, -1) << "detached";

  keep(clicks->addEventListener(inner, [&](rt::Event& e) { got = clicks->getKey(e); }));
  press(120, 120);
  release(120, 120);
  EXPECT_EQ(got, 5) << "registering again finds the old key";
  press(65, 65);  // the child has no record any more: 0
  release(65, 65);
  EXPECT_EQ(got, 0);
}

// Outer has no record of its own, yet clearing it takes inner's record because inner lies below
// it. The other box stands directly on the stage and keeps its callback.
TEST_F(ClickRegistry, RemoveAllLeavesRecordsOutsideTheSubtreeAlone) {
  auto other = box("other", 300, 300, 50, 50);
  stage().addChild(other);
  keep(clicks->addEventListener(inner, rec("inner")));
  keep(clicks->addEventListener(other, rec("other")));
  clicks->removeEventListenerAll(outer);
  EXPECT_FALSE(clicks->hitCheck(inner));
  EXPECT_FALSE(clicks->hitCheck(outer)) << "outer had no record; none is made";
  press(310, 310);
  release(310, 310);
  EXPECT_EQ(log, std::vector<std::string>{"other:other"});
}

// The press itself brings one call when the pointer is off the stored point, and each of the three
// frames one more, hence 1 + 3 = 4. For example 60.5 is stored as 60 and differs from the pointer
// by 0.5 for as long as the button is held, without any movement.
TEST_F(ClickRegistry, MovePollFiresOnEveryFrameAwayFromTheWholePressPoint) {
  struct Case {
    double x, y;
    int callsAfterPressAndThreeFrames;
  };
  // The stored press point is cut to whole units; the pointer is compared with its fraction.
  const std::vector<Case> cases = {{60, 70, 0}, {60.5, 70, 4}, {60, 70.25, 4}, {60.999, 70.999, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    clicks = std::make_unique<MyClickManager>(0);
    int calls = 0;
    keep(clicks->addEventListenerMove(inner, [&](rt::Event&) { ++calls; }));
    press(c.x, c.y);
    frames(3);
    EXPECT_EQ(calls, c.callsAfterPressAndThreeFrames);
    release(c.x, c.y);
    frames(2);
    EXPECT_EQ(calls, c.callsAfterPressAndThreeFrames) << "a release stops the poll";
  }
}

TEST_F(ClickRegistry, MoveCallbackGetsThePressEventMovedToThePointer) {
  std::vector<const rt::Event*> seen;
  std::vector<std::pair<double, double>> points;
  keep(clicks->addEventListenerDown(inner, [&](rt::Event& e) { seen.push_back(&e); }));
  keep(clicks->addEventListenerMove(inner, [&](rt::Event& e) {
    seen.push_back(&e);
    points.emplace_back(e.localX, e.stageY);
  }));
  press(60, 70);
  EXPECT_TRUE(points.empty());
  move(80, 71.5);
  ASSERT_EQ(points.size(), 1u);
  // 80 less inner's left edge at 50 gives 30; the stage point below keeps its fraction.
  EXPECT_DOUBLE_EQ(points[0].first, 30);
  EXPECT_EQ(points[0].second, 71.5);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], seen[1]) << "one event object for the press and every move";
}

// Stopping the poll leaves the press itself open, so the release still completes the click. The
// move to (90,90) stays within inner, whose edges are at 50 and 150, because leaving it would end
// the press for another reason.
TEST_F(ClickRegistry, PauseStopsThePollButThePressStillEndsInARelease) {
  int moves = 0;
  keep(clicks->addEventListenerMove(outer, [&](rt::Event&) { ++moves; }));
  keep(clicks->addEventListener(inner, rec("click")));
  press(60.5, 70);
  EXPECT_EQ(moves, 1);
  clicks->moveTimerStopAll();
  move(90, 90);
  frames(3);
  EXPECT_EQ(moves, 1);
  release(90, 90);
  EXPECT_EQ(log, std::vector<std::string>{"click:inner"});
}

// The stage hears the release after inner has scheduled its click, so the removal comes between
// scheduling and running. Removing through the registry lets the waiting callback run; ending its
// token, as in the next test, cancels it.
TEST_F(ClickRegistry, ACallbackScheduledBeforeRemovalStillRunsOnce) {
  keep(clicks->addEventListener(inner, rec("click")));
  auto remover = stage().addEventListener(rt::EventType::MOUSE_UP, [&](rt::Event&) { clicks->removeEventListener(inner); });
  press(60, 70);
  release(60, 70);
  EXPECT_EQ(log, std::vector<std::string>{"click:inner"});
  EXPECT_FALSE(clicks->hitCheck(inner));
  press(60, 70);
  release(60, 70);
  EXPECT_EQ(log.size(), 1u);
  remover.disconnect();
}

TEST_F(ClickRegistry, ADroppedTokenTakesItsSlotsAndWaitingCallbacksWhileTheRecordAndKeyStay) {
  rt::LifeToken click = clicks->addEventListener(inner, rec("click"));
  rt::LifeToken out = clicks->addEventListenerOut(inner, rec("out"));
  clicks->setKey(inner, 5);
  press(60, 70);
  // The release schedules the click; its owner lets go before the timer fires.
  auto dropper = stage().addEventListener(rt::EventType::MOUSE_UP, [&](rt::Event&) { click.end(); });
  release(60, 70);
  dropper.disconnect();
  frames(2);
  EXPECT_TRUE(log.empty()) << "a waiting callback goes with its token";
  auto r = clicks->recordOf(inner.get());
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->func2Flg);
  EXPECT_TRUE(r->func4Flg) << "another registration's slot stays";

  // Overwriting the token ends its registration. The record is still held in r, so its flags can
  // be read afterwards.
  out = rt::LifeToken::none();
  EXPECT_FALSE(r->func4Flg);
  EXPECT_FALSE(r->onOut.connected()) << "a record left with no callbacks is detached";
  EXPECT_TRUE(clicks->hitCheck(inner)) << "and stays, as after removeEventListenerAll of its object";
  int got = -1;
  keep(clicks->addEventListener(inner, [&](rt::Event& e) { got = clicks->getKey(e); }));
  press(60, 70);
  release(60, 70);
  EXPECT_EQ(got, 5);
}

// While a slot is taken, a second registration is refused and gets a token that is not alive.
// Tokens belong to one registration, not to the slot: first ends after newer has replaced it, and
// newer ends after newest has been registered on a fresh record, and newest must still deliver its
// click.
TEST_F(ClickRegistry, AnIgnoredRegistrationHoldsNothingAndAnOldTokenNeverUndoesANewerOne) {
  rt::LifeToken first = clicks->addEventListener(inner, rec("first"));
  rt::LifeToken ignored = clicks->addEventListener(inner, rec("ignored"));
  EXPECT_FALSE(ignored.alive());
  press(60, 70);
  release(60, 70);
  EXPECT_EQ(log, std::vector<std::string>{"first:inner"});

  clicks->removeEventListener(inner);
  rt::LifeToken newer = clicks->addEventListener(inner, rec("newer"));
  first.end();
  clicks->removeEventListenerAll(outer);  // inner's record goes with the subtree
  rt::LifeToken newest = clicks->addEventListener(inner, rec("newest"));
  newer.end();
  log.clear();
  press(60, 70);
  release(60, 70);
  EXPECT_EQ(log, std::vector<std::string>{"newest:inner"});
  clicks.reset();
  newest.end();  // after its registry: nothing to reach
}

TEST_F(ClickRegistry, NoCallbackRunsForAnObjectFreedBeforeItsTimerAndNoRecordKeepsItAlive) {
  auto lone = box("lone", 300, 300, 50, 50);
  stage().addChild(lone);
  std::weak_ptr<rt::Sprite> watch = lone;
  keep(clicks->addEventListener(lone, rec("click")));
  keep(clicks->addEventListenerMove(lone, [&](rt::Event&) { log.push_back("move"); }));
  press(310, 310);
  // The release schedules the click; the object goes before its timer fires.
  auto dropper = stage().addEventListener(rt::EventType::MOUSE_UP, [&](rt::Event&) {
    // The stage and the local pointer both hold the box, so both let go here; a reference kept by
    // the registry would then show in the weak pointer.
    stage().removeChild(lone);
    lone.reset();
  });
  release(310, 310);
  frames(2);
  EXPECT_TRUE(watch.expired()) << "the registry holds its objects weakly";
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(clicks->records().empty()) << "the dead record is dropped";
  dropper.disconnect();
}

// The multiplier is 1 less the size of the brightness, and a positive brightness also adds 255
// times itself: 0.5 gives 1 - 0.5 = 0.5 and an offset of 127.5, while -0.5 gives 0.5 and no
// offset. With an alpha of 0 the colours stay as they were.
TEST_F(ClickRegistry, PressBrightnessTable) {
  struct Case {
    double meido, alpha;
    double mult, offset;
  };
  const std::vector<Case> cases = {{-0.5, 1, 0.5, 0}, {0.5, 1, 0.5, 127.5}, {-1, 1, 0, 0}, {1, 0.5, 0, 255}, {0.5, 0, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "meido " << c.meido << " alpha " << c.alpha);
    clicks = std::make_unique<MyClickManager>(0);
    // The box is shared by the rows, so its alpha and colours are set afresh before each press.
    inner->alpha = c.alpha;
    inner->colorTransform = {};
    keep(clicks->addEventListener(inner, [](rt::Event&) {}));
    clicks->setDownMeido(inner, c.meido);
    press(60, 70);
    EXPECT_DOUBLE_EQ(inner->colorTransform.redMultiplier, c.mult);
    EXPECT_DOUBLE_EQ(inner->colorTransform.blueOffset, c.offset);
    EXPECT_DOUBLE_EQ(inner->alpha, c.alpha);
    release(60, 70);
    EXPECT_TRUE(inner->colorTransform.isIdentity()) << "the normal brightness comes back";
  }
}

TEST_F(ClickRegistry, ScenesAndTheRootKeepTheirColoursAndDisabledObjectsIgnorePresses) {
  context->isSceneHook = [this](const rt::DisplayObject& o) { return &o == outer.get(); };
  keep(clicks->addEventListener(outer, rec("outer")));
  clicks->setDownMeido(outer, 0.5);
  // A marker value: a press brightness of 0.5 would have replaced it with 127.5.
  outer->colorTransform.redOffset = 40;
  press(10, 10);
  EXPECT_EQ(outer->colorTransform.redOffset, 40) << "a scene's brightness is frozen";
  release(10, 10);

  keep(clicks->addEventListener(inner, rec("inner")));
  // Switching inner off silences its own callback but does not block the press: outer still gets
  // it, with inner as the target.
  clicks->setClickFlg(inner, false);
  press(60, 70);
  release(60, 70);
  EXPECT_EQ(log, (std::vector<std::string>{"outer:outer", "outer:inner"}));
  EXPECT_EQ(clicks->getClickFlg(inner), std::optional<bool>(false));
  // An object without a record gives no value at all, which keeps it apart from one that was
  // switched off.
  EXPECT_EQ(clicks->getClickFlg(box("stranger", 0, 0, 1, 1)), std::nullopt);
}

// downCancel() tells whether there was a press to end: false before the button goes down, true
// while inner is held. In both halves the release that follows finds no open press, so the log
// stays empty.
TEST_F(ClickRegistry, DownCancelEndsAPressWithoutItsRelease) {
  keep(clicks->addEventListener(inner, rec("click")));
  EXPECT_FALSE(clicks->downCancel(inner));
  press(60, 70);
  EXPECT_TRUE(clicks->is_down(inner));
  EXPECT_EQ(clicks->searchUpErrorMC(), nullptr);
  move(10, 10);  // off inner while still over outer: inner's leave ends the press
  EXPECT_FALSE(clicks->is_down(inner));
  release(10, 10);
  press(60, 70);
  EXPECT_TRUE(clicks->downCancel(inner));
  release(60, 70);
  EXPECT_TRUE(log.empty());
}

}  // namespace
