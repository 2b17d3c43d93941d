// Stage 44's crystal box: four turntables turned 45 degrees in 0.5 s by a press on their buttons.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "hako/HAKO_CRYSTAL.h"
#include "hako/hako_fixture.h"

namespace {

using Steps = std::array<int, 4>;

class CrystalBox : public hakotest::BoxTestOf<HAKO_CRYSTAL> {
 protected:
  void SetUp() override {
    BoxTestOf::SetUp();
    build("CRYSTAL");
  }
  static std::string table(int n) { return "mc_kakudai1/mc_turnTable" + std::to_string(n); }
  static std::string button(int n) { return "mc_kakudai1/button_turnTable" + std::to_string(n); }
  double angle(int n) const { return std::fmod(find(table(n))->rotation + 360, 360); }
  // A press on button n taken in one step, its release in the next.
  void pressOn(int n) {
    const rt::Point p = centre(button(n));
    press(p.x, p.y);
    step();
    release(p.x, p.y);
    step();
  }
  int settle() {
    int n = 0;
    while (n < 2 * main->fps && box->isMove()) {
      step();
      ++n;
    }
    return n;
  }
  void turn(int n, int times) {
    for (int i = 0; i < times; ++i) {
      pressOn(n);
      settle();
    }
  }
};

TEST_F(CrystalBox, TheTablesStartAskewAndFourSixFourAndOnePressesOpenTheBox) {
  EXPECT_EQ(box->tableSteps(), (Steps{4, 2, 4, 7}));
  zoomIn();
  std::vector<std::string> buttons;
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(angle(n), Steps({180, 90, 180, 315})[n - 1]) << n;
    buttons.push_back(button(n));
  }
  expectApart(buttons);
  // A press turns the table over the 12 steps after it, its button hidden until the turn ends.
  const rt::Point p = centre(button(4));
  press(p.x, p.y);
  step();
  EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_LIGHT_UP"});
  EXPECT_FALSE(shown(button(4)));
  EXPECT_EQ(box->tableSteps()[3], 0) << "7 wraps to 0";
  release(p.x, p.y);
  EXPECT_EQ(settle(), int(0.5 * main->fps));
  EXPECT_EQ(angle(4), 0);
  EXPECT_TRUE(shown(button(4))) << "the ended turn's button shows again";
  EXPECT_EQ(openStarts, 0);
  turn(1, 4);
  turn(2, 6);
  turn(3, 3);
  EXPECT_EQ(openStarts, 0);
  sounds->take();
  pressOn(3);
  settle();
  EXPECT_EQ(box->tableSteps(), (Steps{0, 0, 0, 0}));
  EXPECT_EQ(openStarts, 1);
  EXPECT_EQ(closedFrame(), 2);
  EXPECT_EQ(stepsToOpenEnd(button(1)), 2 * main->fps);
  EXPECT_EQ(sounds->take(), (std::vector<std::string>{"SE_LIGHT_UP", "SE_OPEN_WOOD_BOX"}));
}

TEST_F(CrystalBox, OnlyAPressTakenInItsOwnStepTurnsATable) {
  zoomIn();
  tapAt(button(1));  // press and release before one step: the release is what the step sees
  step(2);
  EXPECT_EQ(box->tableSteps(), (Steps{4, 2, 4, 7}));
  EXPECT_TRUE(sounds->take().empty());
  // A press that slides off the zoom view: the press acts, the sliding off is ignored.
  const rt::Point p = centre(button(2));
  press(p.x, p.y);
  step();
  move(p.x, 1000);
  release(p.x, 1000);
  step();
  EXPECT_EQ(box->tableSteps(), (Steps{4, 3, 4, 7}));
  // A press on the turning table's hidden button skips it.
  sounds->take();
  pressOn(2);
  EXPECT_EQ(box->tableSteps(), (Steps{4, 3, 4, 7}));
  EXPECT_TRUE(sounds->take().empty());
}

TEST_F(CrystalBox, TheResetCancelsTheTurnsAndRestoresTheStartAngles) {
  zoomIn();
  turn(1, 4);
  turn(2, 6);
  turn(3, 4);
  pressOn(4);  // the last turn under way
  step(3);
  tapButton("button_gimicReset");
  EXPECT_EQ(box->tableSteps(), (Steps{4, 2, 4, 7}));
  EXPECT_FALSE(box->isMove());
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(angle(n), Steps({180, 90, 180, 315})[n - 1]) << n;
    EXPECT_TRUE(shown(button(n))) << n;
  }
  step(main->fps);
  EXPECT_EQ(openStarts, 0) << "the cancelled turn never tests the answer";
  EXPECT_EQ(angle(4), 315);
}

TEST_F(CrystalBox, TwoTurnsEndingTogetherOpenTheBoxOnceAndAPressInThatStepIsDropped) {
  zoomIn();
  turn(1, 4);
  turn(2, 6);
  turn(3, 3);
  // Tables 3 and 4 pressed in turn, their last turns two steps apart.
  pressOn(3);
  const rt::Point p = centre(button(4));
  press(p.x, p.y);
  step();
  release(p.x, p.y);
  EXPECT_TRUE(shown(button(1)));
  step(int(0.5 * main->fps) - 3);
  sounds->take();
  EXPECT_EQ(openStarts, 0);
  step();  // table 3 ends, table 4 still turns
  EXPECT_EQ(openStarts, 0);
  EXPECT_TRUE(shown(button(3)));
  EXPECT_FALSE(shown(button(4)));
  step();
  const rt::Point q = centre(button(1));
  press(q.x, q.y);  // latched for the step in which table 4 ends
  step();
  EXPECT_EQ(openStarts, 1);
  EXPECT_TRUE(sounds->take().empty()) << "the open box takes no press";
  EXPECT_EQ(box->tableSteps(), (Steps{0, 0, 0, 0}));
  release(q.x, q.y);
  step(3 * main->fps);
  EXPECT_EQ(openStarts, 1);
}

// The box short of a table or a button: each missing part named once, and nothing turns.
TEST_F(CrystalBox, AMissingTableOrButtonIsNamedOnceAndLeavesTheBoxInert) {
  using hakotest::part;
  using hakotest::tapArea;
  const std::vector<std::string> log = placeShort(
      {"CRYSTAL_SHORT", "CRYSTAL", "CrystalClose",
       {part("mc_turnTable1", "CrystalTable", 90, 330), part("mc_turnTable2", "CrystalTable", 230, 330),
        part("mc_turnTable3", "CrystalTable", 370, 330), tapArea("button_turnTable1", 90, 486, 120, 84),
        tapArea("button_turnTable2", 230, 486, 120, 84), tapArea("button_turnTable4", 510, 486, 120, 84)}});
  const std::string lines = testing::PrintToString(log);
  ASSERT_EQ(log.size(), 2u) << lines;
  EXPECT_NE(lines.find("mc_turnTable4"), std::string::npos) << lines;
  EXPECT_NE(lines.find("button_turnTable3"), std::string::npos) << lines;
  zoomIn();
  pressOn(1);
  EXPECT_TRUE(sounds->take().empty());
  EXPECT_FALSE(box->isMove());
  EXPECT_EQ(find(table(1))->rotation, 0);
}

TEST_F(CrystalBox, NothingOfTheBoxStaysAliveAfterRemoveMidTurn) {
  zoomIn();
  pressOn(1);
  ASSERT_TRUE(box->isMove());
  std::weak_ptr<rt::DisplayObject> weakBox = box, weakTable = find(table(1)), weakButton = find(button(1));
  box->remove();
  box.reset();
  frames(2);
  EXPECT_TRUE(weakBox.expired());
  EXPECT_TRUE(weakTable.expired());
  EXPECT_TRUE(weakButton.expired());
}

TEST_F(CrystalBox, TheLibraryHoldsEveryNameOfTheBoxAndItsPictures) {
  std::vector<std::string> parts;
  for (int n = 1; n <= 4; ++n) {
    parts.push_back(table(n));
    parts.push_back(button(n));
  }
  expectBoxArt("CRYSTAL", parts);
  for (const char* se : {"SE_LIGHT_UP", "SE_OPEN_WOOD_BOX"}) EXPECT_NE(main->soundMaster->sm->se(se), nullptr) << se;
}

}  // namespace
