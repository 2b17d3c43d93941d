// Stage 48's band box: blue and red buttons pressed at stage points, the bands' stack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hako/HAKO_HATE.h"
#include "hako/order_fixture.h"
#include "platform/display/sprite.h"

namespace {

using Sounds = std::vector<std::string>;
using Layers = std::vector<int>;
constexpr int R = HAKO_HATE::COLOR_RED, B = HAKO_HATE::COLOR_BLUE;

class HateBox : public hakotest::OrderBoxTest {
 protected:
  void SetUp() override {
    OrderBoxTest::SetUp();
    build("HATE");
    zoomIn();
  }
  static std::string blue(int n) { return "mc_kakudai1/mc_buttonBlue" + std::to_string(n); }
  static std::string red(int n) { return "mc_kakudai1/mc_buttonRed" + std::to_string(n); }
  // A press alone, in its own step (the box acts on the press).
  void pressAt(const std::string& path) {
    pressOn(path);
    step();
    releaseOn(path);
    frames(1);
  }
  void presses(const std::vector<std::string>& paths) {
    for (const auto& p : paths) pressAt(p);
  }
  Layers layers() const { return as<HAKO_HATE>()->layers(); }
  // The names of the bands from the bottom of the container.
  std::vector<std::string> stack() const {
    std::vector<std::string> out;
    auto c = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(find("mc_kakudai1/mc_obiContainer"));
    for (int i = 0; i < c->numChildren(); ++i) out.push_back(c->getChildAt(i)->name);
    return out;
  }
  // The zoom view shows the whole stack: no band covers the middle of a band below it.
  void expectWholeStackShows() const {
    const std::vector<std::string> bands = stack();
    for (size_t below = 0; below < bands.size(); ++below)
      for (size_t above = below + 1; above < bands.size(); ++above) {
        const rt::Point mid = centre("mc_kakudai1/mc_obiContainer/" + bands[below]);
        EXPECT_FALSE(bounds("mc_kakudai1/mc_obiContainer/" + bands[above]).contains(mid.x, mid.y))
            << bands[above] << " covers " << bands[below];
      }
  }
};

TEST_F(HateBox, TheColoursOfTheBandFromTheBottomOpenTheBoxWhicheverButtonsOfAColourAreUsed) {
  expectAllControlsTouchable({blue(1), blue(2), blue(3), red(1), red(2), red(3), red(4), red(5)});
  for (int n = 1; n <= 3; ++n) EXPECT_FALSE(shown(blue(n)));
  const std::vector<std::string> order = {red(1), blue(1), red(2), red(3), blue(2), red(4), blue(3), red(5)};
  for (size_t i = 0; i < order.size(); ++i) {
    SCOPED_TRACE(i + 1);
    pressOn(order[i]);
    step();
    EXPECT_TRUE(shown(order[i])) << "lit at the press";
    EXPECT_EQ(sounds->take(), Sounds{"SE_LIGHT_UP"});
    EXPECT_EQ(openStarts, i + 1 == order.size() ? 1 : 0);
    releaseOn(order[i]);
    frames(1);
  }
  EXPECT_EQ(layers(), (Layers{R, B, R, R, B, R, B, R}));
  EXPECT_EQ(stack(), (std::vector<std::string>{"mc_obiRed1", "mc_obiBlue1", "mc_obiRed2", "mc_obiRed3", "mc_obiBlue2",
                                                "mc_obiRed4", "mc_obiBlue3", "mc_obiRed5"}));
  expectWholeStackShows();
  EXPECT_EQ(closedFrame(), 2);
  EXPECT_EQ(stepsToOpenEnd(), 2 * main->fps);
  EXPECT_EQ(sounds->take(), Sounds{"SE_OPEN_WOOD_BOX"});
}

TEST_F(HateBox, AnotherChoiceOfButtonsWithTheSameColoursOpensItToo) {
  presses({red(5), blue(3), red(4), red(1), blue(1), red(3), blue(2), red(2)});
  EXPECT_EQ(openStarts, 1);
}

TEST_F(HateBox, AWrongStackSoundsAtTheEighthPressAndStaysLitUntilTheReset) {
  presses({blue(1), red(1), red(2), red(3), blue(2), red(4), blue(3)});
  EXPECT_EQ(sounds->take(), Sounds{"SE_LIGHT_UP"}) << "nothing is decided before the eighth press";
  pressAt(red(5));
  EXPECT_EQ(sounds->take(), (Sounds{"SE_LIGHT_UP", "SE_SUMAHO_CHANCEL"}));
  EXPECT_EQ(openStarts, 0);
  // Every button is lit now: presses do nothing.
  pressAt(red(1));
  EXPECT_TRUE(sounds->take().empty());
  step(3 * main->fps);
  for (int n = 1; n <= 5; ++n) EXPECT_TRUE(shown(red(n)));
  tapButton("button_gimicReset");
  for (int n = 1; n <= 5; ++n) EXPECT_FALSE(shown(red(n)));
  EXPECT_EQ(layers(), Layers(8, 0));
  // The stack left by the wrong presses is rebuilt from the bottom by the next eight.
  sounds->take();
  presses({red(1), blue(1), red(2), red(3), blue(2), red(4), blue(3), red(5)});
  EXPECT_EQ(openStarts, 1);
  expectWholeStackShows();
}

TEST_F(HateBox, APressOnALitButtonOrBesideTheButtonsDoesNothing) {
  pressAt(red(2));
  sounds->take();
  const rt::Rect r1 = bounds(red(1)), r2 = bounds(red(2));
  for (rt::Point at : {centre(red(2)), rt::Point{(r1.x + r1.width + r2.x) / 2, r1.y + r1.height + 12}, centre("mc_kakudai1/mc_obiContainer")}) {
    press(at.x, at.y);
    step();
    release(at.x, at.y);
    frames(1);
    EXPECT_TRUE(sounds->take().empty());
  }
  EXPECT_FALSE(shown(red(1)));
  // A press and release between two steps still counts: the box acts on the press.
  tapAt(blue(2));
  step();
  EXPECT_TRUE(shown(blue(2)));
}

TEST_F(HateBox, TheStackIsReadByRankWhenTheContainerHoldsMoreThanTheBands) {
  // A ninth child at the bottom of the container: the stack is still read among the eight bands.
  auto c = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(find("mc_kakudai1/mc_obiContainer"));
  c->addChildAt(std::make_shared<rt::Sprite>(), 0);
  presses({red(1), blue(1), red(2), red(3), blue(2), red(4), blue(3), red(5)});
  EXPECT_EQ(layers(), (Layers{R, B, R, R, B, R, B, R}));
  EXPECT_EQ(openStarts, 1);
}

TEST_F(HateBox, ReopeningKeepsTheLitButtonsAndTheStack) {
  presses({red(1), blue(1)});
  box->dispReset();
  step();
  sounds->take();
  zoomIn();
  EXPECT_TRUE(shown(red(1)) && shown(blue(1)));
  presses({red(2), red(3), blue(2), red(4), blue(3), red(5)});
  EXPECT_EQ(openStarts, 1);
}

TEST_F(HateBox, TheLibraryHoldsEveryNameOfTheBox) {
  std::vector<std::string> parts = {"mc_kakudai1/mc_obiContainer"};
  for (int n = 1; n <= 3; ++n) parts.insert(parts.end(), {blue(n), "mc_kakudai1/mc_obiContainer/mc_obiBlue" + std::to_string(n)});
  for (int n = 1; n <= 5; ++n) parts.insert(parts.end(), {red(n), "mc_kakudai1/mc_obiContainer/mc_obiRed" + std::to_string(n)});
  expectOrderArt(parts);
  EXPECT_EQ(stack().size(), 8u) << "the container holds the eight bands only";
  for (const char* se : {"SE_LIGHT_UP", "SE_SUMAHO_CHANCEL", "SE_OPEN_WOOD_BOX"}) EXPECT_NE(main->soundMaster->sm->se(se), nullptr) << se;
}

}  // namespace
