/*
 * Checks how MyScroll moves a list behind a masking window: the limits it measures, the drag, the
 * glide and pull-back after a release, and the scroll bar tied to the list. Pointer events are
 * delivered by the runtime's turns, while the movement after a release advances when a test calls
 * play_loop(), mostly through steps(), so positions can be checked frame by frame. Drags, the
 * frame loop and the bar all act on the content's y. The bar expresses that position as a
 * fraction, 1 at the top and 0 at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "input/input_fixture.h"
#include "input/MyScroll.h"
#include "platform/display/movie_clip.h"

namespace {

// Drawn from the row's own origin, so on the content it spans y to y + h; the expected limits are
// worked out from that.
std::shared_ptr<rt::MovieClip> row(double y, double h = 40) {
  auto r = std::make_shared<rt::MovieClip>();
  r->y = y;
  r->graphics.beginFill(0xf2ebde);
  r->graphics.drawRect(0, 0, 280, h);
  r->graphics.endFill();
  return r;
}

// The offset goes into the drawing and the shape's own position stays 0, so a window made here has
// to be measured by what it draws.
std::shared_ptr<rt::Shape> rect(double x, double y, double w, double h) {
  auto s = std::make_shared<rt::Shape>();
  s->graphics.beginFill(0x2b2e36);
  s->graphics.drawRect(x, y, w, h);
  s->graphics.endFill();
  return s;
}

// Exposes the hiding pass.
class ProbeScroll : public MyScroll {
 public:
  using MyScroll::MyScroll;
  using MyScroll::_visibleCheck;
};

// A dialog with a window from y 100 to 600 and a list of 20 rows (each 40 high, every 50 units)
// whose content starts at y 100: the content may range from y 100 (top shown) to -390 (end shown).
class Scroller : public input_test::InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    dialog = std::make_shared<rt::Sprite>();
    stage().addChild(dialog);
    content = std::make_shared<rt::Sprite>();
    content->x = 100;
    content->y = 100;
    for (int i = 0; i < 20; ++i) content->addChild(row(i * 50));
    dialog->addChild(content);
    // The scroller is given the content and the click registry but no window, so the mask has to
    // be in place before make() runs.
    window = rect(100, 100, 300, 500);
    dialog->addChild(window);
    content->setMask(window);
  }
  void TearDown() override {
    scroll.reset();
    clicks.reset();
    InputTest::TearDown();
  }
  // The old scroller is destroyed before the next one is built; a plain assignment would have both
  // alive on the same content for a moment.
  void make() {
    scroll.reset();
    scroll = std::make_unique<ProbeScroll>(content, *clicks);
    scroll->_start();
  }
  // Steps the owner's frame loop n times; returns the content's y after each.
  std::vector<double> steps(int n) {
    std::vector<double> ys;
    for (int i = 0; i < n; ++i) {
      scroll->play_loop();
      ys.push_back(content->y);
    }
    return ys;
  }
  // Presses at (200, y0) and moves through ys, one turn each; then releases where it ended.
  void drag(double y0, const std::vector<double>& ys) {
    press(200, y0);
    for (double y : ys) move(200, y);
    release(200, ys.empty() ? y0 : ys.back());
  }

  std::unique_ptr<MyClickManager> clicks = std::make_unique<MyClickManager>(0);
  std::unique_ptr<ProbeScroll> scroll;
  std::shared_ptr<rt::Sprite> dialog, content;
  std::shared_ptr<rt::Shape> window;
};

TEST_F(Scroller, LimitsComeFromTheContentAndItsWindow) {
  make();
  EXPECT_DOUBLE_EQ(scroll->MAX_Y, 100);
  // The last row starts at 19 * 50 = 950 and ends at 990, and its bottom meets the window's bottom
  // at 600 - 990 = -390.
  EXPECT_DOUBLE_EQ(scroll->MIN_Y, -390);
  EXPECT_DOUBLE_EQ(scroll->DISTANCE, 490);
  EXPECT_DOUBLE_EQ(scroll->VIEW_AREA_MIN_Y, 100);
  EXPECT_DOUBLE_EQ(scroll->VIEW_AREA_MAX_Y, 600);
  ASSERT_EQ(content->hitArea(), scroll->tgHitArea());
  EXPECT_EQ(content->getChildIndex(scroll->tgHitArea().get()), 0);
  EXPECT_FALSE(scroll->tgHitArea()->visible);
}

// The distance is cut to whole units and has to exceed ten. From 145 to 134.1 is 10.9, which
// counts as 10 and leaves the content still; to 134 is 11, and the content jumps the full 11 to
// 89. mouseDownFlg goes from 1 while pressed to 3 while dragging and back to 0.
TEST_F(Scroller, ADragStartsBeyondTenWholeUnitsAndCatchesUpAtOnce) {
  struct Case {
    double to;
    double contentY;
    int state;
  };
  // Pressed in the gap between two rows (local y 45): the hit area takes it.
  const std::vector<Case> cases = {{135, 100, 1}, {134.1, 100, 1}, {134, 89, 3}, {155, 100, 1}, {156, 111, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    make();
    content->y = 100;
    press(200, 145);
    EXPECT_EQ(scroll->mouseDownFlg, 1);
    move(200, c.to);
    EXPECT_DOUBLE_EQ(content->y, c.contentY);
    EXPECT_EQ(scroll->mouseDownFlg, c.state);
    release(200, c.to);
    EXPECT_EQ(scroll->mouseDownFlg, 0);
  }
}

TEST_F(Scroller, ReleasedPastAnEndItIsPulledBackInPinnedFrames) {
  struct Case {
    const char* name;
    double press;
    std::vector<double> moves;  // the last move sets the last drag step
    double overshoot, lastStep;
    int frames;  // the frame on which it comes to rest
    double gap;  // where it stops, past the top
  };
  const std::vector<Case> cases = {
      {"100 past, last step 3", 300, {397, 400}, 100, 3, 15, 0},
      {"100 past, last step 0.5", 300, {399.5, 400}, 100, 0.5, 35, 1.57},
      {"5 past, last step 3", 300, {288, 302, 305}, 5, 3, 14, 0.24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    make();
    content->y = 100;
    // The third row first goes 12 up, since a net move of 5 would not pass the ten-unit threshold
    // and no drag would begin.
    drag(c.press, c.moves);
    ASSERT_DOUBLE_EQ(content->y, 100 + c.overshoot);
    ASSERT_DOUBLE_EQ(std::abs(scroll->movementY), c.lastStep);
    // The frame on which it comes to rest: its step is 0 and it never moves again.
    std::vector<double> ys, loops;
    for (int i = 0; i < 80; ++i) {
      scroll->play_loop();
      ys.push_back(content->y);
      loops.push_back(scroll->loopMovementY);
    }
    // Scans back from the last frame while the step is 0 and the position is final, leaving the
    // one-based frame of rest, or 0 if the content was still moving at the end.
    int rest = 0;
    for (int i = 79; i >= 0 && loops[i] == 0 && ys[i] == ys.back(); --i) rest = i + 1;
    EXPECT_EQ(rest, c.frames);
    // In the third row the first step is 5 / 8 * 0.92 = 0.575. After 13 steps, about 4.76 in all,
    // the next would fall under 0.2, so the content stops 0.24 short on frame 14.
    EXPECT_NEAR(content->y - scroll->MAX_Y, c.gap, 0.01);
    if (c.gap == 0) {
      EXPECT_EQ(content->y, scroll->MAX_Y) << "set exactly onto the limit";
    }
    if (c.overshoot == 100 && c.lastStep == 3) {
      EXPECT_NEAR(ys[0], 200 - 11.5, 1e-9);
      EXPECT_NEAR(ys[0] - ys[1], 10.58, 1e-9);
      EXPECT_NEAR(ys[1] - ys[2], 9.7336, 1e-9);
    }
  }
}

TEST_F(Scroller, AGlideShrinksByItsFactorAndAPressStopsIt) {
  make();
  drag(300, {280, 260});  // two steps of 20 upwards
  ASSERT_DOUBLE_EQ(content->y, 60);
  auto ys = steps(70);
  // The glide starts from the last drag step: 20 * 0.92 = 18.4, then 16.928. The 56th step would
  // be under 0.2, so 55 frames move, and the content ends near -168, well before its limit of
  // -390.
  EXPECT_NEAR(ys[0], 60 - 18.4, 1e-9);
  EXPECT_NEAR(ys[0] - ys[1], 16.928, 1e-9);
  int moving = 0;
  for (size_t i = 1; i < ys.size(); ++i)
    if (ys[i] != ys[i - 1]) moving = static_cast<int>(i) + 1;
  EXPECT_EQ(moving, 55) << "until the step falls under 0.2";

  drag(300, {280, 260});
  steps(3);
  press(200, 300);
  // The press clears the step at once, so running the frame loop with the button held moves
  // nothing.
  EXPECT_EQ(scroll->loopMovementY, 0);
  const double at = content->y;
  steps(5);
  EXPECT_EQ(content->y, at);
  release(200, 300);
}

TEST_F(Scroller, AGlidePastAnEndTurnsIntoAPullBackOnTheNextFrame) {
  make();
  content->y = 67;
  // The first move of 11 passes the threshold and the second sets a last step of 20, so the
  // content goes from 67 to 98.
  drag(300, {311, 331});  // content to 98, moving down by 20
  ASSERT_DOUBLE_EQ(content->y, 98);
  auto ys = steps(2);
  EXPECT_NEAR(ys[0], 98 + 18.4, 1e-9);
  // The glide ends at 116.4, so the next step is -16.4 / 8 * 0.92, about -1.89; it replaces the
  // glide's step and is not added to it.
  EXPECT_NEAR(ys[1] - ys[0], (100 - ys[0]) / 8 * 0.92, 1e-9);
  EXPECT_EQ(scroll->zeroFlg, 2);
}

// Stopping switches off what play_loop() does, not the pointer handling: the drag of 100 still
// moves the content.
TEST_F(Scroller, AStoppedScrollerFollowsDragsOnly) {
  make();
  scroll->_stop();
  drag(300, {200});
  EXPECT_DOUBLE_EQ(content->y, 0);
  content->y = 300;  // far past the top
  steps(10);
  EXPECT_DOUBLE_EQ(content->y, 300) << "no glide or pull-back while stopped";
  scroll->_start();
  steps(1);
  EXPECT_LT(content->y, 300);
}

TEST_F(Scroller, ContentShorterThanItsWindowSpringsBackToWhereItStood) {
  while (content->numChildren() > 3) content->removeChildAt(content->numChildren() - 1);
  make();
  // Three rows end at 140, so lining up their bottom with the window's would give 600 - 140 = 460,
  // below the top position. The lower limit is held at the upper one instead.
  EXPECT_DOUBLE_EQ(scroll->MIN_Y, 100);
  EXPECT_DOUBLE_EQ(scroll->MAX_Y, 100);
  drag(150, {200});
  EXPECT_DOUBLE_EQ(content->y, 150);
  steps(200);
  // From a gap of 1.74 the first pull-back step would be about 0.2, the size at which movement
  // stops, so the content may rest that far from its limit.
  EXPECT_NEAR(content->y, 100, 1.75);
}

// The clip sits at 0 in the list, so moving the list sets its place in the window directly. Below
// the window it stays visible for a while past the edge: it shows at 530 and is hidden at 545.
TEST_F(Scroller, ChildClipsFarOutsideTheWindowAreHidden) {
  struct Case {
    double p;
    bool visible;
  };
  // Window 0..500; a 40-unit clip at p (its y plus the content's y).
  const std::vector<Case> cases = {{-45, false}, {-10, true}, {530, true}, {545, false}};
  auto list = std::make_shared<rt::Sprite>();
  auto clip = row(0, 40);
  list->addChild(clip);
  list->addChild(rect(0, 0, 280, 2000));
  dialog->addChild(list);
  auto win = rect(0, 0, 300, 500);
  dialog->addChild(win);
  list->setMask(win);
  ProbeScroll s(list, *clicks);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.p);
    list->y = c.p;
    s._visibleCheck();
    EXPECT_EQ(clip->visible, c.visible);
  }
}

// Adds a track from 100 to 600 and a knob drawn 20 units to either side of its origin, so knob->y
// is its middle. Its starting y of 130 matches neither end, which shows whether an order moved it.
class ScrollBar : public Scroller {
 protected:
  void SetUp() override {
    Scroller::SetUp();
    track = std::make_shared<rt::Sprite>();
    track->x = 450;
    track->y = 100;
    track->graphics.beginFill(0x8b5e3c);
    track->graphics.drawRect(0, 0, 20, 500);
    track->graphics.endFill();
    dialog->addChild(track);
    knob = std::make_shared<rt::Sprite>();
    knob->x = 450;
    knob->y = 130;
    knob->graphics.beginFill(0x005752);
    knob->graphics.drawRect(0, -20, 20, 40);
    knob->graphics.endFill();
    dialog->addChild(knob);
  }
  std::shared_ptr<rt::Sprite> track, knob;
};

TEST_F(ScrollBar, TheKnobFollowsTheViewAndCanBeDragged) {
  make();
  scroll->toUseDepthMeter(knob, track);
  auto* bar = scroll->depthManager();
  // The knob stays wholly on the track: 100 + 20 = 120 at the top and 600 - 20 = 580 at the end.
  EXPECT_DOUBLE_EQ(bar->MIN_Y, 120);
  EXPECT_DOUBLE_EQ(bar->MAX_Y, 580);

  scroll->OrderDepth(0);
  EXPECT_DOUBLE_EQ(knob->y, 130) << "its last fraction is 0 to begin with";
  scroll->OrderDepth(1);
  EXPECT_DOUBLE_EQ(knob->y, 120);
  EXPECT_DOUBLE_EQ(content->y, 100);
  scroll->OrderDepth(0);
  EXPECT_DOUBLE_EQ(knob->y, 580);
  EXPECT_DOUBLE_EQ(content->y, -390);

  // Pressed on the knob, the track takes it; dragged above the track, the content's top shows.
  press(460, 580);
  move(460, 110);
  EXPECT_DOUBLE_EQ(knob->y, 120);
  EXPECT_DOUBLE_EQ(content->y, 100);
  move(460, 350);
  EXPECT_DOUBLE_EQ(knob->y, 350);
  // The knob has 580 - 120 = 460 units to travel, so at 350 the fraction is 230 / 460 = 0.5 and
  // the content stands at -390 + 245 = -145.
  EXPECT_DOUBLE_EQ(content->y, -390 + 490 * (580 - 350) / 460.0);
  release(460, 350);

  // Pulled past the top, the knob stays pinned at the top.
  content->y = 180;
  steps(1);
  EXPECT_DOUBLE_EQ(knob->y, 120);
}

// With a DISTANCE of 0 a plain division would give no usable fraction, so the position counts as 1
// and the knob goes to its top even while the content is pulled to 130.
TEST_F(ScrollBar, WithoutARangeTheKnobStandsAtTheTop) {
  while (content->numChildren() > 3) content->removeChildAt(content->numChildren() - 1);
  make();
  scroll->toUseDepthMeter(knob, track);
  ASSERT_EQ(scroll->DISTANCE, 0);
  content->y = 130;
  steps(1);
  EXPECT_FALSE(std::isnan(knob->y));
  EXPECT_DOUBLE_EQ(knob->y, 120);
  EXPECT_DOUBLE_EQ(scroll->getNowPercent(), 1);
}

TEST_F(ScrollBar, StepButtonsMoveTheViewByAFifthOfATenth) {
  auto up = testing_support::box("up", 500, 100, 40, 40), down = testing_support::box("down", 500, 560, 40, 40);
  dialog->addChild(up);
  dialog->addChild(down);
  make();
  scroll->toUseDepthMeter(knob, track, up, down);
  scroll->OrderDepth(0.5);
  press(510, 110);
  release(510, 110);
  // One click changes the fraction by 0.05, which is 24.5 of the 490 units; the two clicks down
  // then take it from 0.55 to 0.45.
  EXPECT_NEAR(scroll->getNowPercent(), 0.55, 1e-12);
  press(510, 570);
  release(510, 570);
  press(510, 570);
  release(510, 570);
  EXPECT_NEAR(scroll->getNowPercent(), 0.45, 1e-12);

  // A click whose callback is still waiting when the bar goes does nothing.
  auto eject = stage().addEventListener(rt::EventType::MOUSE_UP, [&](rt::Event&) { scroll->toEjectDepthMeter(); });
  press(510, 110);
  release(510, 110);
  EXPECT_EQ(scroll->depthManager(), nullptr);
  EXPECT_NEAR(scroll->getNowPercent(), 0.45, 1e-12);
  eject.disconnect();
}

TEST_F(Scroller, MeasuringAgainLaysOneFreshHitAreaEvenAfterItWasTakenOut) {
  make();
  auto hit = scroll->tgHitArea();
  content->removeChild(hit);  // someone else took it out
  while (content->numChildren() > 5) content->removeChildAt(content->numChildren() - 1);
  scroll->checkMySize();
  EXPECT_EQ(hit->parent(), content.get());
  // The five rows left end at 4 * 50 + 40 = 240. Had the first rectangle stayed in the drawing,
  // the height would still be 990.
  EXPECT_DOUBLE_EQ(hit->getBounds(hit.get()).height, 240) << "only the new rectangle";
  scroll->checkMySize();
  EXPECT_DOUBLE_EQ(hit->getBounds(hit.get()).height, 240);
  int hits = 0;
  for (auto& c : content->children()) hits += std::dynamic_pointer_cast<DummySprite>(c) ? 1 : 0;
  EXPECT_EQ(hits, 1);
}

TEST_F(Scroller, RemovalDropsEveryListenerAndTheHitArea) {
  make();
  auto hit = scroll->tgHitArea();
  scroll->_remove();
  EXPECT_EQ(hit->parent(), nullptr);
  EXPECT_EQ(content->hitArea(), nullptr);
  EXPECT_FALSE(clicks->hitCheck(content));
  drag(300, {200});
  EXPECT_DOUBLE_EQ(content->y, 100);
  // Destroying a scroller that was already removed has to work too.
  scroll.reset();
}

TEST_F(Scroller, TheSceneIsFoundAndLeavingTheWindowEndsTheDrag) {
  context->isSceneHook = [this](const rt::DisplayObject& o) { return &o == dialog.get(); };
  // The painted background keeps the pointer over the scene at (200,800), so that what ends the
  // drag is leaving the content.
  dialog->graphics.beginFill(0x59493f);
  dialog->graphics.drawRect(0, 0, 640, 1120);
  dialog->graphics.endFill();
  make();
  EXPECT_EQ(scroll->scene(), dialog);
  press(200, 300);
  move(200, 250);
  EXPECT_EQ(scroll->mouseDownFlg, 3);
  // After the drag the rows reach down to 50 + 990 = 1040, but the mask ends at 600, so 800 counts
  // as outside the content.
  move(200, 800);  // off the window, still over the scene: the content's roll-out ends it
  EXPECT_EQ(scroll->mouseDownFlg, 0);
  release(200, 800);
}

}  // namespace
