// Stage 15's ticket case: four framed platform windows 1 to 10 tapped by point in zoom view 1.
#include <gtest/gtest.h>

#include "hako/HAKO_TICKET.h"
#include "hako/cycle_fixture.h"

namespace {

using hakotest::Numbers;

// The windows run from 1 to 10, all start at 1, and the box opens at 4, 2, 5, 7.
const hakotest::CycleRow kTicket{"TICKET", "mc_panelContainer", 1, 10, {1, 1, 1, 1}, {4, 2, 5, 7}, "SE_BUTTON", "SE_PLASTIC_BOX"};

class TicketBox : public hakotest::CycleBoxTest {
 protected:
  void SetUp() override {
    CycleBoxTest::SetUp();
    build(kTicket);
  }
};

TEST_F(TicketBox, TheTicketsPlatformsInTheirOrderOfTimeOpenIt) { solvesByTaps(kTicket); }

TEST_F(TicketBox, TheWindowKeepsItsFrameAndTakesTapsOnIt) {
  auto window = std::dynamic_pointer_cast<TicketPanelContainerMC>(find("mc_kakudai1/mc_panelContainer2"));
  ASSERT_TRUE(window);
  EXPECT_NE(window->getChildByName("frame"), nullptr) << "the frame stays";
  auto holder = window->child<rt::DisplayObjectContainer>("mc_panel");
  ASSERT_TRUE(holder);
  ASSERT_EQ(holder->numChildren(), 1) << "the editor's picture replaced by one bitmap";
  auto picture = std::dynamic_pointer_cast<rt::Bitmap>(holder->getChildAt(0));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->bitmapData, lib().bitmapData("GIMIC_TICKET_PANEL_1"));
  // The window itself takes no mouse events; the tap below still counts because the box looks for
  // the window under the tapped point.
  EXPECT_FALSE(window->mouseEnabled);
  zoomIn();
  // The frame's corner, outside the picture.
  const rt::Rect frame = bounds("mc_kakudai1/mc_panelContainer2");
  const rt::Rect shown = picture->getBounds(nullptr);
  // Makes sure that the tap 4 pixels below the frame's top edge lies above the picture, so that
  // only the frame can be what takes it.
  ASSERT_LT(frame.y + 4, shown.y);
  tapAt(rt::Point{frame.x + 4, frame.y + 4});
  step();
  EXPECT_EQ(numbers(), (Numbers{1, 2, 1, 1}));
  // Window 2 already stands at 2: eight taps bring it to 10 and the ninth to 1.
  turn(2, 9);
  EXPECT_EQ(numbers(), (Numbers{1, 1, 1, 1})) << "10 wraps to 1";
}

TEST_F(TicketBox, NothingOfTheBoxStaysAliveAfterRemoveButTheCachedPictures) {
  zoomIn();
  // Two taps bring window 1 from 1 to 3, so picture 3, named below, has been in use before the box
  // goes.
  turn(1, 2);
  expectNothingAliveAfterRemove({"mc_kakudai1/mc_panelContainer1", "mc_kakudai1/mc_panelContainer4/mc_panel"}, "GIMIC_TICKET_PANEL_3");
}

TEST_F(TicketBox, TheLibraryHoldsEveryNameOfTheBoxAndItsPictures) {
  expectCycleArt<TicketPanelContainerMC>(kTicket, 4, "GIMIC_TICKET_PANEL_");
}

// The DISABLED_ prefix makes googletest skip this test unless disabled tests are asked for.
TEST_F(TicketBox, DISABLED_Shots) {
  shot("closed");
  zoomIn();
  shot("zoom_start");
  for (int n = 1; n <= 4; ++n) setTo(n, kTicket.answer[n - 1], 10);
  shot("zoom_solved");
  step(2 * main->fps);
  shot("open");
  picturesShot("TICKET");
}

}  // namespace
