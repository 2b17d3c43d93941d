// Stage 28's fan-club box: the ♡ and ☆ buttons pressed and released at stage points, eight panels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hako/HAKO_IDOL.h"
#include "frame/BitmapDataMaster.h"
#include "hako/order_fixture.h"

namespace {

using Presses = std::vector<int>;
using Sounds = std::vector<std::string>;

// Builds the box and opens its zoom view before a test starts, since the buttons and panels sit
// inside mc_kakudai1. The helpers look at the box from two sides: panels() reads the pictures on
// the display tree, record() the box's own list of calls, so a test can tell a lost call from one
// that is merely not shown.
class IdolBox : public hakotest::OrderBoxTest {
 protected:
  void SetUp() override {
    OrderBoxTest::SetUp();
    build("IDOL");
    zoomIn();
  }
  static std::string button(int b) { return "mc_kakudai1/mc_button" + std::to_string(b); }
  // The picture each panel shows, 0 where hidden.
  Presses panels() const {
    Presses out;
    for (int i = 1; i <= HAKO_IDOL::INPUT_MAX; ++i) {
      // The cast gives null when the part is missing or of another class, so such a panel reads 0
      // like a hidden one. The list keeps one entry per panel, which lets tests compare it with
      // Presses(8, 0).
      auto panel = std::dynamic_pointer_cast<IdolPanel>(find("mc_kakudai1/mc_heartPanel" + std::to_string(i)));
      out.push_back(panel && panel->visible ? panel->dispPanelNo() : 0);
    }
    return out;
  }
  Presses record() const { return as<HAKO_IDOL>()->record(); }
  void presses(const Presses& buttons) {
    for (int b : buttons) push(button(b));
  }
};

TEST_F(IdolBox, EachPressShowsItsMarkAndTheEighthReleaseOfTheCallsOpensTheBox) {
  EXPECT_EQ(panels(), Presses(8, 0));
  expectAllControlsTouchable({button(1), button(2)});
  // 1 is the heart and 2 the star, the same numbers that name the buttons and the panels'
  // pictures.
  const Presses answer = {2, 1, 1, 1, 1, 2, 2, 2};
  for (size_t i = 0; i < answer.size(); ++i) {
    SCOPED_TRACE(i + 1);
    // Press and release get a step each, because a release that arrives in the same step as its
    // press is dropped.
    pressOn(button(answer[i]));
    step();
    EXPECT_EQ(frameLabel(button(answer[i])), "PUSH");
    EXPECT_EQ(panels()[i], answer[i]) << "the panel shows at the press";
    EXPECT_EQ(sounds->take(), Sounds{"SE_PUSH_DOWN"});
    releaseOn(button(answer[i]));
    step();
    EXPECT_EQ(frameLabel(button(answer[i])), "COMMON");
    EXPECT_EQ(sounds->take(), Sounds{"SE_PUSH_UP"});
  }
  EXPECT_EQ(panels(), answer);
  EXPECT_EQ(openStarts, 1);
  EXPECT_EQ(closedFrame(), 2);
  // Counted in steps, so it follows the frame rate: 48 steps at 24 fps.
  EXPECT_EQ(stepsToOpenEnd(), 2 * main->fps);
  EXPECT_EQ(sounds->take(), Sounds{"SE_IDOL_HAKO_OPEN"}) << "in place of the wooden box's sound";
}

TEST_F(IdolBox, EightCallsWithOneWrongEmptyThePanelsAtTheEighthRelease) {
  // The three tries differ from the answer in the first call only, in the last only, and in calls
  // two to five.
  for (const Presses& wrong : {Presses{1, 1, 1, 1, 1, 2, 2, 2}, Presses{2, 1, 1, 1, 1, 2, 2, 1}, Presses{2, 2, 2, 2, 2, 2, 2, 2}}) {
    presses(Presses(wrong.begin(), wrong.end() - 1));
    EXPECT_EQ(record(), Presses(wrong.begin(), wrong.end() - 1)) << "nothing is tested before the eighth";
    // Discards the sounds of the first seven calls, so that the next check sees the eighth alone.
    sounds->take();
    push(button(wrong.back()));
    EXPECT_EQ(sounds->take(), (Sounds{"SE_PUSH_DOWN", "SE_PUSH_UP", "SE_INCORRECT"}));
    EXPECT_EQ(panels(), Presses(8, 0));
    EXPECT_TRUE(record().empty());
    EXPECT_EQ(openStarts, 0);
  }
  // No reset comes before this: the failed tries must leave nothing behind that spoils the right
  // calls.
  presses({2, 1, 1, 1, 1, 2, 2, 2});
  EXPECT_EQ(openStarts, 1);
}

TEST_F(IdolBox, SlidingOffAndPressAndReleaseInOneStep) {
  // The finger slides off the heart: that is its release.
  pressOn(button(1));
  step();
  const rt::Rect b = bounds(button(1));
  // A point 30 to the left of the button at half its height, with the finger still down.
  move(b.x - 30, b.y + b.height / 2);
  step();
  EXPECT_EQ(frameLabel(button(1)), "COMMON");
  EXPECT_EQ(sounds->take(), (Sounds{"SE_PUSH_DOWN", "SE_PUSH_UP"}));
  // The late release outside the button must add no sound: the next check finds only the star's
  // SE_PUSH_DOWN.
  release(b.x - 30, b.y + b.height / 2);
  step();
  // Press and release between two steps: the release is dropped, the star stays down.
  tapAt(button(2));
  step();
  EXPECT_EQ(frameLabel(button(2)), "PUSH");
  EXPECT_EQ(sounds->take(), Sounds{"SE_PUSH_DOWN"});
  EXPECT_EQ(panels(), (Presses{1, 2, 0, 0, 0, 0, 0, 0}));
  // Pushing the heart also brings the star back up, though the star never got a release of its
  // own. The record grows by the heart alone.
  push(button(1));
  EXPECT_EQ(frameLabel(button(2)), "COMMON");
  EXPECT_EQ(record(), (Presses{1, 2, 1}));
}

TEST_F(IdolBox, APressOnAFullRecordChangesNothing) {
  presses({2, 1, 1, 1, 1, 2, 2});
  // The eighth call is recorded at its press, but its release is lost in the same step, so the
  // record is full and still untested.
  tapAt(button(2));
  step();
  EXPECT_EQ(record().size(), 8u);
  EXPECT_EQ(openStarts, 0);
  sounds->take();
  // A ninth press finds no room: no sound, no pushed label, no changed panel. Its release still
  // counts as one and sets off the test of the record.
  pressOn(button(1));
  step();
  EXPECT_TRUE(sounds->take().empty());
  EXPECT_EQ(frameLabel(button(1)), "COMMON");
  EXPECT_EQ(panels(), (Presses{2, 1, 1, 1, 1, 2, 2, 2}));
  releaseOn(button(1));
  step();
  EXPECT_EQ(sounds->take(), Sounds{"SE_PUSH_UP"});
  EXPECT_EQ(openStarts, 1) << "the release tests the eight recorded calls";
}

TEST_F(IdolBox, ResetAndReopeningKeepOrClearThePanels) {
  presses({2, 1, 1});
  box->dispReset();
  step();
  sounds->take();
  // Closing and reopening the view keeps the calls made so far; only the reset button empties
  // them.
  zoomIn();
  EXPECT_EQ(panels(), (Presses{2, 1, 1, 0, 0, 0, 0, 0}));
  tapButton("button_gimicReset");
  EXPECT_EQ(panels(), Presses(8, 0));
  EXPECT_TRUE(record().empty());
  // A press latched with the reset is applied after it.
  tapButton("button_gimicReset");
  // Applied in the other order, the reset would wipe this call and the first panel would read 0.
  pressOn(button(2));
  step();
  EXPECT_EQ(panels()[0], 2);
}

TEST_F(IdolBox, TheLibraryHoldsEveryNameOfTheBoxAndThePanelsKeepTheirPictures) {
  std::vector<std::string> parts = {button(1), button(2)};
  for (int i = 1; i <= 8; ++i) parts.push_back("mc_kakudai1/mc_heartPanel" + std::to_string(i));
  expectOrderArt(parts);
  for (int n = 1; n <= 2; ++n) EXPECT_TRUE(lib().has("GIMIC_IDOL_PANEL_" + std::to_string(n), rt::SymbolKind::Bitmap)) << n;
  for (const char* se : {"SE_PUSH_DOWN", "SE_PUSH_UP", "SE_INCORRECT", "SE_IDOL_HAKO_OPEN"})
    EXPECT_NE(main->soundMaster->sm->se(se), nullptr) << se;
  // The panels let go of the shared pictures when the box goes.
  presses({2, 1});
  // A weak pointer watches the box without keeping it alive. The fixture's own strong pointer has
  // to be dropped as well before it can expire.
  std::weak_ptr<rt::DisplayObject> weakBox = box;
  auto heart = main->bitmapDataMaster->getGameBmp("GIMIC_IDOL_PANEL_1");
  ASSERT_TRUE(heart);
  const int width = heart->width();
  box->remove();
  box.reset();
  frames(1);
  EXPECT_TRUE(weakBox.expired());
  // Getting the same object back, with its width unchanged, shows that the box neither removed the
  // shared picture from the cache nor disposed of it.
  EXPECT_EQ(main->bitmapDataMaster->getGameBmp("GIMIC_IDOL_PANEL_1"), heart);
  EXPECT_EQ(heart->width(), width);
  EXPECT_GT(width, 0);
}

}  // namespace
