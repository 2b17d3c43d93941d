// Stage 43's book box: four dials 0 to 9 in zoom view 1, the spine label in zoom view 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hako/HAKO_BOOK.h"
#include "hako/hako_fixture.h"

namespace {

class BookBox : public hakotest::DialBoxTest {
 protected:
  void SetUp() override {
    DialBoxTest::SetUp();
    build("BOOK");
  }
};

TEST_F(BookBox, DialsStartAtZeroWrapFromNineAndTheLabelsNumberOpensTheBox) {
  EXPECT_EQ(box->dialNumbers(), (Numbers{0, 0, 0, 0}));
  expectApart({"mc_kakudai1HitArea", "mc_kakudai2HitArea"});
  zoomIn();
  expectApart(dials(4));
  // One tap and eight more bring dial 3 to 9, so the next tap is the one that wraps.
  turn(3, 1);
  EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_DIAL"});
  turn(3, 8);
  EXPECT_EQ(box->dialNumbers(), (Numbers{0, 0, 9, 0}));
  turn(3, 1);
  EXPECT_EQ(box->dialNumbers(), (Numbers{0, 0, 0, 0})) << "9 steps to 0";
  // The label read bottom to top, and its three-digit class alone: neither opens it.
  for (const Numbers& wrong : {Numbers{1, 4, 4, 9}, Numbers{4, 4, 9, 0}, Numbers{9, 4, 4, 1}}) {
    // `turn` taps on from the present number, so the dials must be back at 0 for each digit to
    // equal its number of taps. {4, 4, 9, 0} ends one tap short of the answer 4491, which shows
    // that the first three digits do not suffice.
    tapButton("button_gimicReset");
    for (int n = 1; n <= 4; ++n) turn(n, wrong[n - 1]);
    EXPECT_EQ(box->dialNumbers(), wrong);
    EXPECT_EQ(openStarts, 0);
  }
  tapButton("button_gimicReset");
  expectSolvedBy({4, 4, 9, 1}, 0, 9, {"SE_OPEN_ZIPPER", "SE_OPEN_METAL_BOX"});
}

// Both zoom views share one reset button. The dials are set in view 1 and reset from view 2, where
// they cannot be seen, so the numbers are read from the box itself.
TEST_F(BookBox, TheResetButtonShowsAndWorksInTheSpineLabelsView) {
  zoomIn();
  turn(1, 4);
  turn(2, 2);
  tapButton("button_kakudaiClose");
  EXPECT_FALSE(shown("mc_kakudai1") || shown("button_gimicReset"));
  sounds->take();
  zoomIn(2);
  EXPECT_TRUE(shown("button_gimicReset"));
  EXPECT_TRUE(shown("button_kakudaiClose"));
  EXPECT_EQ(box->dialNumbers(), (Numbers{4, 2, 0, 0})) << "the label view leaves the dials";
  tapButton("button_gimicReset");
  EXPECT_EQ(box->dialNumbers(), (Numbers{0, 0, 0, 0}));
  EXPECT_TRUE(shown("mc_kakudai2")) << "the reset leaves the view";
  tapButton("button_kakudaiClose");
  EXPECT_FALSE(shown("mc_kakudai2") || shown("button_gimicReset") || shown("button_kakudaiClose"));
}

TEST_F(BookBox, TheLibraryHoldsEveryNameOfTheBoxAndItsPictures) {
  // Four dials with a picture for each digit from 0 to 9, and the parts of the second view, which
  // has no dials of its own.
  expectDialArt("BOOK", 4, 0, 9, {"mc_kakudai2", "mc_kakudai2HitArea"});
  for (const char* se : {"SE_DIAL", "SE_OPEN_ZIPPER", "SE_OPEN_METAL_BOX"}) EXPECT_NE(main->soundMaster->sm->se(se), nullptr) << se;
}

}  // namespace
