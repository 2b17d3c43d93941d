// Stage 34's treat box: three trick buttons pressed and released at stage points, nine lamps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hako/HAKO_DOG.h"
#include "hako/order_fixture.h"

namespace {

using Presses = std::vector<int>;
using Sounds = std::vector<std::string>;

// Drives a built DOG box with stage touches and reads it back in two ways: which lamps are shown,
// and the presses in record(). The two can differ, since a press is recorded at once while the
// lamps change only when a release tests the record.
class DogBox : public hakotest::OrderBoxTest {
 protected:
  void SetUp() override {
    OrderBoxTest::SetUp();
    build("DOG");
    zoomIn();
  }
  static std::string button(int b) { return "mc_kakudai1/mc_button" + std::to_string(b); }
  std::vector<bool> lamps() const {
    std::vector<bool> lit;
    // Lamp names count from 1, so index 0 of the result stands for mc_lamp1; a lamp is lit when
    // its clip is shown.
    for (int i = 1; i <= HAKO_DOG::INPUT_MAX; ++i) lit.push_back(shown("mc_kakudai1/mc_lamp" + std::to_string(i)));
    return lit;
  }
  int litLamps() const {
    int n = 0;
    for (bool on : lamps()) n += on ? 1 : 0;
    return n;
  }
  // Returns a copy, so a value taken here does not follow later presses.
  Presses record() const { return as<HAKO_DOG>()->record(); }
  // Each push is a whole press and release, so n right buttons leave n lamps lit afterwards.
  void presses(const Presses& buttons) {
    for (int b : buttons) push(button(b));
  }
};

TEST_F(DogBox, TheNineTricksLightTheLampsOneByOneAndOpenTheBoxAtTheNinthRelease) {
  EXPECT_EQ(litLamps(), 0);
  for (int b = 1; b <= 3; ++b) EXPECT_EQ(frameLabel(button(b)), "COMMON");
  expectAllControlsTouchable({button(1), button(2), button(3)});
  const Presses answer = {1, 2, 3, 2, 3, 3, 2, 1, 1};
  // Before the release i lamps are lit, after it i + 1. With i = 2, button 3 goes down with two
  // lamps lit and comes up with three.
  for (size_t i = 0; i < answer.size(); ++i) {
    SCOPED_TRACE(i + 1);
    pressOn(button(answer[i]));
    step();
    EXPECT_EQ(frameLabel(button(answer[i])), "PUSH");
    EXPECT_EQ(sounds->take(), Sounds{"SE_PUSH_DOWN"});
    EXPECT_EQ(litLamps(), int(i)) << "a lamp lights at the release";
    releaseOn(button(answer[i]));
    step();
    EXPECT_EQ(frameLabel(button(answer[i])), "COMMON");
    EXPECT_EQ(sounds->take(), Sounds{"SE_PUSH_UP"});
    EXPECT_EQ(litLamps(), int(i + 1));
  }
  EXPECT_EQ(openStarts, 1);
  EXPECT_EQ(closedFrame(), 2);
  EXPECT_TRUE(standby.back()) << "the solving step is still a standby step";
  // Presses after the solve are dropped; the opening sound comes 2 x fps steps after the release.
  pressOn(button(1));
  step();
  releaseOn(button(1));
  // The 1 is the step already spent on the dropped press above. At 24 fps stepsToOpenEnd must give
  // 47, so that the sound falls on step 48.
  EXPECT_EQ(stepsToOpenEnd() + 1, 2 * main->fps);
  EXPECT_EQ(sounds->take(), Sounds{"SE_OPEN_WOOD_BOX"});
  // Still nine: the extra press of button 1 was not recorded.
  EXPECT_EQ(record().size(), 9u);
  EXPECT_FALSE(standby.back());
}

TEST_F(DogBox, AWrongPressPutsEveryLampOutAtItsRelease) {
  struct Case {
    const char* what;
    Presses before;
    int wrong;
  };
  // The cases share one box without a rebuild, so each relies on the wrong release before it
  // having emptied the record. The wrong values leave the answer 1 2 3 2 3 3 2 1 1 at its first,
  // seventh and ninth places, where 1, 2 and 1 belong.
  for (const Case& c : {Case{"a first press of 2", {}, 2}, Case{"a wrong seventh press", {1, 2, 3, 2, 3, 3}, 3},
                        Case{"a wrong ninth press", {1, 2, 3, 2, 3, 3, 2, 1}, 3}}) {
    SCOPED_TRACE(c.what);
    presses(c.before);
    EXPECT_EQ(litLamps(), int(c.before.size()));
    // Throws away the sounds of the right presses, so that the next checks see only the wrong one.
    sounds->take();
    pressOn(button(c.wrong));
    step();
    EXPECT_EQ(sounds->take(), Sounds{"SE_PUSH_DOWN"});
    releaseOn(button(c.wrong));
    step();
    EXPECT_EQ(sounds->take(), Sounds{"SE_INCORRECT"});
    EXPECT_EQ(litLamps(), 0);
    EXPECT_TRUE(record().empty());
    EXPECT_EQ(frameLabel(button(c.wrong)), "COMMON");
    EXPECT_EQ(openStarts, 0);
  }
  // The record starts again from the first trick.
  presses({1, 2, 3, 2, 3, 3, 2, 1, 1});
  EXPECT_EQ(openStarts, 1);
}

TEST_F(DogBox, SlidingOffAPressedButtonCountsAsItsRelease) {
  pressOn(button(1));
  step();
  const rt::Rect b = bounds(button(1));
  // The finger stays down and moves to 60 above the button's top edge, which leaves the button
  // without lifting.
  move(b.x + b.width / 2, b.y - 60);
  step();
  EXPECT_EQ(frameLabel(button(1)), "COMMON");
  EXPECT_EQ(litLamps(), 1);
  EXPECT_EQ(sounds->take(), (Sounds{"SE_PUSH_DOWN", "SE_PUSH_UP"}));
  release(b.x + b.width / 2, b.y - 60);
  step();
  EXPECT_TRUE(sounds->take().empty()) << "the release off the button is not a second one";
  EXPECT_EQ(record(), Presses{1});
}

TEST_F(DogBox, AReleaseLatchedWithItsPressIsDroppedAndTheNextReleaseTestsBoth) {
  // Press and release both arrive before one step. The step handles the press only, so button 1
  // stays down, recorded but not tested. The release of button 2 then tests 1 and 2 together, and
  // the lamps go from none to two.
  tapAt(button(1));
  step();
  EXPECT_EQ(frameLabel(button(1)), "PUSH");
  EXPECT_EQ(sounds->take(), Sounds{"SE_PUSH_DOWN"});
  EXPECT_EQ(litLamps(), 0);
  push(button(2));
  EXPECT_EQ(frameLabel(button(1)), "COMMON");
  EXPECT_EQ(litLamps(), 2);
  EXPECT_EQ(record(), (Presses{1, 2}));
}

TEST_F(DogBox, APressOnAFullRecordChangesNothingAndItsReleaseTestsTheRecord) {
  presses({1, 2, 3, 2, 3, 3, 2, 1});
  // The ninth press is right and fills the record, but its release is lost, so nothing has tested
  // the nine yet.
  tapAt(button(1));
  step();
  EXPECT_EQ(record().size(), 9u);
  EXPECT_EQ(openStarts, 0) << "the ninth press's release was dropped";
  sounds->take();
  // Button 3 would be wrong here, yet a full record takes no more presses. Its release tests the
  // nine already stored, which are the answer, and the box opens.
  pressOn(button(3));
  step();
  EXPECT_EQ(frameLabel(button(3)), "COMMON");
  EXPECT_TRUE(sounds->take().empty());
  releaseOn(button(3));
  step();
  EXPECT_EQ(sounds->take(), Sounds{"SE_PUSH_UP"});
  EXPECT_EQ(litLamps(), 9);
  EXPECT_EQ(openStarts, 1);
}

TEST_F(DogBox, ResetAndReopeningTheDialog) {
  presses({1, 2, 3});
  sounds->take();
  // Closing and reopening the dialog keeps the lamps and the record.
  box->dispReset();
  step();
  EXPECT_FALSE(shown("mc_kakudai1"));
  zoomIn();
  EXPECT_EQ(litLamps(), 3);
  // Unlike reopening, the reset button empties both the lamps and the record, so the full answer
  // must be entered again from its first trick.
  tapButton("button_gimicReset");
  EXPECT_EQ(litLamps(), 0);
  EXPECT_TRUE(record().empty());
  EXPECT_EQ(sounds->take(), Sounds{"SE_BUTTON"}) << "the box itself plays nothing at a reset";
  presses({1, 2, 3, 2, 3, 3, 2, 1, 1});
  EXPECT_EQ(openStarts, 1);
}

TEST_F(DogBox, TheLibraryHoldsEveryNameOfTheBox) {
  std::vector<std::string> parts;
  for (int b = 1; b <= 3; ++b) parts.push_back(button(b));
  for (int i = 1; i <= 9; ++i) parts.push_back("mc_kakudai1/mc_lamp" + std::to_string(i));
  expectOrderArt(parts);
  for (const char* se : {"SE_PUSH_DOWN", "SE_PUSH_UP", "SE_INCORRECT", "SE_OPEN_WOOD_BOX"})
    EXPECT_NE(main->soundMaster->sm->se(se), nullptr) << se;
}

}  // namespace
