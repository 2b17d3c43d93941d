// Stage 8's lacquer box: six covered buttons tapped at stage points, the scroll of zoom view 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hako/HAKO_GHOST.h"
#include "hako/order_fixture.h"

namespace {

using Order = std::vector<int>;
using Sounds = std::vector<std::string>;

class GhostBox : public hakotest::OrderBoxTest {
 protected:
  void SetUp() override {
    OrderBoxTest::SetUp();
    build("GHOST");
  }
  static std::string cover(int n) { return "mc_kakudai1/mc_cover" + std::to_string(n); }
  static std::string area(int n) { return "mc_kakudai1/mc_button" + std::to_string(n) + "HitArea"; }
  // The buttons still covered, in ascending order; the order of the taps is in record().
  Order covered() const {
    Order on;
    for (int n = 1; n <= HAKO_GHOST::BUTTON_MAX; ++n)
      if (shown(cover(n))) on.push_back(n);
    return on;
  }
  Order record() const { return as<HAKO_GHOST>()->record(); }
  void taps(const Order& buttons) {
    for (int n : buttons) tapButton(area(n));
  }
};

TEST_F(GhostBox, BuildingMakesNoSoundAndTheOrderOfHerEveningOpensTheBox) {
  // build() has already taken the set-up's sounds from the watch, so the sound itself is asked
  // whether it plays.
  EXPECT_FALSE(main->soundMaster->sm->se("SE_SWITCH_OFF")->isPlay()) << "the set-up's reset is silent";
  zoomIn();
  EXPECT_EQ(covered(), (Order{1, 2, 3, 4, 5, 6}));
  for (int n = 1; n <= 6; ++n) EXPECT_FALSE(shown(area(n))) << "tap areas are hidden";
  expectAllControlsTouchable({area(1), area(2), area(3), area(4), area(5), area(6)});
  for (int n : {5, 3, 1, 2, 4, 6}) {
    SCOPED_TRACE(n);
    tapButton(area(n));
    EXPECT_FALSE(shown(cover(n)));
    EXPECT_EQ(sounds->take(), Sounds{"SE_SWITCH_ON"});
  }
  EXPECT_EQ(record(), (Order{5, 3, 1, 2, 4, 6}));
  EXPECT_EQ(openStarts, 1);
  EXPECT_EQ(closedFrame(), 2);
  // This tap comes after the solve and uses one step of the opening, hence the 1 added to the
  // count below. No SE_SWITCH_ON follows it.
  tapButton(area(1));
  EXPECT_EQ(stepsToOpenEnd() + 1, 2 * main->fps);
  EXPECT_EQ(sounds->take(), Sounds{"SE_OPEN_WOOD_BOX"});
}

TEST_F(GhostBox, ATapOnAnUncoveredButtonOrBetweenButtonsDoesNothing) {
  zoomIn();
  tapButton(area(5));
  sounds->take();
  const rt::Rect a1 = bounds(area(1)), a2 = bounds(area(2));
  struct Case {
    const char* what;
    rt::Point at;
  };
  // The record stays at 5 alone through the three cases. The title's 70 is measured from the top
  // of the box, and kBoxY turns it into a stage point.
  for (const Case& c : {Case{"the uncovered button 5", centre(area(5))},
                        Case{"between buttons 1 and 2", {(a1.x + a1.width + a2.x) / 2, a1.y + a1.height / 2}},
                        Case{"the title", {300, 70 + hakotest::kBoxY}}}) {
    SCOPED_TRACE(c.what);
    tapAt(c.at);
    step();
    EXPECT_TRUE(sounds->take().empty());
    EXPECT_EQ(record(), Order{5});
  }
  // Two taps before one step: the later one counts.
  tapAt(area(1));
  // Button 1 gets no entry in the record: the second tap replaces the first before the step reads
  // it.
  tapAt(area(3));
  step();
  EXPECT_EQ(record(), (Order{5, 3}));
}

TEST_F(GhostBox, AWrongSixthLeavesTheCoversOffForFpsStepsThenBringsThemBack) {
  zoomIn();
  // The order is wrong from its first button, but nothing happens until the sixth is pressed.
  taps({1, 2, 3, 4, 5});
  sounds->take();
  tapButton(area(6));
  EXPECT_EQ(sounds->take(), Sounds{"SE_SWITCH_ON"});
  EXPECT_TRUE(covered().empty());
  // The loop covers fps - 1 steps of the wait, at 30 fps 29 of them. The tapped area goes round
  // the six buttons: i = 1 taps button 2, i = 6 taps button 1.
  for (int i = 1; i < main->fps; ++i) {
    tapAt(area(1 + i % 6));
    step();
    ASSERT_TRUE(covered().empty()) << i;
  }
  EXPECT_TRUE(sounds->take().empty()) << "taps in the wait do nothing";
  step();
  EXPECT_EQ(covered(), (Order{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(sounds->take(), Sounds{"SE_SWITCH_OFF"});
  EXPECT_TRUE(record().empty());
  // The emptied record lets the right order count from its first button; leftovers from the wrong
  // one would spoil it.
  taps({5, 3, 1, 2, 4, 6});
  EXPECT_EQ(openStarts, 1);
}

TEST_F(GhostBox, TheResetButtonEndsTheWaitAndStaysHiddenInTheScroll) {
  zoomIn();
  taps({6, 5, 4, 3, 2, 1});
  step(3);
  sounds->take();
  tapButton("button_gimicReset");
  EXPECT_EQ(covered(), (Order{1, 2, 3, 4, 5, 6}));
  // The button's own sound comes first, then the covers going back on.
  EXPECT_EQ(sounds->take(), (Sounds{"SE_BUTTON", "SE_SWITCH_OFF"}));
  // A tap latched with the reset is taken after it.
  tapAt("button_gimicReset");
  tapAt(area(5));
  // One step handles both taps. Were the reset taken second, it would clear the 5 from the record.
  step();
  EXPECT_EQ(record(), Order{5});
  tapButton("button_kakudaiClose");
  // zoomIn expects exactly one SE_BUTTON, so the sounds of the earlier taps have to be taken
  // first.
  sounds->take();
  zoomIn(2);
  EXPECT_TRUE(shown("button_kakudaiClose"));
  EXPECT_FALSE(shown("button_gimicReset"));
  tapButton("button_kakudaiClose");
  // Closing and reopening the dialog keeps the covers as they are.
  box->dispReset();
  step();
  zoomIn();
  EXPECT_TRUE(shown("button_gimicReset"));
  // Button 5 is still uncovered from the tap before the views were changed.
  EXPECT_EQ(covered(), (Order{1, 2, 3, 4, 6}));
}

TEST_F(GhostBox, TheLibraryHoldsEveryNameOfTheBox) {
  // The scroll's view and its tap area are listed here because the standard parts include zoom
  // view 1 only.
  std::vector<std::string> parts = {"mc_kakudai2", "mc_kakudai2HitArea"};
  for (int n = 1; n <= 6; ++n) {
    parts.push_back(cover(n));
    parts.push_back(area(n));
  }
  expectOrderArt(parts);
  for (const char* se : {"SE_SWITCH_ON", "SE_SWITCH_OFF", "SE_OPEN_WOOD_BOX"}) EXPECT_NE(main->soundMaster->sm->se(se), nullptr) << se;
}

}  // namespace
