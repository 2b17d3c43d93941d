// Stage 9's knitting box: the 白 and 紺 spins pressed and released at stage points, eight stripes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hako/HAKO_FASHION.h"
#include "hako/order_fixture.h"

namespace {

using Presses = std::vector<int>;
using Sounds = std::vector<std::string>;

class FashionBox : public hakotest::OrderBoxTest {
 protected:
  void SetUp() override {
    OrderBoxTest::SetUp();
    build("FASHION");
    zoomIn();
  }
  static std::string spin(int b) { return "mc_kakudai1/mc_spin" + std::to_string(b); }
  static std::string panel(int i) { return "mc_kakudai1/mc_inputPanel" + std::to_string(i); }
  // The stripe each panel shows, from the bottom, 0 where hidden.
  Presses stripes() const {
    Presses out;
    for (int i = 1; i <= HAKO_FASHION::INPUT_MAX; ++i) {
      auto p = std::dynamic_pointer_cast<FashionPanelMC>(find(panel(i)));
      out.push_back(p && p->visible ? p->dispPanelNo() : 0);
    }
    return out;
  }
  void presses(const Presses& spins) {
    for (int b : spins) push(spin(b));
  }
};

TEST_F(FashionBox, EachPressKnitsTheNextStripeFromTheBottomAndTheRightEightOpenTheBox) {
  EXPECT_EQ(stripes(), Presses(8, 0));
  expectAllControlsTouchable({spin(1), spin(2)});
  EXPECT_GT(bounds(panel(1)).y, bounds(panel(2)).y) << "panel 1 is the bottom stripe";
  const Presses answer = {1, 1, 2, 2, 1, 2, 1, 2};
  for (size_t i = 0; i < answer.size(); ++i) {
    SCOPED_TRACE(i + 1);
    pressOn(spin(answer[i]));
    step();
    EXPECT_EQ(frameLabel(spin(answer[i])), "PUSH");
    EXPECT_EQ(stripes()[i], answer[i]);
    EXPECT_EQ(sounds->take(), Sounds{"SE_SWITCH_ON"});
    releaseOn(spin(answer[i]));
    step();
    EXPECT_EQ(frameLabel(spin(answer[i])), "COMMON");
    EXPECT_EQ(sounds->take(), Sounds{"SE_SWITCH_OFF"});
  }
  EXPECT_EQ(openStarts, 1);
  EXPECT_EQ(stepsToOpenEnd(), 2 * main->fps);
  EXPECT_EQ(sounds->take(), Sounds{"SE_OPEN_WOOD_BOX"});
}

TEST_F(FashionBox, AWrongEighthLeavesTheStripesUpForFpsStepsTakingNoInputThenUnravelsThemSilently) {
  for (int fps : {24, 30}) {
    SCOPED_TRACE(fps);
    main->fps = fps;
    const Presses wrong = {1, 1, 2, 2, 1, 2, 2, 2};
    presses(wrong);
    EXPECT_EQ(stripes(), wrong);
    sounds->take();
    // fps - 1 steps of the wait after the release: presses do nothing and sound nothing.
    for (int i = 1; i < fps; ++i) {
      if (i % 2) pressOn(spin(1));
      else releaseOn(spin(1));
      step();
      ASSERT_EQ(stripes(), wrong) << i;
      EXPECT_EQ(frameLabel(spin(1)), "COMMON");
    }
    EXPECT_TRUE(sounds->take().empty());
    releaseOn(spin(1));
    step();
    EXPECT_EQ(stripes(), Presses(8, 0)) << "the fps-th step after the release";
    EXPECT_TRUE(sounds->take().empty());
    EXPECT_TRUE(as<HAKO_FASHION>()->record().empty());
  }
  presses({1, 1, 2, 2, 1, 2, 1, 2});
  EXPECT_EQ(openStarts, 1);
}

TEST_F(FashionBox, TheResetButtonInTheWaitResetsAtOnceAndTheWaitPausesWhileTheDialogIsClosed) {
  presses({2, 2, 2, 2, 2, 2, 2, 2});
  step(5);
  tapButton("button_gimicReset");
  EXPECT_EQ(stripes(), Presses(8, 0));
  push(spin(1));
  EXPECT_EQ(stripes()[0], 1) << "the wait ended with the reset";
  // A wait is counted only in steps: the dialog closed for 100 frames does not end it.
  tapButton("button_gimicReset");
  presses({2, 2, 2, 2, 2, 2, 2, 2});
  step(main->fps - 2);
  box->dispReset();
  frames(100);
  step();
  EXPECT_EQ(stripes(), Presses(8, 2));
  step();
  EXPECT_EQ(stripes(), Presses(8, 0));
}

TEST_F(FashionBox, SlidingOffPressAndReleaseInOneStepAndAFullRecord) {
  // Sliding off the pressed spin is its release.
  pressOn(spin(2));
  step();
  const rt::Rect b = bounds(spin(2));
  move(b.x + b.width + 20, b.y);
  step();
  EXPECT_EQ(frameLabel(spin(2)), "COMMON");
  EXPECT_EQ(sounds->take(), (Sounds{"SE_SWITCH_ON", "SE_SWITCH_OFF"}));
  release(b.x + b.width + 20, b.y);
  step();
  tapButton("button_gimicReset");
  // The release latched with its press is dropped; the next release tests every press so far.
  presses({1, 1, 2, 2, 1, 2, 1});
  tapAt(spin(2));
  step();
  EXPECT_EQ(frameLabel(spin(2)), "PUSH");
  EXPECT_EQ(openStarts, 0);
  sounds->take();
  // A press on the full record: nothing; its release runs the test of the eight.
  pressOn(spin(1));
  step();
  EXPECT_TRUE(sounds->take().empty());
  EXPECT_EQ(stripes(), (Presses{1, 1, 2, 2, 1, 2, 1, 2}));
  releaseOn(spin(1));
  step();
  EXPECT_EQ(sounds->take(), Sounds{"SE_SWITCH_OFF"});
  EXPECT_EQ(openStarts, 1);
}

TEST_F(FashionBox, ReopeningKeepsTheStripes) {
  presses({1, 1, 2});
  box->dispReset();
  step();
  sounds->take();
  zoomIn();
  EXPECT_EQ(stripes(), (Presses{1, 1, 2, 0, 0, 0, 0, 0}));
}

TEST_F(FashionBox, TheLibraryHoldsEveryNameOfTheBox) {
  std::vector<std::string> parts = {spin(1), spin(2)};
  for (int i = 1; i <= 8; ++i) parts.push_back(panel(i));
  expectOrderArt(parts);
  for (int n = 1; n <= 2; ++n) EXPECT_TRUE(lib().has("GIMIC_FASHION_PANEL_" + std::to_string(n), rt::SymbolKind::Bitmap)) << n;
  for (const char* se : {"SE_SWITCH_ON", "SE_SWITCH_OFF", "SE_OPEN_WOOD_BOX"}) EXPECT_NE(main->soundMaster->sm->se(se), nullptr) << se;
}

}  // namespace
