// Stage 45's memory box: seven buttons exchange neighbouring windows at the press, the release
// tests; the small window cycles five scenes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hako/HAKO_ROBOT.h"
#include "hako/swap_fixture.h"
#include "support/log_capture.h"

namespace {

using hakotest::Numbers;
using Labels = std::vector<std::string>;
const Numbers kStart{1, 2, 3, 4, 5, 4, 6, 1}, kGoal{1, 1, 5, 6, 2, 3, 4, 4};

class RobotBox : public hakotest::SwapBoxTest {
 protected:
  void SetUp() override {
    SwapBoxTest::SetUp();
    build("ROBOT");
  }
  std::string button(int i) const { return "mc_kakudai1/mc_button" + std::to_string(i); }
  std::shared_ptr<HAKO_ROBOT> robot() const { return std::dynamic_pointer_cast<HAKO_ROBOT>(box); }
  // Bubble the windows to the goal by presses and releases; the last exchange only pressed.
  void sortToGoalKeepingLastPress() {
    Numbers now = numbers();
    std::vector<int> order;
    for (int pass = 0; pass < 8; ++pass)
      for (int i = 1; i < 8; ++i) {
        // Rank of each picture by the goal's order, ties kept in place.
        auto rank = [&](int v) { return int(std::find(kGoal.begin(), kGoal.end(), v) - kGoal.begin()); };
        if (rank(now[i - 1]) > rank(now[i])) {
          std::swap(now[i - 1], now[i]);
          order.push_back(i);
        }
      }
    for (size_t k = 0; k + 1 < order.size(); ++k) push(button(order[k]));
    slideOff(button(order.back()));
  }
};

TEST_F(RobotBox, APressExchangesNeighboursWithTheSoundAndOnlyAReleaseTests) {
  EXPECT_EQ(numbers(), kStart);
  zoomIn();
  for (int i = 1; i <= 7; ++i) {
    EXPECT_GE(bounds(button(i)).width, 80) << i;
    EXPECT_GE(bounds(button(i)).height, 80) << i;
  }
  pressOn(button(2));
  EXPECT_EQ(numbers(), (Numbers{1, 3, 2, 4, 5, 4, 6, 1}));
  EXPECT_EQ(robot()->buttonLabels()[1], "PUSH");
  EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_LIGHT_UP"});
  releaseOn(button(2));
  EXPECT_EQ(robot()->buttonLabels(), Labels(7, "COMMON"));
  EXPECT_TRUE(sounds->take().empty());
  // Press and release in one step: the press only, the button stays pressed.
  tapAt(button(7));
  step();
  EXPECT_EQ(numbers(), (Numbers{1, 3, 2, 4, 5, 4, 1, 6}));
  EXPECT_EQ(robot()->buttonLabels()[6], "PUSH");
  tapButton("button_gimicReset");
  EXPECT_EQ(numbers(), kStart);
  EXPECT_EQ(robot()->buttonLabels(), Labels(7, "COMMON"));
  sounds->take();
  // The goal made by a press that slides off: no test; the box opens at a later release (button 1
  // exchanges two equal pictures).
  sortToGoalKeepingLastPress();
  EXPECT_EQ(numbers(), kGoal);
  EXPECT_EQ(openStarts, 0);
  EXPECT_EQ(robot()->buttonLabels(), Labels(7, "COMMON"));
  pressOn(button(1));
  EXPECT_EQ(numbers(), kGoal);
  EXPECT_EQ(openStarts, 0);
  releaseOn(button(1));
  expectOpensWith("SE_OPEN_WOOD_BOX", button(3));
  EXPECT_EQ(numbers(), kGoal);
}

TEST_F(RobotBox, TheHintStepsEveryHalfSecondFromOneAndTheResetStaysHidden) {
  EXPECT_EQ(robot()->hintPicture(), 0);
  sounds->take();
  zoomIn2();
  EXPECT_EQ(robot()->hintPicture(), 1);
  EXPECT_FALSE(shown("button_gimicReset"));
  EXPECT_TRUE(shown("button_kakudaiClose"));
  sounds->take();
  const int every = main->fps / 2;
  std::vector<int> seen;
  for (int k = 1; k <= 5 * every + every - 1; ++k) {
    step();
    const auto se = sounds->take();
    if (k == every - 1 || (k > every && (k - (every - 1)) % every == 0)) {
      EXPECT_EQ(se, std::vector<std::string>{"SE_LIGHT_UP"}) << k;
      seen.push_back(robot()->hintPicture());
    } else {
      EXPECT_TRUE(se.empty()) << k;
    }
  }
  EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 5, 1, 2}));
  // While zoom view 1 shows, it covers view 2's tap area: the reset it shows stays.
  tapButton("button_kakudaiClose");
  zoomIn();
  EXPECT_TRUE(shown("button_gimicReset"));
  tapAt("mc_kakudai2HitArea");
  step();
  EXPECT_FALSE(shown("mc_kakudai2"));
  EXPECT_TRUE(shown("button_gimicReset"));
  tapButton("button_kakudaiClose");
  zoomIn2();
  step(every);
  // Closed, the hint stops; opened again it starts from 1.
  tapButton("button_kakudaiClose");
  sounds->take();
  step(30);
  EXPECT_TRUE(sounds->take().empty());
  zoomIn2();
  EXPECT_EQ(robot()->hintPicture(), 1);
}

TEST_F(RobotBox, TheLibraryHoldsEveryNameAndAMissingWindowLeavesTheBoxInert) {
  std::vector<std::string> parts = names("mc_kakudai1/mc_panel", 1, 8);
  for (auto& b : names("mc_kakudai1/mc_button", 1, 7)) parts.push_back(b);
  for (const char* p : {"mc_kakudai2", "mc_kakudai2HitArea", "mc_kakudai2/mc_hintPanel"}) parts.push_back(p);
  auto pictures = names("GIMIC_ROBOT_PANEL_", 0, 6);
  for (auto& h : names("GIMIC_ROBOT_HINT_PANEL_", 1, 5)) pictures.push_back(h);
  expectArt("ROBOT", parts, pictures);
  for (int i = 1; i <= 7; ++i) {
    auto b = find(button(i));
    auto clip = std::dynamic_pointer_cast<rt::MovieClip>(b);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->totalFrames(), 2);
  }
  expectNothingAliveAfterRemove({"mc_kakudai1/mc_panel1", "mc_kakudai2/mc_hintPanel"}, "GIMIC_ROBOT_HINT_PANEL_1");
  testsupport::LogCapture log;
  buildWithout("ROBOT", "mc_kakudai1", "mc_panel8");
  ASSERT_EQ(log.lines.size(), 1u) << log.all();
  EXPECT_NE(log.lines[0].find("[HAKO_ROBOT] <ERROR>"), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[0].find("mc_panel8"), std::string::npos);
  zoomIn();
  push(button(1));
  EXPECT_TRUE(sounds->take().empty());
}

}  // namespace
