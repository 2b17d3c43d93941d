#include "frame_fixture.h"

using frametest::MainTest;

TEST_F(MainTest, BootsToTitleAndTapsChangeScenes) {
  start();
  ASSERT_TRUE(settle("TitleScene"));
  auto title = main->getChildByName("TitleScene");
  auto button = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(title)->getChildByName("button_start");
  rt::Rect r = button->getBounds(nullptr);
  auto hit = stage().hitTarget(r.x + r.width / 2, r.y + r.height / 2);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->name, "button_start");
  tapOn("TitleScene/button_start");
  EXPECT_TRUE(until("SelectScene"));
}
