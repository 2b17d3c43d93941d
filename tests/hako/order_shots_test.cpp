// Screenshots of the order boxes for looking at by eye (not run by default):
//   test_hako --gtest_also_run_disabled_tests --gtest_filter='OrderShots*'  writes /tmp/hako_<tag>_*.png
#include <gtest/gtest.h>

#include <string>

#include "hako/order_fixture.h"

namespace {

// Plays the order boxes from closed through zoomed to open and saves a picture at the stages worth
// seeing. A test builds its box by tag, enters the answer through the fixture's pointer events,
// waits two seconds of frames for the opening and ends with the box's still pictures. Nothing
// checks that the order was right, so a changed answer shows only in the zoom_solved and open
// pictures.
class OrderShots : public hakotest::OrderBoxTest {
 protected:
  // Goes through push, which gives the press and the release a step each, so the two never fall
  // into one step.
  void presses(const std::string& prefix, const std::vector<int>& keys) {
    for (int k : keys) push("mc_kakudai1/" + prefix + std::to_string(k));
  }
};

TEST_F(OrderShots, DISABLED_Dog) {
  build("DOG");
  shot("closed");
  zoomIn();
  shot("zoom_start");
  presses("mc_button", {1, 2, 3, 2});
  // The fifth press of the answer 1, 2, 3, 2, 3, 3, 2, 1, 1, taken apart so that the picture shows
  // the button held down.
  pressOn("mc_kakudai1/mc_button3");
  step();
  shot("zoom_pressed");
  releaseOn("mc_kakudai1/mc_button3");
  step();
  presses("mc_button", {3, 2, 1, 1});
  shot("zoom_solved");
  step(2 * main->fps);
  shot("open");
  shotPictures();
}

TEST_F(OrderShots, DISABLED_Idol) {
  build("IDOL");
  shot("closed");
  zoomIn();
  shot("zoom_start");
  presses("mc_button", {2, 1, 1, 1, 1, 2, 2});
  shot("zoom_seven");
  // The eighth press completes the order; the seven before it are pictured first.
  presses("mc_button", {2});
  shot("zoom_solved");
  step(2 * main->fps);
  shot("open");
  shotPictures();
}

TEST_F(OrderShots, DISABLED_Fashion) {
  build("FASHION");
  shot("closed");
  zoomIn();
  shot("zoom_start");
  presses("mc_spin", {1, 1, 2, 2, 1});
  // The sixth of eight presses, held for the picture; it counts, so the rest is only 1 and 2.
  pressOn("mc_kakudai1/mc_spin2");
  step();
  shot("zoom_pressed");
  releaseOn("mc_kakudai1/mc_spin2");
  step();
  presses("mc_spin", {1, 2});
  shot("zoom_solved");
  step(2 * main->fps);
  shot("open");
  shotPictures();
}

TEST_F(OrderShots, DISABLED_Ghost) {
  build("GHOST");
  shot("closed");
  zoomIn(2);
  shot("zoom2");
  // View 2 has to be closed before view 1 can be pictured.
  tapButton("button_kakudaiClose");
  zoomIn();
  shot("zoom_start");
  // The full order is 5, 3, 1, 2, 4, 6, split in half for a picture with three done.
  for (int n : {5, 3, 1}) tapButton("mc_kakudai1/mc_button" + std::to_string(n) + "HitArea");
  shot("zoom_three");
  for (int n : {2, 4, 6}) tapButton("mc_kakudai1/mc_button" + std::to_string(n) + "HitArea");
  shot("zoom_solved");
  step(2 * main->fps);
  shot("open");
  shotPictures();
}

TEST_F(OrderShots, DISABLED_Hate) {
  build("HATE");
  shot("closed");
  zoomIn();
  shot("zoom_start");
  for (const char* b : {"mc_buttonRed1", "mc_buttonBlue1", "mc_buttonRed2"}) tapButton(std::string("mc_kakudai1/") + b);
  shot("zoom_three");
  for (const char* b : {"mc_buttonRed3", "mc_buttonBlue2", "mc_buttonRed4", "mc_buttonBlue3", "mc_buttonRed5"})
    tapButton(std::string("mc_kakudai1/") + b);
  shot("zoom_solved");
  step(2 * main->fps);
  shot("open");
  shotPictures();
}

TEST_F(OrderShots, DISABLED_Last) {
  build("LAST");
  shot("closed");
  zoomIn();
  shot("zoom_start");
  const rt::Point at = centre("mc_kakudai1");
  // Uses item 1 on the middle of the zoomed box. If it is refused the test ends here, because the
  // later pictures would show the wrong state.
  ASSERT_TRUE(box->isHitTestItem(1, at.x, at.y));
  step();
  shot("zoom_key");
  push("mc_kakudai1/mc_button2");
  // Two steps after the push catch the turn under way; the eight that follow give it time before
  // the next push.
  step(2);
  shot("zoom_turning");
  step(8);
  // With the push above, the order entered is 2, 1, 2, 1, 2, 1, 2.
  for (int b : {1, 2, 1, 2, 1, 2}) {
    push("mc_kakudai1/mc_button" + std::to_string(b));
    step(8);
  }
  shot("zoom_solved");
  step(2 * main->fps);
  shot("open");
  tapButton("button_kakudaiClose");
  box->dispReset();
  shot("closed_key");
  shotPictures();
}

}  // namespace
