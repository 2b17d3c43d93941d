// Stage 4's music box: four dials stepped by their own tap areas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/BitmapDataMaster.h"
#include "hako/HAKO_DREAM.h"
#include "support/log_capture.h"
#include "hako/hako_fixture.h"

namespace {

using hakotest::DialBoxTest;
using Numbers = std::vector<int>;

// Works on the box through its four tap areas and compares all four dial numbers at once, so a tap
// that steps a neighbour's dial shows up too. A complete box starts at 1 1 1 1, while an inert one
// reports zeros.
class DreamBox : public DialBoxTest {
 protected:
  void SetUp() override {
    DialBoxTest::SetUp();
    // The tap areas are clips apart from the dial pictures mc_charPanel1 to 4; this prefix makes
    // the fixture's dial names lead to the areas.
    tapPrefix = "mc_kakudai1/mc_panelHitArea";
    build("DREAM");
  }
  std::string area(int n) const { return dial(n); }
};

TEST_F(DreamBox, BuiltByNameItStandsClosedWithEveryDialAtOne) {
  EXPECT_EQ(box->symbolName(), "HAKO_DREAM");
  EXPECT_TRUE(shown("mc_close"));
  EXPECT_EQ(closedFrame(), 1);
  for (const char* hidden : {"mc_open", "mc_kakudai1", "button_gimicReset", "button_kakudaiClose"})
    EXPECT_FALSE(shown(hidden)) << hidden;
  EXPECT_EQ(box->dialNumbers(), (Numbers{1, 1, 1, 1}));
  step(3);
  // One entry per step, so three steps of an untouched box give three standby steps.
  EXPECT_EQ(standby, (std::vector<bool>{true, true, true}));
  EXPECT_TRUE(sounds->take().empty());
}

TEST_F(DreamBox, EachTapAreaStepsItsOwnDialWhereverItIsTouched) {
  zoomIn();
  EXPECT_TRUE(shown("button_gimicReset"));
  EXPECT_TRUE(shown("button_kakudaiClose"));
  struct Case {
    int dial;
    double fx, fy;  // where in the area's bounds, as fractions
    Numbers after;
  };
  // The rows build on each other without a reset. The two taps on dial 1 take it from 1 to 3, and
  // each later row keeps that 3.
  const std::vector<Case> cases = {
      {1, 0.5, 0.1, {2, 1, 1, 1}},   // on the number
      {1, 0.5, 0.9, {3, 1, 1, 1}},   // on the arrow
      {3, 0.05, 0.5, {3, 1, 2, 1}},  // its left edge
      {4, 0.95, 0.95, {3, 1, 2, 2}},
      {2, 0.5, 0.5, {3, 2, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("dial " + std::to_string(c.dial));
    const rt::Rect r = bounds(area(c.dial));
    // Keeps every area at least 80 wide and high, large enough for a finger.
    EXPECT_GE(r.width, 80);
    EXPECT_GE(r.height, 80);
    // Turns the fractions into a stage point: 0.05 across and 0.5 down is just inside the left
    // edge at half height.
    tapAt(rt::Point{r.x + r.width * c.fx, r.y + r.height * c.fy});
    step();
    EXPECT_EQ(box->dialNumbers(), c.after);
    EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_BUTTON"});
  }
  // Between the areas, on the zoom view's plate: nothing steps, nothing sounds.
  const rt::Rect a1 = bounds(area(1)), a2 = bounds(area(2));
  // The middle of the gap between areas 1 and 2. Both taps miss, so one step is enough to check
  // them together.
  tapAt(rt::Point{(a1.x + a1.width + a2.x) / 2, a1.y + a1.height / 2});
  tapAt(rt::Point{300, 60});
  step();
  EXPECT_EQ(box->dialNumbers(), (Numbers{3, 2, 2, 2}));
  EXPECT_TRUE(sounds->take().empty());
}

TEST_F(DreamBox, TheDialsWrapTwoTapsInAStepCountOnceAndTheResetComesFirst) {
  zoomIn();
  // Nine taps take the dial from 1 to 10; the tenth, below, must wrap to 1 and not to 0.
  turn(2, 9);
  EXPECT_EQ(box->dialNumbers(), (Numbers{1, 10, 1, 1}));
  turn(2, 1);
  EXPECT_EQ(box->dialNumbers(), (Numbers{1, 1, 1, 1})) << "10 steps to 1";
  sounds->take();

  tapAt(area(3));
  tapAt(area(3));
  step();
  EXPECT_EQ(box->dialNumbers(), (Numbers{1, 1, 2, 1})) << "one latch: two taps before a step are one";
  // Dial 4 goes from 1 to 2, while dial 1 never sees its tap.
  tapAt(area(1));
  tapAt(area(4));
  step();
  EXPECT_EQ(box->dialNumbers(), (Numbers{1, 1, 2, 2})) << "the later tap overwrites the earlier";
  sounds->take();

  // The reset and a dial tap latched before one step: the tap lands on the reset dials.
  tapAt("button_gimicReset");
  tapAt(area(1));
  step();
  EXPECT_EQ(box->dialNumbers(), (Numbers{2, 1, 1, 1}));
  EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_BUTTON"});
  tapButton("button_gimicReset");
  EXPECT_EQ(box->dialNumbers(), (Numbers{1, 1, 1, 1}));
  EXPECT_TRUE(shown("mc_kakudai1")) << "the reset leaves the zoom view";
}

TEST_F(DreamBox, ReopeningTheDialogKeepsTheDialsAndClosesTheZoomView) {
  zoomIn();
  turn(1, 4);
  tapButton("button_kakudaiClose");
  EXPECT_FALSE(shown("mc_kakudai1"));
  EXPECT_FALSE(shown("button_gimicReset") || shown("button_kakudaiClose"));
  zoomIn();
  // Called with the zoom view open, so it is this call that must close the view, while dial 1
  // keeps the 5 that four taps gave it.
  box->dispReset();  // the dialog closed and opened again
  step();
  EXPECT_FALSE(shown("mc_kakudai1"));
  EXPECT_FALSE(shown("button_gimicReset") || shown("button_kakudaiClose"));
  EXPECT_EQ(box->dialNumbers(), (Numbers{5, 1, 1, 1}));
  tapAt(area(1));
  step();
  EXPECT_EQ(box->dialNumbers(), (Numbers{5, 1, 1, 1})) << "the closed zoom view takes no taps";
  zoomIn();
  turn(1, 1);
  EXPECT_EQ(box->dialNumbers(), (Numbers{6, 1, 1, 1}));
}

TEST_F(DreamBox, TheAnswerOpensTheBoxWithItsSoundTwoFpsAfterTheSolvingTap) {
  // Two rates show that the delays follow main->fps and are not fixed numbers of steps.
  for (int fps : {24, 30}) {
    SCOPED_TRACE("fps " + std::to_string(fps));
    main->fps = fps;
    // The first pass uses the box from SetUp. The second needs a new one, as the old one is
    // already open, and it is built after the rate has changed.
    if (fps != 24) {
      box->remove();
      build("DREAM");
    }
    standby.clear();
    // The counters belong to the fixture and outlive the box, so the second pass must start them
    // from zero again.
    openStarts = openEnds = 0;
    zoomIn();
    // The answer is 9 3 1 7. With dial 3 left at 1, the last tap on dial 4 would already open the
    // box.
    turn(3, 1);  // dial 3 starts at its answer 1: away from it first
    turn(1, 8);
    turn(2, 2);
    turn(4, 6);
    EXPECT_EQ(box->dialNumbers(), (Numbers{9, 3, 2, 7}));
    // Eight taps take dial 3 from 2 to 10, the last number before the wrap.
    turn(3, 8);
    EXPECT_EQ(openStarts, 0) << "10 is not the answer";
    turn(3, 1);  // 10 -> 1 completes it
    sounds->take();
    EXPECT_EQ(openStarts, 1);
    EXPECT_EQ(closedFrame(), 2);
    EXPECT_FALSE(box->mouseEnabled || box->mouseChildren);
    EXPECT_FALSE(shown("button_gimicReset") || shown("button_kakudaiClose"));
    // The solving step has its entry already, so the entries from this index on belong to the
    // steps after it.
    const size_t solved = standby.size();
    // Taps after the solving one are dropped: the dials stay, nothing sounds.
    int frame = 0;  // steps since the solving one
    // The second condition ends the loop if the opening never comes, after 96 steps at 24 fps.
    while (openEnds == 0 && frame < 4 * fps) {
      tapAt(area(2));
      step();
      ++frame;
      // Halfway to the opening: at 24 fps the view is gone at step 24 and the box opens at step
      // 48.
      if (frame == fps) {
        EXPECT_FALSE(shown("mc_kakudai1")) << "the zoom view closes fps frames on";
      }
    }
    EXPECT_EQ(frame, 2 * fps);
    for (size_t i = solved; i < standby.size(); ++i) EXPECT_FALSE(standby[i]) << "step " << i - solved + 1;
    EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_OPEN_WOOD_BOX"});
    // Dial 2 is still at 3, although it was tapped before every step of the wait.
    EXPECT_EQ(box->dialNumbers(), (Numbers{9, 3, 1, 7}));
    EXPECT_TRUE(shown("mc_open"));
    EXPECT_FALSE(shown("mc_close"));
    // Runs on past the end to show that the opening is reported once and its sound is not
    // repeated.
    step(fps);
    EXPECT_EQ(openStarts, 1);
    EXPECT_EQ(openEnds, 1);
    EXPECT_TRUE(sounds->take().empty());
  }
}

TEST_F(DreamBox, NothingOfTheBoxStaysAliveAfterRemoveButTheCachedPictures) {
  zoomIn();
  turn(1, 2);
  // Weak pointers watch the objects without keeping them alive; the pointers returned by the child
  // calls are temporary and end with their statement.
  std::weak_ptr<rt::DisplayObject> weakBox = box;
  std::weak_ptr<rt::DisplayObject> weakDial = box->child<rt::DisplayObjectContainer>("mc_kakudai1")->child<rt::DisplayObject>("mc_charPanel1");
  auto picture = main->bitmapDataMaster->getGameBmp("GIMIC_DREAM_PANEL_3");
  ASSERT_TRUE(picture);
  const int width = picture->width();
  box->remove();
  EXPECT_EQ(box->parent(), nullptr);
  // Gives up the fixture's own pointer, which would otherwise keep the box alive and make the
  // checks below fail.
  box.reset();
  frames(1);
  EXPECT_TRUE(weakBox.expired());
  EXPECT_TRUE(weakDial.expired());
  EXPECT_EQ(main->bitmapDataMaster->getGameBmp("GIMIC_DREAM_PANEL_3"), picture) << "still the cached picture";
  EXPECT_EQ(picture->width(), width);
  EXPECT_GT(width, 0);
}

// Short forms of the box's art: a missing dial or closed picture is named once; the box stays inert.
TEST_F(DreamBox, AMissingDialOrClosedPictureIsNamedOnceAndLeavesTheBoxInert) {
  using hakotest::part;
  // DREAM_NO_DIAL3 lists dials 1, 2 and 4 and one tap area, so the tap on area 1 further down hits
  // a real part in that form.
  ASSERT_TRUE(lib().loadText(hakotest::shortArt({{"DREAM_NO_DIAL3", "DREAM", "DreamClose",
                                                  {part("mc_charPanel1", "DreamPanelDial", 120, 300),
                                                   part("mc_charPanel2", "DreamPanelDial", 240, 300),
                                                   part("mc_charPanel4", "DreamPanelDial", 480, 300),
                                                   part("mc_panelHitArea1", "DreamDialTap", 120, 300)}},
                                                 {"DREAM_NO_CLOSE", "DREAM", "", {}, "DreamZoom"}}),
                             "short.json"))
      << lib().errors().back();
  box->remove();
  for (const char* symbol : {"DREAM_NO_DIAL3", "DREAM_NO_CLOSE"}) {
    SCOPED_TRACE(symbol);
    // Made before the box, so that it catches what is logged while the box is built and placed.
    testsupport::LogCapture log;
    box = std::make_shared<HAKO_DREAM>(symbol);
    place();
    ASSERT_EQ(log.lines.size(), 1u) << log.all();
    // The std::string makes this a comparison of text; two plain character pointers would be
    // compared by address.
    EXPECT_NE(log.lines[0].find(symbol == std::string("DREAM_NO_CLOSE") ? "mc_close" : "mc_charPanel3"), std::string::npos)
        << log.lines[0];
    zoomIn();
    tapAt(area(1));
    step();
    EXPECT_TRUE(sounds->take().empty());
    // Zeros instead of the usual ones show that the dials were never set up.
    EXPECT_EQ(box->dialNumbers(), (Numbers{0, 0, 0, 0}));
    EXPECT_EQ(openStarts, 0);
    box->remove();
    box.reset();
    frames(1);
  }
}

TEST_F(DreamBox, TheLibraryHoldsEveryNameOfTheBoxAndItsPictures) {
  ASSERT_TRUE(lib().has("HAKO_DREAM", rt::SymbolKind::Clip));
  EXPECT_EQ(lib().clipDef("HAKO_DREAM")->className, "src.stage.hako.HAKO_DREAM");
  for (const char* part : {"mc_close", "mc_open", "mc_kakudai1", "mc_kakudai1HitArea", "button_gimicReset", "button_kakudaiClose"})
    EXPECT_NE(find(part), nullptr) << part;
  for (int n = 1; n <= 4; ++n) {
    // The cast checks the class of each dial, so a plain clip of the right name would fail.
    EXPECT_TRUE(std::dynamic_pointer_cast<DreamPanel>(find("mc_kakudai1/mc_charPanel" + std::to_string(n)))) << n;
    EXPECT_NE(find(area(n)), nullptr) << n;
  }
  // closedFrame() is 1 while the box is shut and 2 once it is solved, so the clip needs both
  // frames.
  EXPECT_EQ(box->child<rt::MovieClip>("mc_close")->totalFrames(), 2);
  for (int n = 1; n <= 10; ++n) EXPECT_TRUE(lib().has("GIMIC_DREAM_PANEL_" + std::to_string(n), rt::SymbolKind::Bitmap)) << n;
  for (const char* bmp : {"BMP_HINT_DREAM", "BMP_ANSER_DREAM", "BMP_SELECT_HAKO_DREAM", "BMP_HAKO_DREAM"})
    EXPECT_TRUE(lib().has(bmp, rt::SymbolKind::Bitmap)) << bmp;
  for (const char* se : {"SE_BUTTON", "SE_OPEN_WOOD_BOX"}) EXPECT_NE(main->soundMaster->sm->se(se), nullptr) << se;
  EXPECT_TRUE(lib().missing().empty());
}

}  // namespace
