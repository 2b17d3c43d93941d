/*
 * Checks that the idle still interstitial takes the wall's place on the select screen. With an ad
 * ready, the idle count switched on and the wall showing, frames are counted until it appears, at
 * 1440, as Main's topmost child.
 */
#include <gtest/gtest.h>

#include "frame_fixture.h"

namespace frametest {
namespace {

class StillInApp : public MainTest {};

TEST_F(StillInApp, TheIdleOneReplacesTheWallOnTheSelectScreen) {
  start();
  ASSERT_TRUE(settle("TitleScene"));
  sc().toScene("SelectScene");
  ASSERT_TRUE(settle("SelectScene"));
  ad().readyRect = true;
  ad().setHouchiOn(true);
  ad().showWall();
  int shownAfter = -1;
  for (int i = 1; i <= 1500 && shownAfter < 0; ++i) {
    frames(1);
    if (ad()._is_disp_interAdMC()) shownAfter = i;
  }
  EXPECT_EQ(shownAfter, 1440) << "the wall does not stop the count";
  EXPECT_FALSE(ad()._is_disp_jishaWall()) << "the wall was stopped first";
  EXPECT_EQ(ad().interAdMC()->currentFrame(), 2);
  EXPECT_EQ(main->getChildIndex(ad().interAdMC().get()), main->numChildren() - 1);
}

}  // namespace
}  // namespace frametest
