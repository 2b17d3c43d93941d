#include <gtest/gtest.h>

#include <memory>

#include "input/DemoInput.h"
#include "input/input_fixture.h"

namespace {

class DemoScreen : public input_test::InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    auto clip = lib().createClip("DemoInput");
    demo = std::dynamic_pointer_cast<DemoInput>(clip);
    ASSERT_TRUE(demo) << "the symbol is linked to its class";
    stage().addChild(demo);
    list = demo->child<rt::Sprite>("mc_list");
    marker = demo->getChildByName("mc_marker");
    knob = demo->getChildByName("mc_knob");
    frames(3);  // past the buttons' guard after registration
  }
  void TearDown() override {
    demo.reset();
    InputTest::TearDown();
  }
  void tap(double x, double y) {
    press(x, y);
    release(x, y);
  }

  std::shared_ptr<DemoInput> demo;
  std::shared_ptr<rt::Sprite> list;
  rt::DisplayObjectPtr marker, knob;
};

TEST_F(DemoScreen, TheButtonSendsTheMarkerAlongItsRailAndBack) {
  EXPECT_TRUE(lib().missing().empty());
  auto button = demo->getChildByName("button_go");
  press(320, 960);
  EXPECT_DOUBLE_EQ(button->scaleX, 0.9);
  release(320, 960);
  EXPECT_DOUBLE_EQ(button->scaleX, 1);
  EXPECT_EQ(sounds, std::vector<std::string>{"SE_BUTTON"});
  EXPECT_EQ(demo->taps(), 1);
  EXPECT_TRUE(demo->anim().isMove());
  frames(8);  // 360 units at 0.5: the ninth step is in the tap's own frame plus eight
  EXPECT_FALSE(demo->anim().isMove());
  EXPECT_EQ(marker->x, DemoInput::RAIL_RIGHT);
  EXPECT_TRUE(demo->markerAtRight());

  tap(320, 960);
  EXPECT_EQ(demo->taps(), 2);
  frames(60);
  EXPECT_EQ(marker->x, DemoInput::RAIL_LEFT) << "back by gravity";
  EXPECT_FALSE(demo->markerAtRight());
}

TEST_F(DemoScreen, TheListScrollsByDragGlidesAndIsHeldAtItsEnds) {
  auto* scroll = demo->scroll();
  ASSERT_TRUE(scroll);
  EXPECT_DOUBLE_EQ(scroll->MAX_Y, 320);
  EXPECT_DOUBLE_EQ(scroll->MIN_Y, 840 - (13 * 76 + 66)) << "the last plate's bottom edge, outline included";
  const double knobTop = knob->y;

  press(300, 700);
  move(300, 695);  // within the threshold
  EXPECT_DOUBLE_EQ(list->y, 320);
  move(300, 600);
  EXPECT_DOUBLE_EQ(list->y, 220);
  move(300, 560);
  const double dragged = list->y;
  release(300, 560);  // the screen's frame step of this turn already glides
  EXPECT_NEAR(list->y, dragged - 40 * 0.92, 1e-9);
  frames(1);
  EXPECT_NEAR(list->y, dragged - 40 * 0.92 - 40 * 0.92 * 0.92, 1e-9) << "it glides on";
  frames(120);
  EXPECT_GE(list->y, scroll->MIN_Y - 1.75);
  EXPECT_LE(list->y, scroll->MAX_Y);
  EXPECT_GT(knob->y, knobTop) << "the knob follows the view down its track";

  // Dragged far past the top and let go, the list comes back to its top.
  press(300, 400);
  move(300, 800);
  move(300, 830);
  release(300, 830);
  frames(60);
  EXPECT_EQ(list->y, scroll->MAX_Y);
  EXPECT_DOUBLE_EQ(knob->y, scroll->depthManager()->MIN_Y);
}

TEST_F(DemoScreen, ADragOverTheButtonIsNoTapAndRowsBeyondTheWindowHide) {
  // Press on the list, end the drag over the button: the button saw no press.
  press(300, 800);
  move(300, 700);
  move(320, 960);
  release(320, 960);
  frames(2);
  EXPECT_EQ(demo->taps(), 0);
  int hidden = 0;
  for (auto& c : list->children())
    if (std::dynamic_pointer_cast<rt::MovieClip>(c) && !c->visible) ++hidden;
  EXPECT_GT(hidden, 0);
}

}  // namespace
