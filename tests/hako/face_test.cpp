// Stage 6's mirror box: dials tapped by point in zoom view 1, the drawer with the flyer, the cover.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hako/HAKO_FACE.h"
#include "hako/hako_fixture.h"

namespace {

using hakotest::DialBoxTest;
using Numbers = std::vector<int>;

// The view is not zoomed here, because the drawer is worked from the unzoomed box; tests that tap
// dials call zoomIn themselves.
class FaceBox : public DialBoxTest {
 protected:
  void SetUp() override {
    DialBoxTest::SetUp();
    build("FACE");
  }
};

TEST_F(FaceBox, ATapStepsTheFirstDialWhoseBoundsHoldItAndNothingElse) {
  EXPECT_EQ(box->dialNumbers(), (Numbers{1, 1, 1, 1}));
  zoomIn();
  // Both rectangles are measured once and used to the end of the test, so d1 and d2 keep the
  // places the dials had before dial 2 is moved.
  const rt::Rect d1 = bounds(dial(1)), d2 = bounds(dial(2));
  EXPECT_GE(d1.width, 80);
  EXPECT_GE(d1.height, 80);
  struct Case {
    const char* what;
    rt::Point at;
    Numbers after;
    bool sounds;
  };
  // The cases run on one box without a reset, so each list of numbers includes the taps before it:
  // the second case keeps the 2 that the first gave dial 3. Their order matters.
  const std::vector<Case> cases = {
      {"dial 3's centre", centre(dial(3)), {1, 1, 2, 1}, true},
      {"dial 1's top left corner", {d1.x + 1, d1.y + 1}, {2, 1, 2, 1}, true},
      {"between dials 1 and 2", {(d1.x + d1.width + d2.x) / 2, d1.y + d1.height / 2}, {2, 1, 2, 1}, false},
      {"just below dial 2", {d2.x + d2.width / 2, d2.y + d2.height + 2}, {2, 1, 2, 1}, false},
      {"the mirror above", {300, 120}, {2, 1, 2, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tapAt(c.at);
    step();
    EXPECT_EQ(box->dialNumbers(), c.after);
    EXPECT_EQ(sounds->take().size(), c.sounds ? 1u : 0u);
  }
  // Dial 2 moved over dial 1: the overlap steps the lower number only.
  auto second = find(dial(2));
  // With dial 1 at least 80 wide, a shift of 40 leaves its right edge inside dial 2 as well. The
  // tap 5 pixels inside that edge takes dial 1 from 2 to 3 and leaves dial 2 at 1.
  second->x = find(dial(1))->x + 40;
  tapAt(rt::Point{d1.x + d1.width - 5, d1.y + d1.height / 2});
  step();
  EXPECT_EQ(box->dialNumbers(), (Numbers{3, 1, 2, 1}));
}

TEST_F(FaceBox, TheDialsRunOneToNineAndWrap) {
  zoomIn();
  // Eight taps take the dial from 1 to 9, and the ninth brings it back to 1.
  turn(4, 8);
  EXPECT_EQ(box->dialNumbers(), (Numbers{1, 1, 1, 9}));
  turn(4, 1);
  EXPECT_EQ(box->dialNumbers(), (Numbers{1, 1, 1, 1}));
}

TEST_F(FaceBox, TheDrawerShowsTheFlyerUntilItIsPickedUp) {
  EXPECT_FALSE(shown("mc_gimic1_open"));
  EXPECT_FALSE(shown("mc_item1"));
  EXPECT_TRUE(shown("mc_gimic1OpenHitArea"));
  EXPECT_FALSE(shown("mc_gimic1CloseHitArea"));
  // The flyer and the closing area are still hidden here; their bounds can be measured all the
  // same.
  for (const char* area : {"mc_gimic1OpenHitArea", "mc_gimic1CloseHitArea", "mc_item1"}) {
    EXPECT_GE(bounds(area).width, 80) << area;
    EXPECT_GE(bounds(area).height, 80) << area;
  }
  tapButton("mc_gimic1OpenHitArea");
  EXPECT_TRUE(shown("mc_gimic1_open"));
  EXPECT_FALSE(shown("mc_close"));
  EXPECT_TRUE(shown("mc_item1"));
  EXPECT_TRUE(shown("mc_gimic1CloseHitArea"));
  EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_BUTTON"});
  // The dialog closed and opened on the open drawer: the closed picture shows under the drawer.
  box->dispReset();
  step();
  EXPECT_TRUE(shown("mc_close") && shown("mc_gimic1_open"));
  // A higher child index is drawn later, so the open drawer covers the closed picture.
  EXPECT_GT(box->getChildIndex(find("mc_gimic1_open").get()), box->getChildIndex(find("mc_close").get()));
  // Closing and opening again before the pick-up: the flyer comes back.
  tapButton("mc_gimic1CloseHitArea");
  EXPECT_FALSE(shown("mc_item1"));
  EXPECT_FALSE(shown("mc_gimic1_open"));
  EXPECT_TRUE(shown("mc_close"));
  tapButton("mc_gimic1OpenHitArea");
  EXPECT_TRUE(shown("mc_item1"));
  tapButton("mc_item1");
  // step() records the item report of each step and then zeroes it, so the last entry belongs to
  // the tap just made.
  EXPECT_EQ(itemGets.back(), HAKO_FACE::ITEM_FLYER);
  EXPECT_FALSE(shown("mc_item1"));
  tapButton("mc_gimic1CloseHitArea");
  tapButton("mc_gimic1OpenHitArea");
  EXPECT_FALSE(shown("mc_item1")) << "picked up for good";
  tapAt(rt::Point{300, 540});
  step();
  // The last step reported no item, although the drawer is open again.
  EXPECT_EQ(itemGets.back(), 0);
}

TEST_F(FaceBox, SolvingSwapsTheCoverShutsTheDrawerAndOpensTheBox) {
  // The drawer is opened first so that the solve has something to shut.
  tapButton("mc_gimic1OpenHitArea");
  zoomIn();
  EXPECT_TRUE(shown("mc_kakudai1/mc_cover"));
  EXPECT_FALSE(shown("mc_kakudai1/mc_coverClear"));
  // These turns give 9, 3, 7, 7: one tap short on dial 4.
  turn(1, 8);
  turn(2, 2);
  turn(3, 6);
  turn(4, 6);
  EXPECT_EQ(openStarts, 0);
  // The reset before the last tap: the cover stays, the dials go back.
  tapButton("button_gimicReset");
  EXPECT_EQ(box->dialNumbers(), (Numbers{1, 1, 1, 1}));
  EXPECT_TRUE(shown("mc_kakudai1/mc_cover"));
  turn(1, 8);
  turn(2, 2);
  turn(3, 6);
  // The sounds of the first three dials are dropped here. The list expected after dial 4 holds
  // SE_BUTTON once for its seven taps, then SE_PAPER for the solve.
  sounds->take();
  turn(4, 7);
  EXPECT_EQ(box->dialNumbers(), (Numbers{9, 3, 7, 8}));
  EXPECT_EQ(sounds->take(), (std::vector<std::string>{"SE_BUTTON", "SE_PAPER"}));
  EXPECT_EQ(openStarts, 1);
  EXPECT_FALSE(shown("mc_kakudai1/mc_cover"));
  EXPECT_TRUE(shown("mc_kakudai1/mc_coverClear"));
  EXPECT_FALSE(shown("mc_gimic1_open"));
  EXPECT_FALSE(shown("mc_item1"));
  EXPECT_TRUE(shown("mc_close"));
  EXPECT_EQ(closedFrame(), 2);
  // Dial 1 is tapped in each step of the wait; the numbers checked at the end show that none of
  // those taps turned it.
  EXPECT_EQ(stepsToOpenEnd(dial(1)), 2 * main->fps) << "taps after the solve are dropped";
  EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_OPEN_WOOD_BOX"});
  EXPECT_EQ(box->dialNumbers(), (Numbers{9, 3, 7, 8}));
}

TEST_F(FaceBox, TheLibraryHoldsEveryNameOfTheBoxAndItsPictures) {
  EXPECT_EQ(lib().clipDef("HAKO_FACE")->className, "src.stage.hako.HAKO_FACE");
  for (const char* part : {"mc_close", "mc_open", "mc_kakudai1", "mc_kakudai1HitArea", "button_gimicReset",
                           "button_kakudaiClose", "mc_gimic1_open", "mc_gimic1OpenHitArea", "mc_gimic1CloseHitArea",
                           "mc_item1", "mc_kakudai1/mc_cover", "mc_kakudai1/mc_coverClear"})
    EXPECT_NE(find(part), nullptr) << part;
  // The cast also fails for a clip of another class, so this checks the class link of each dial as
  // well as its name.
  for (int n = 1; n <= 4; ++n) EXPECT_TRUE(std::dynamic_pointer_cast<FacePanelMC>(find(dial(n)))) << n;
  EXPECT_EQ(box->child<rt::MovieClip>("mc_close")->totalFrames(), 2);
  for (int n = 1; n <= 9; ++n) EXPECT_TRUE(lib().has("GIMIC_FACE_PANEL_" + std::to_string(n), rt::SymbolKind::Bitmap)) << n;
  for (const char* bmp : {"BMP_HINT_FACE", "BMP_ANSER_FACE", "BMP_SELECT_HAKO_FACE", "BMP_HAKO_FACE"})
    EXPECT_TRUE(lib().has(bmp, rt::SymbolKind::Bitmap)) << bmp;
  for (const char* se : {"SE_BUTTON", "SE_PAPER", "SE_OPEN_WOOD_BOX"}) EXPECT_NE(main->soundMaster->sm->se(se), nullptr) << se;
  EXPECT_TRUE(lib().missing().empty());
}

}  // namespace
