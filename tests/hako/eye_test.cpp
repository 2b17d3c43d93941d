// Stage 21's colour-path box: sixteen arrows turned by taps at stage points, the path traced.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "hako/HAKO_EYE.h"
#include "hako/touch_fixture.h"

namespace {

using Sounds = std::vector<std::string>;
using Cells = std::vector<std::pair<int, int>>;
// Rows and columns run from 1 to 4. A heading counts eighth turns clockwise from up, so a clip's
// rotation is its heading times 45: heading 3 is 135 degrees, down-right, and leads from (1, 1) to
// (2, 2).
struct Heading {
  int row, col, heading;
};
using Headings = std::vector<Heading>;

// The two paths that open the box: the headings of the arrows from (2, 2) on.
const Headings kFirst = {{2, 2, 1}, {1, 3, 2}, {1, 4, 4}, {2, 4, 6}, {2, 3, 7}, {1, 2, 5}, {2, 1, 4},
                         {3, 1, 3}, {4, 2, 6}, {4, 1, 1}, {3, 2, 2}, {3, 3, 4}, {4, 3, 1}, {3, 4, 4}};
// From (2, 2) this path goes right to (2, 3), then (1, 4), (2, 4), (1, 3) and (1, 2). The last
// nine entries, from (1, 2) on, equal those of kFirst.
const Headings kSecond = {{2, 2, 2}, {2, 3, 1}, {1, 4, 4}, {2, 4, 7}, {1, 3, 6}, {1, 2, 5}, {2, 1, 4},
                          {3, 1, 3}, {4, 2, 6}, {4, 1, 1}, {3, 2, 2}, {3, 3, 4}, {4, 3, 1}, {3, 4, 4}};

// h is a copy, so the constants stay as they are. A change to a cell that is not in the list
// leaves the list as it was.
Headings with(Headings h, Heading change) {
  for (Heading& x : h)
    if (x.row == change.row && x.col == change.col) x.heading = change.heading;
  return h;
}

class EyeBox : public hakotest::TouchBoxTest {
 protected:
  void SetUp() override {
    TouchBoxTest::SetUp();
    build("EYE");
    step(2);
    zoomIn();
  }
  static std::string arrow(int r, int c) { return "mc_kakudai1/mc_button" + std::to_string(r) + std::to_string(c); }
  HAKO_EYE& eye() const { return *as<HAKO_EYE>(); }
  // The point is the arrow's own position, not the middle of its bounds, so turning the arrow does
  // not move it. The arrow must exist.
  rt::Point arrowCentre(int r, int c) const {
    auto a = find(arrow(r, c));
    return a->parent()->localToGlobal({a->x, a->y});
  }
  void set(const Headings& h) {
    for (const Heading& x : h) eye().setHeading(x.row, x.col, x.heading);
  }
  // Sets the headings directly, without taps, and traces them. Arrows not in h keep their heading,
  // so the caller resets the box first.
  bool opens(const Headings& h) {
    set(h);
    bool reached = false;
    eye().path(&reached);
    return reached;
  }
  // Taps each arrow round to its heading.
  void tapTo(const Headings& h) {
    // A tap turns an arrow by one and 7 wraps to 0: from 3 to 2 takes seven taps, and an arrow
    // already on its heading takes none. The loop has no limit, so the box must still be taking
    // taps.
    for (const Heading& x : h)
      while (eye().heading(x.row, x.col) != x.heading) {
        tapAt(arrowCentre(x.row, x.col));
        step();
      }
  }
};

TEST_F(EyeBox, TheArtHasSixteenArrowsOfTheTableColoursAllHeadingDownRight) {
  expectOrderArt({arrow(1, 1), arrow(4, 4)});
  for (int n = 1; n <= 3; ++n) EXPECT_TRUE(lib().has("GIMIC_EYE_PANEL_" + std::to_string(n), rt::SymbolKind::Bitmap));
  for (int r = 1; r <= 4; ++r)
    for (int c = 1; c <= 4; ++c) {
      auto a = std::dynamic_pointer_cast<EyePanel>(find(arrow(r, c)));
      ASSERT_TRUE(a) << r << c;
      EXPECT_EQ(a->dispPanelNo(), HAKO_EYE::buttonInitialColors[r][c]);
      EXPECT_EQ(a->rotationStat(), 3);
      EXPECT_EQ(a->rotation, 135);
      EXPECT_GE(a->currentRadiusWidth(), 40) << "a hit circle of 80 or more";
      if (c > 1) {
        EXPECT_GE(a->x - find(arrow(r, c - 1))->x, 2 * a->currentRadiusWidth()) << "circles apart";
      }
    }
}

TEST_F(EyeBox, TheTracesOfEachSetting) {
  struct Case {
    const char* what;
    Headings headings;
    bool opens;
  };
  // In the failing cases, heading 3 at (3, 3) enters the goal as the 14th cell instead of the
  // 16th, heading 2 at (1, 4) leads to column 5, and heading 0 at (4, 1) goes back to (3, 1). With
  // nothing set, the arrows run down the diagonal and reach the goal in four cells.
  const std::vector<Case> cases = {
      {"the first path", kFirst, true},
      {"the second path", kSecond, true},
      {"the first, start arrow turned up", with(kFirst, {1, 1, 0}), true},
      {"the first, goal arrow turned left", with(kFirst, {4, 4, 6}), true},
      {"the second, start and goal turned", with(with(kSecond, {1, 1, 7}), {4, 4, 2}), true},
      {"the goal after fewer cells", with(kFirst, {3, 3, 3}), false},
      {"off the grid", with(kFirst, {1, 4, 2}), false},
      {"back on the start", with(kFirst, {2, 2, 7}), false},
      {"a cell entered twice", with(kFirst, {4, 1, 0}), false},
      {"a colour out of the cycle", with(kFirst, {1, 3, 4}), false},
      {"every arrow down-right", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tapButton("button_gimicReset");
    EXPECT_EQ(opens(c.headings), c.opens);
  }
  tapButton("button_gimicReset");
  set(kFirst);
  bool reached = false;
  EXPECT_EQ(eye().path(&reached), (Cells{{1, 1}, {2, 2}, {1, 3}, {1, 4}, {2, 4}, {2, 3}, {1, 2}, {2, 1}, {3, 1}, {4, 2}, {4, 1}, {3, 2}, {3, 3}, {4, 3}, {3, 4}, {4, 4}}));
  EXPECT_EQ(openStarts, 0) << "tracing by hand opens nothing";
}

TEST_F(EyeBox, ATapTurnsTheArrowUnderItAndOffEveryArrowPlaysNothing) {
  tapAt(arrowCentre(2, 3));
  step();
  EXPECT_EQ(eye().heading(2, 3), 4);
  EXPECT_EQ(find(arrow(2, 3))->rotation, 180);
  EXPECT_EQ(sounds->take(), Sounds{"SE_BUTTON"});
  for (int i = 0; i < 3; ++i) {
    tapAt(arrowCentre(2, 3));
    step();
  }
  EXPECT_EQ(eye().heading(2, 3), 7);
  tapAt(arrowCentre(2, 3));
  step();
  EXPECT_EQ(eye().heading(2, 3), 0) << "after 7 comes 0";
  sounds->take();
  const rt::Point a = arrowCentre(1, 1), b = arrowCentre(2, 2);
  tapAt(rt::Point{(a.x + b.x) / 2, (a.y + b.y) / 2});
  step();
  EXPECT_TRUE(sounds->take().empty());
}

TEST_F(EyeBox, EitherPathByTapsOpensTheBoxAtItsLastTurn) {
  for (const Headings* p : {&kFirst, &kSecond}) {
    // The first path has opened the box, so the second needs a fresh one, with the count of
    // openings back at 0.
    if (p == &kSecond) {
      rebuild();
      zoomIn();
    }
    Headings all = *p;
    const Heading last = all.back();
    // The last arrow is (3, 4), which needs a single tap from 3 to 4, so the opening can be tied
    // to that tap.
    all.pop_back();
    tapTo(all);
    EXPECT_EQ(openStarts, 0);
    tapTo({last});
    EXPECT_EQ(openStarts, 1);
    sounds->take();
    EXPECT_EQ(stepsToOpenEnd(), 2 * main->fps);
    EXPECT_EQ(sounds->take(), Sounds{"SE_OPEN_WOOD_BOX"});
  }
}

TEST_F(EyeBox, TheResetTurnsEveryArrowDownRightAndTracesNothing) {
  // Arrow (3, 4) stays at 3, one tap short of the first path, so the box is still closed when the
  // reset comes.
  tapTo(with(kFirst, {3, 4, 3}));
  box->dispReset();
  zoomIn();
  EXPECT_EQ(eye().heading(1, 3), 2) << "reopening keeps the arrows";
  tapButton("button_gimicReset");
  for (int r = 1; r <= 4; ++r)
    for (int c = 1; c <= 4; ++c) EXPECT_EQ(eye().heading(r, c), 3);
  EXPECT_EQ(openStarts, 0);
}

TEST_F(EyeBox, AMissingArrowIsNamedOnceAndLeavesTheBoxInert) {
  rebuildWithout("mc_kakudai1/mc_button32");
  tapAt(arrowCentre(1, 1));
  step();
  EXPECT_TRUE(sounds->take().empty());
  EXPECT_EQ(eye().heading(1, 1), 3);
}

TEST_F(EyeBox, DISABLED_Shots) {
  tapButton("button_kakudaiClose");
  shot("closed");
  zoomIn();
  shot("zoom_start");
  Headings half(kFirst.begin(), kFirst.begin() + 6);
  tapTo(half);
  shot("zoom_midway");
  tapTo(kFirst);
  shot("zoom_solved");
  step(2 * main->fps);
  shot("open");
  shotPictures();
}

}  // namespace
