/*
 * Compares screenshots of the select screen with stored pictures: a test builds progress in a
 * fresh data folder, enters the scene, waits for movement to end and shoots. The wait matters,
 * since a picture taken in mid-slide would not match the stored one.
 */
#include "screens/pop/ReviewPop.h"
#include "select/select_fixture.h"
#include "support/golden.h"

namespace selecttest {
namespace {

// The select pages as the player sees them once everything rests.
class SelectGoldenTest : public SelectTest {
 protected:
  void shoot(const std::string& golden) {
    const std::string png = testing_support::tempPath("select_" + golden);
    ASSERT_TRUE(rt->screenshot(png));
    EXPECT_TRUE(testing_support::matchesGolden(png, "select/" + golden));
  }
  void settled() {
    // idle() also returns true in the gap between two effects, so it is repeated with 30 frames in
    // between to let a following unlock or clear begin.
    for (int i = 0; i < 4; ++i) {
      ASSERT_TRUE(idle());
      frames(30);
    }
  }
};

TEST_F(SelectGoldenTest, PageOneAfterTheTutorialAndItsPageJump) {
  restart("game");
  solve(1);
  enterSelect();
  settled();
  shoot("page1.png");
  tapPath("SelectScene/button_pageNo");
  // The page jump rises in 31 frames, so 40 leave it at rest.
  frames(40);
  shoot("page_jump.png");
}

TEST_F(SelectGoldenTest, APageWithLockedOpenAndClearedPanels) {
  restart("game");
  playThrough(3);
  solve(5);
  progress().changedNextStage(5);
  enterSelect();
  settled();
  shoot("page2.png");
}

TEST_F(SelectGoldenTest, TheLastPageWithTheAllClearPanelAndTheReviewPrompt) {
  restart("game");
  playThrough(49);
  solve(50);
  enterSelect();
  for (int i = 0; i < 300 && !select()->reviewPopup(); ++i) frames(1);
  frames(14);
  shoot("review_fun.png");
  tapPath("SelectScene/pop_review/mc_dialog/button_fun");
  frames(1);
  shoot("review_request.png");
  tapPath("SelectScene/pop_review/mc_dialog/button_dontReview");
  frames(1);
  tapPath("SelectScene/pop_review/mc_dialog/button_close");
  frames(12);
  shoot("page13_clear.png");
}

}  // namespace
}  // namespace selecttest
