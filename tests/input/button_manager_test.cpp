/*
 * Presses, moves and releases the pointer at stage points over drawn buttons and checks what
 * ButtonManager makes of them. A registration goes through the manager to the click manager below
 * it; an accepted press shrinks the button, and a release on it restores the scale, runs the
 * callback and then plays the sound. The tests read the outcome from the button's scale and from
 * the recorded calls and sounds. A registration starts a 100 ms guard, so frames must pass before
 * a press can count. The later tests cover how registrations are replaced, forgotten and ended by
 * their tokens, and that buttons are not kept alive.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "input/ButtonManager.h"
#include "input/input_fixture.h"
#include "platform/display/bitmap.h"

namespace {

// A 100 x 60 pill drawn around its origin, at (200, 200) on the stage.
std::shared_ptr<rt::Sprite> pill(const std::string& name, double x, double y) {
  auto s = std::make_shared<rt::Sprite>();
  s->name = name;
  s->x = x;
  s->y = y;
  s->graphics.beginFill(0xf2ebde);
  s->graphics.drawRoundRect(-50, -30, 100, 60, 20);
  s->graphics.endFill();
  // A child above the drawing, which could take the pointer for itself if the button did not
  // switch its children off.
  auto label = std::make_shared<rt::Shape>();
  label->name = "label";
  label->graphics.beginFill(0x2b2e36);
  label->graphics.drawRect(-20, -5, 40, 10);
  label->graphics.endFill();
  s->addChild(label);
  return s;
}

class Buttons : public input_test::InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    btn = pill("btn", 200, 200);
    stage().addChild(btn);
  }
  void TearDown() override {
    // The manager works on a reference to the click manager, so it has to go first.
    buttons.reset();
    clicks.reset();
    InputTest::TearDown();
  }
  void registWithCount(double factor = 0.9) {
    // The token is kept because ending it would forget the button. The callback notes the event's
    // target, which lets a test see that the button and not a child was hit.
    keep(buttons->addEventListenerDownUp(
        btn, [this](rt::Event& e) { calls.push_back(e.target ? e.target->name : "-"); }, factor));
  }
  void tap(double x = 200, double y = 200) {
    press(x, y);
    release(x, y);
  }

  std::unique_ptr<MyClickManager> clicks = std::make_unique<MyClickManager>(0);
  // Must stay declared after clicks: members are initialised in order of declaration, and this one
  // takes a reference to it.
  std::unique_ptr<ButtonManager> buttons = std::make_unique<ButtonManager>(*clicks);
  std::shared_ptr<rt::Sprite> btn;
  std::vector<std::string> calls;
};

TEST_F(Buttons, TheGuardRefusesPressesWithin100msOfTheLastAcceptedOneOrOfTheRegistration) {
  struct Tap {
    double pressAt, releaseAt;  // handler times, ms after the registration
    bool accepted;
  };
  struct Case {
    const char* name;
    std::vector<Tap> taps;
  };
  // In the last row the press at 250 is refused, yet 300 is accepted because it lies 100 ms after
  // 200. Had the refusal renewed the guard, only 50 ms would have passed.
  const std::vector<Case> cases = {
      {"99 ms after the registration", {{99, 110, false}}},
      {"100 ms after the registration", {{100, 110, true}}},
      {"60 ms after an accepted press", {{200, 210, true}, {260, 270, false}}},
      {"150 ms after the last accepted press, 10 ms after its release", {{200, 340, true}, {350, 360, true}}},
      {"a refused press does not renew the guard", {{200, 210, true}, {250, 260, false}, {300, 310, true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A frame each millisecond, fine enough to tell 99 ms from 100.
    rt->setFrameRate(1000);
    frames(1);
    calls.clear();
    sounds.clear();
    const double reg = std::floor(rt->clock().nowMs());
    registWithCount();
    int expectedCalls = 0;
    for (const auto& t : c.taps) {
      clockBeforeTurnAt(reg + t.pressAt);
      press(200, 200);
      // The scale right after the press already tells whether it was accepted, before any callback
      // could.
      EXPECT_DOUBLE_EQ(btn->scaleX, t.accepted ? 0.9 : 1) << "at " << t.pressAt;
      clockBeforeTurnAt(reg + t.releaseAt);
      release(200, 200);
      EXPECT_DOUBLE_EQ(btn->scaleX, 1);
      if (t.accepted) ++expectedCalls;
      EXPECT_EQ(static_cast<int>(calls.size()), expectedCalls) << "at " << t.pressAt;
      EXPECT_EQ(static_cast<int>(sounds.size()), expectedCalls) << "a refused press plays nothing";
    }
    // The rows share one button, so each forgets it and the next starts with a fresh registration
    // and guard.
    buttons->removeEventListenerAll();
  }
}

TEST_F(Buttons, APressedButtonShrinksToNineTenthsWhileItsRectangleKeepsItsFullSize) {
  registWithCount();
  // Lets the guard from the registration run out; otherwise the press below would be refused.
  frames(3);
  const rt::Rect full = btn->getBounds(&stage());
  EXPECT_DOUBLE_EQ(full.width, 100);
  EXPECT_DOUBLE_EQ(full.height, 60);

  press(200, 200);
  EXPECT_DOUBLE_EQ(btn->scaleX, 0.9);
  EXPECT_DOUBLE_EQ(btn->scaleY, 0.9);
  // The rectangle is a child and would shrink with the button. Its counter-scale cancels that, 0.9
  // x 1/0.9 = 1, so a finger near the edge does not fall off the button by pressing it.
  EXPECT_DOUBLE_EQ(buttons->hitAreaOf(btn.get())->scaleX, 1 / 0.9);
  const rt::Rect pressed = btn->getBounds(&stage());
  EXPECT_NEAR(pressed.width, 100, 1e-9);
  EXPECT_NEAR(pressed.x, 150, 1e-9);
  // 48 units right of the centre: off the shrunk drawing (45), inside the rectangle (50).
  EXPECT_EQ(stage().hitTarget(248, 228), btn);
  move(248, 228);
  release(248, 228);
  EXPECT_EQ(calls, std::vector<std::string>{"btn"}) << "the button itself is the target";
  EXPECT_EQ(sounds, std::vector<std::string>{"SE_BUTTON"});
  EXPECT_DOUBLE_EQ(btn->scaleX, 1);
  EXPECT_DOUBLE_EQ(buttons->hitAreaOf(btn.get())->scaleX, 1);
}

TEST_F(Buttons, APressThatLeavesRestoresTheScaleAndCallsNothing) {
  registWithCount();
  frames(3);
  press(200, 200);
  move(400, 400);
  EXPECT_DOUBLE_EQ(btn->scaleX, 1) << "restored at the leave";
  // Coming back with the pointer still down does not revive the press: the leave has ended it.
  move(200, 200);
  release(200, 200);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(sounds.empty());
}

TEST_F(Buttons, RectangleCornersFollowTheVariant) {
  struct Case {
    const char* name;
    // The variants share one signature, so a member function pointer in each row is enough to run
    // them all through the same checks.
    rt::LifeToken (ButtonManager::*regist)(const ButtonManager::Target&, TouchCallback, double, int);
    double x, y;
  };
  // The same centred pill is used in each row, so the differing corners come from the variant
  // alone. With "bottom centre" the 60 high rectangle runs from -60 to 0 and the origin lies on
  // its lower edge.
  const std::vector<Case> cases = {
      {"centre", &ButtonManager::addEventListenerDownUp, -50, -30},
      {"bottom centre", &ButtonManager::addEventListenerDownStandard, -50, -60},
      {"top centre", &ButtonManager::addEventListenerUpStandard, -50, 0},
      {"right middle", &ButtonManager::addEventListenerRightStandard, -100, -30},
      {"left middle", &ButtonManager::addEventListenerLeftStandard, 0, -30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = pill(c.name, 300, 300);
    stage().addChild(b);
    keep((buttons.get()->*c.regist)(b, [](rt::Event&) {}, 0.9, ButtonManager::NO_KEY));
    auto holder = buttons->hitAreaOf(b.get());
    ASSERT_TRUE(holder);
    const rt::Rect r = holder->getBounds(b.get());
    EXPECT_DOUBLE_EQ(r.x, c.x);
    EXPECT_DOUBLE_EQ(r.y, c.y);
    EXPECT_DOUBLE_EQ(r.width, 100);
    EXPECT_DOUBLE_EQ(r.height, 60);
    EXPECT_EQ(b->getChildIndex(holder.get()), b->numChildren() - 1) << "the holder lies on top";
    // With its children switched off for the mouse, the button itself becomes the target of a
    // press on the holder or the label.
    EXPECT_FALSE(b->mouseChildren);
  }
}

TEST_F(Buttons, AButtonRegisteredAtHalfScaleGetsARectangleHalfAsLargeAsItShows) {
  btn->scaleX = btn->scaleY = 0.5;
  registWithCount();
  // The size is measured as the parent sees it, 100 x 0.5 = 50, and used inside the button, where
  // the scale applies once more: 50 x 0.5 = 25.
  const rt::Rect r = buttons->hitAreaOf(btn.get())->getBounds(&stage());
  EXPECT_DOUBLE_EQ(r.width, 25);
  EXPECT_DOUBLE_EQ(r.height, 15);
}

TEST_F(Buttons, SoundsPlayAfterTheCallbackAndTheEmptyNameIsSilent) {
  registWithCount();
  frames(3);
  buttons->changeSoundEfect(btn, std::string());
  tap();
  EXPECT_EQ(calls.size(), 1u);
  // The empty name is still passed on as a sound, so one entry is recorded.
  EXPECT_EQ(sounds, std::vector<std::string>{""});
  // Without a name the default sound comes back.
  buttons->changeSoundEfect(btn);
  EXPECT_EQ(buttons->soundOf(btn.get()), std::optional<std::string>("SE_BUTTON"));

  // A callback that changes its own button's sound changes the sound of that very release.
  keep(buttons->addEventListenerDownUp(
      btn, [this](rt::Event&) { buttons->changeSoundEfect(btn, std::string("SE_OTHER")); }, 0.9));
  frames(3);
  sounds.clear();
  tap();
  EXPECT_EQ(sounds, std::vector<std::string>{"SE_OTHER"});
}

TEST_F(Buttons, RegisteringAgainReplacesTheSettingsAndReusesTheOneHolder) {
  registWithCount(0.9);
  auto first = buttons->hitAreaOf(btn.get());
  std::vector<std::string> second;
  // Changed between the two registrations, so the second has to measure the button and take its
  // standard scale anew.
  btn->scaleX = btn->scaleY = 2;
  keep(buttons->addEventListenerDownUp(btn, [&](rt::Event&) { second.push_back("second"); }, 0.5));
  int holders = 0;
  for (auto& c : btn->children()) holders += std::dynamic_pointer_cast<ButtonHitArea>(c) ? 1 : 0;
  EXPECT_EQ(holders, 1);
  EXPECT_EQ(buttons->hitAreaOf(btn.get()), first);
  EXPECT_DOUBLE_EQ(first->getBounds(&stage()).width, 200 * 2) << "measured anew as the parent sees it, then scaled";
  frames(3);
  press(200, 200);
  EXPECT_DOUBLE_EQ(btn->scaleX, 1) << "new factor 0.5 of the new standard scale 2";
  release(200, 200);
  // The second callback replaces the first and is not added to it.
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(second.size(), 1u);
  EXPECT_DOUBLE_EQ(btn->scaleX, 2);
}

TEST_F(Buttons, AnotherClipCanShrinkInsteadOfTheButton) {
  auto balloon = pill("balloon", 400, 400);
  balloon->scaleX = balloon->scaleY = 0.8;
  stage().addChild(balloon);
  registWithCount();
  buttons->setOtherReduction(btn, balloon);
  // A null clip must leave the balloon in place, as the press below shows.
  buttons->setOtherReduction(btn, nullptr);  // ignored
  frames(3);
  press(200, 200);
  // The factor applies to the clip's own scale: 0.8 x 0.9 = 0.72, and the release brings back 0.8,
  // not 1.
  EXPECT_DOUBLE_EQ(balloon->scaleX, 0.8 * 0.9);
  EXPECT_DOUBLE_EQ(btn->scaleX, 1);
  // The button keeps its size, so its rectangle needs no counter-scale.
  EXPECT_DOUBLE_EQ(buttons->hitAreaOf(btn.get())->scaleX, 1);
  release(200, 200);
  EXPECT_DOUBLE_EQ(balloon->scaleX, 0.8);
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(Buttons, ForgettingAllStopsEveryButtonEvenPastAGoneOneAndRegisteringAgainWorks) {
  auto a = pill("a", 100, 500), b = pill("b", 300, 500), c = pill("c", 500, 500);
  std::vector<std::string> hits;
  for (auto& p : {a, b, c}) {
    stage().addChild(p);
    // The callback copies the name and not the pointer: a captured pointer would keep b alive, and
    // the walk below would meet no gone button.
    keep(buttons->addEventListenerDownUp(p, [&hits, n = p->name](rt::Event&) { hits.push_back(n); }, 0.9));
  }
  stage().removeChild(b);
  b.reset();  // gone before the walk
  frames(3);
  // The walk has to get past the entry of the destroyed b to reach c.
  buttons->removeEventListenerAll();
  EXPECT_EQ(buttons->size(), 0);
  tap(100, 500);
  tap(500, 500);
  EXPECT_TRUE(hits.empty());
  EXPECT_TRUE(clicks->hitCheck(c)) << "the button's own record stays, detached";
  // The manager no longer knows the holder, although it is still a child of the button; the
  // registration below finds it there.
  EXPECT_TRUE(buttons->hitAreaOf(c.get()) == nullptr);

  keep(buttons->addEventListenerDownUp(c, [&hits](rt::Event&) { hits.push_back("again"); }, 0.9));
  frames(3);
  tap(500, 500);
  EXPECT_EQ(hits, std::vector<std::string>{"again"});
  int holders = 0;
  for (auto& ch : c->children()) holders += std::dynamic_pointer_cast<ButtonHitArea>(ch) ? 1 : 0;
  EXPECT_EQ(holders, 1) << "the holder left in the button is reused";
}

TEST_F(Buttons, APressHandledAfterItsButtonWasForgottenChangesNothing) {
  registWithCount();
  frames(3);
  // Forgets every button while the press is still being delivered, so the manager's handling of it
  // comes too late.
  auto forget = stage().addEventListener(rt::EventType::MOUSE_DOWN, [&](rt::Event&) { buttons->removeEventListenerAll(); });
  press(200, 200);
  EXPECT_DOUBLE_EQ(btn->scaleX, 1);
  release(200, 200);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(sounds.empty());
  // Taken off before TearDown resets the manager that the listener calls.
  forget.disconnect();
}

TEST_F(Buttons, AKeyGivenAtRegistrationComesBackFromTheRegistry) {
  // Starts at a value other than 7, so a callback that did not run cannot pass for a right key.
  int key = -1;
  keep(buttons->addEventListenerDownUp(btn, [&](rt::Event& e) { key = clicks->getKey(e); }, 0.9, 7));
  frames(3);
  tap(230, 210);  // on the label's side of the button: still the button itself
  EXPECT_EQ(key, 7);
}

TEST_F(Buttons, TheOwnersTokenForgetsItsButtonUnlessTheButtonWasRegisteredAgain) {
  auto count = [this](rt::Event&) { calls.push_back("tap"); };
  // These tokens are held by the test itself, as it ends them by hand in a chosen order.
  rt::LifeToken first = buttons->addEventListenerDownUp(btn, count, 0.9);
  rt::LifeToken again = buttons->addEventListenerDownUp(btn, count, 0.9);
  first.end();
  frames(3);
  tap();
  EXPECT_EQ(calls.size(), 1u) << "the newer registration is in charge";

  buttons->removeEventListenerAll();
  rt::LifeToken afresh = buttons->addEventListenerDownUp(btn, count, 0.9);
  // This token is older than the forgetting of all buttons and must not end the registration made
  // after it.
  again.end();
  EXPECT_TRUE(buttons->isRegistered(btn.get()));

  afresh.end();
  EXPECT_FALSE(buttons->isRegistered(btn.get()));
  frames(3);
  tap();
  EXPECT_EQ(calls.size(), 1u);
  // The click manager keeps its record of the button, but with the click switched off.
  EXPECT_FALSE(clicks->recordOf(btn.get())->func2Flg) << "its click registration went too";
}

TEST_F(Buttons, ButtonsAreHeldWeakly) {
  registWithCount();
  std::weak_ptr<rt::Sprite> watch = btn;
  stage().removeChild(btn);
  // Gives up the last strong pointer once the stage has let go. The button can expire only if
  // neither manager nor the callback holds it.
  btn.reset();
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(buttons->size(), 0);
}

}  // namespace
