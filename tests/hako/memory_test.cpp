// Stage 47's town picture: swipes by presses, moves and releases at stage points through the
// headless runtime; ten hidden points in the order of the first date.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "hako/HAKO_MEMORY.h"
#include "hako/order_fixture.h"
#include "support/log_capture.h"

namespace {

using Points = std::vector<int>;
using Sounds = std::vector<std::string>;

// The answer, and also the path that swipe() follows, so one list serves as both input and
// expected record.
const Points kRoute = {4, 2, 1, 5, 3, 6, 8, 7, 10, 9};

// Opens the zoom view before a test starts and turns lists of point numbers into finger movements.
// While a swipe moves, its sounds are taken step by step and only the light-ups are counted, so a
// test finds those in lightUps and not in sounds.
class MemoryBox : public hakotest::OrderBoxTest {
 protected:
  void SetUp() override {
    OrderBoxTest::SetUp();
    build("MEMORY");
    zoomIn();
  }
  std::shared_ptr<HAKO_MEMORY> memory() const { return as<HAKO_MEMORY>(); }
  // The stage point of point n, moved by (dx, dy) in the view's coordinates.
  rt::Point pointAt(int n, double dx = 0, double dy = 0) const {
    auto p = find("mc_kakudai1/mc_point" + std::to_string(n));
    // The offset is added before the conversion, so it is measured in the same coordinates as the
    // points, whatever the view's place on the stage.
    return find("mc_kakudai1")->localToGlobal({p->x + dx, p->y + dy});
  }
  // A swipe through the points in order: a press at the first, moves in steps under 40, a release.
  void swipe(const Points& route, bool lift = true) {
    rt::Point at = pointAt(route[0]);
    press(at.x, at.y);
    stepCounting();
    for (size_t i = 1; i < route.size(); ++i) {
      const rt::Point to = pointAt(route[i]);
      // Splits the leg so that no move is longer than 30: a distance of 100 gives 4 moves of 25.
      // Since a point is caught within less than 40, the finger cannot jump over one.
      const int n = int(std::ceil(std::hypot(to.x - at.x, to.y - at.y) / 30));
      for (int s = 1; s <= n; ++s) {
        move(at.x + (to.x - at.x) * s / n, at.y + (to.y - at.y) * s / n);
        stepCounting();
      }
      at = to;
    }
    // Leaves the finger down, for tests that look at the swipe before its release.
    if (!lift) return;
    release(at.x, at.y);
    // A plain step, not a counting one, so the sounds of the release are left for the test to
    // take.
    step();
  }
  // A step, counting the steps that light a point up.
  void stepCounting() {
    step();
    for (const std::string& id : sounds->take())
      if (id == "SE_LIGHT_UP") ++lightUps;
  }
  Points swiped() const { return memory()->swiped(); }
  int lightUps = 0;
};

TEST_F(MemoryBox, TheRouteOfTheFirstDateInOneSwipeOpensTheBox) {
  // The points stay invisible to the player, but their parts exist and give the positions to swipe
  // through.
  for (int n = 1; n <= 10; ++n) EXPECT_FALSE(shown("mc_kakudai1/mc_point" + std::to_string(n)));
  swipe(kRoute, false);
  EXPECT_EQ(swiped(), kRoute);
  EXPECT_EQ(lightUps, 10) << "one light-up a point";
  EXPECT_FALSE(memory()->drawing()->empty());
  EXPECT_EQ(openStarts, 0) << "only a release opens it";
  const rt::Point end = pointAt(9);
  release(end.x, end.y);
  step();
  EXPECT_EQ(openStarts, 1);
  // The release itself is silent; both sounds come while the box opens.
  EXPECT_TRUE(sounds->take().empty());
  EXPECT_EQ(closedFrame(), 2);
  EXPECT_EQ(stepsToOpenEnd(), 2 * main->fps);
  EXPECT_EQ(sounds->take(), (Sounds{"SE_OPEN_WOOD_BOX", "SE_COMMAND_SUCCESS"}));
}

TEST_F(MemoryBox, APressBetweenWholePixelsStartsTheSwipe) {
  // In a scaled window the pointer falls between pixels: the move that the press's own frame then
  // brings must not take the press's place.
  const rt::Point at = pointAt(4, 0.4, 0.3);
  // No step comes between the press and its reading, as that first step is the one in which the
  // extra move could interfere.
  press(at.x, at.y);
  stepCounting();
  EXPECT_EQ(swiped(), (Points{4}));
  EXPECT_EQ(lightUps, 1);
  const rt::Point to = pointAt(2);
  const int n = int(std::ceil(std::hypot(to.x - at.x, to.y - at.y) / 30));
  for (int s = 1; s <= n; ++s) {
    move(at.x + (to.x - at.x) * s / n, at.y + (to.y - at.y) * s / n);
    stepCounting();
  }
  EXPECT_EQ(swiped(), (Points{4, 2}));
}

TEST_F(MemoryBox, ASwipeBegunFortyAwayRecordsNothingAndItsReleaseBuzzes) {
  // The reach is exclusive: 40 away misses and 39, tried further down, hits.
  const rt::Point start = pointAt(4, 40, 0);
  press(start.x, start.y);
  step();
  EXPECT_TRUE(swiped().empty()) << "exactly 40 away is out of reach";
  EXPECT_FALSE(memory()->swipeLive());
  const rt::Point over = pointAt(2);
  move(over.x, over.y);
  step();
  EXPECT_TRUE(swiped().empty()) << "not live: passing over a point records nothing";
  release(over.x, over.y);
  step();
  // A swipe that recorded nothing still counts as a wrong one when the finger lifts.
  EXPECT_EQ(sounds->take(), Sounds{"SE_INCORRECT"});
  EXPECT_EQ(memory()->drawing()->bounds().width, 0) << "nothing to draw";
  // Just inside the reach.
  const rt::Point near = pointAt(4, 39, 0);
  press(near.x, near.y);
  step();
  EXPECT_EQ(swiped(), Points{4});
  EXPECT_EQ(sounds->take(), Sounds{"SE_LIGHT_UP"});
}

TEST_F(MemoryBox, AWrongOrderTurnsThePathOrangeRedUntilTheNextPress) {
  // The answer with points 1 and 5 exchanged: all ten are lit, and only their order is wrong.
  const Points wrong = {4, 2, 5, 1, 3, 6, 8, 7, 10, 9};
  swipe(wrong);
  EXPECT_EQ(swiped(), wrong);
  EXPECT_EQ(sounds->take().back(), "SE_INCORRECT");
  EXPECT_EQ(openStarts, 0);
  const rt::Graphics* g = memory()->drawing();
  ASSERT_FALSE(g->empty());
  const rt::Rect path = g->bounds();
  // Point 3 is the leftmost of the path, which reaches 5 beyond it, give or take 1.
  EXPECT_NEAR(path.x, find("mc_kakudai1/mc_point3")->x - 5, 1) << "from point to point, ending at the last";
  // The next press clears it and starts a new swipe.
  const rt::Point at = pointAt(7);
  press(at.x, at.y);
  step();
  // The new swipe holds point 7 alone, so nothing of the wrong one is carried over.
  EXPECT_EQ(swiped(), Points{7});
  EXPECT_EQ(memory()->drawing()->bounds().width, 0);
  release(at.x, at.y);
  step();
  swipe(kRoute);
  EXPECT_EQ(openStarts, 1);
}

TEST_F(MemoryBox, APressOnAChildGivesTheSamePointsAsOnTheView) {
  // The bakery's picture lies under the press: the point is still read in the view's coordinates.
  auto bakery = find("mc_kakudai1/place2");
  ASSERT_TRUE(bakery);
  // Makes the picture itself the target of the press, so that coordinates given relative to the
  // target would be the picture's and not the view's.
  bakery->mouseEnabled = true;
  const rt::Point at = pointAt(2, 5, -5);
  press(at.x, at.y);
  step();
  EXPECT_EQ(swiped(), Points{2});
  // A single move is enough here: it lands 10 from point 1, well within the reach, and the way
  // between is not looked at.
  const rt::Point next = pointAt(1, 0, 10);
  move(next.x, next.y);
  step();
  EXPECT_EQ(swiped(), (Points{2, 1}));
}

TEST_F(MemoryBox, SlidingOffTheViewEndsTheSwipeAsARelease) {
  const rt::Point at = pointAt(4);
  press(at.x, at.y);
  step();
  const rt::Rect view = bounds("mc_kakudai1");
  // A point 40 below the view's lower edge. No release is sent, so the buzz can only come from
  // leaving the view.
  move(at.x, view.y + view.height + 40);
  step();
  EXPECT_FALSE(memory()->swipeLive());
  EXPECT_EQ(sounds->take(), (Sounds{"SE_LIGHT_UP", "SE_INCORRECT"}));
}

TEST_F(MemoryBox, AResetClearsTheSwipeAndItsPath) {
  // Three right points and a release make a wrong swipe, whose path would stay visible until the
  // next press.
  swipe({4, 2, 1});
  tapButton("button_gimicReset");
  EXPECT_TRUE(swiped().empty());
  EXPECT_EQ(memory()->drawing()->bounds().width, 0);
}

TEST_F(MemoryBox, ThePlacesLieApartAndEachLegPassesFarFromThePointsAhead) {
  for (int a = 1; a <= 10; ++a)
    for (int b = a + 1; b <= 10; ++b) {
      const rt::Point p = pointAt(a), q = pointAt(b);
      // 80 is twice the reach of 40, so in an unscaled view no spot lies within reach of two
      // points.
      EXPECT_GT(std::hypot(p.x - q.x, p.y - q.y), 80) << a << "-" << b;
    }
  for (size_t i = 0; i + 1 < kRoute.size(); ++i) {
    const rt::Point a = pointAt(kRoute[i]), b = pointAt(kRoute[i + 1]);
    // Starts behind the leg's own end and looks only at points still to come: catching one of
    // those early would spoil the order.
    for (size_t j = i + 2; j < kRoute.size(); ++j) {
      const rt::Point p = pointAt(kRoute[j]);
      // t is the place on the leg nearest to p, 0 at its start and 1 at its end. For a leg from
      // (0, 0) to (100, 0) and p at (130, 40), t is 1.3, held to 1, so the distance is taken from
      // the leg's end: 50, just enough.
      const double t = std::clamp(((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / (std::pow(b.x - a.x, 2) + std::pow(b.y - a.y, 2)), 0.0, 1.0);
      EXPECT_GE(std::hypot(p.x - (a.x + t * (b.x - a.x)), p.y - (a.y + t * (b.y - a.y))), 50) << kRoute[i] << "-" << kRoute[i + 1] << " by " << kRoute[j];
    }
  }
}

TEST_F(MemoryBox, NothingOfTheBoxStaysAliveAfterRemove) {
  // Point 4 has been lit and a path drawn by now, so the check covers a box that was in use, not
  // just a newly built one.
  swipe({4, 2});
  std::weak_ptr<rt::DisplayObject> weakBox = box, weakPoint = find("mc_kakudai1/mc_point4");
  box->remove();
  box.reset();
  frames(1);
  EXPECT_TRUE(weakBox.expired());
  EXPECT_TRUE(weakPoint.expired());
}

TEST_F(MemoryBox, TheLibraryHoldsEveryNameOfTheBox) {
  std::vector<std::string> parts;
  for (int n = 1; n <= 10; ++n) parts.push_back("mc_kakudai1/mc_point" + std::to_string(n));
  expectOrderArt(parts);
  for (const char* se : {"SE_LIGHT_UP", "SE_INCORRECT", "SE_COMMAND_SUCCESS"}) EXPECT_NE(main->soundMaster->sm->se(se), nullptr) << se;
}

TEST_F(MemoryBox, WithoutAPointItIsNamedOnceAndInert) {
  // Removed before the capture begins, so that the log holds the lines of the incomplete build
  // alone.
  box->remove();
  testsupport::LogCapture log;
  buildWithout("MEMORY", "mc_kakudai1/mc_point7");
  ASSERT_EQ(log.lines.size(), 1u) << log.all();
  EXPECT_NE(log.lines[0].find("[HAKO_MEMORY] <ERROR>"), std::string::npos);
  zoomIn();
  const rt::Point at = centre("mc_kakudai1");
  press(at.x, at.y);
  step();
  // In a complete box a release without any recorded point buzzes, so silence here means that the
  // view does not listen at all.
  release(at.x, at.y);
  step();
  EXPECT_TRUE(sounds->take().empty());
}

}  // namespace
