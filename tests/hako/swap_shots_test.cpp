// Screenshots of the swap and ordered-input boxes for looking at by eye (disabled):
// test_hako --gtest_also_run_disabled_tests --gtest_filter='*SwapShots*' writes /tmp/hako_HAKO_<TAG>_*.png.
#include <gtest/gtest.h>

#include <string>

#include "hako/swap_fixture.h"

namespace {

// Takes pictures of ten swap and ordered-input boxes, in two ways. The parameterised test runs the
// same plain views for each tag, while the second fixture plays boxes partway or to their solution
// with input written for each. That fixture takes several boxes through one test, so each box is
// removed before the next is built, and the order of presses and shots decides what a picture
// shows.
class SwapShots : public hakotest::SwapBoxTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SwapShots, DISABLED_Views) {
  const std::string tag = GetParam();
  build(tag);
  step(40);
  shot("closed");
  zoomIn();
  step(30);
  shot("zoom");
  // Not every box has a second view; where there is one, view 1 is closed first because it covers
  // the tap area.
  if (find("mc_kakudai2")) {
    tapButton("button_kakudaiClose");
    zoomIn2();
    step(13);
    shot("zoom2");
  }
  picturesShot(tag);
}

INSTANTIATE_TEST_SUITE_P(Boxes, SwapShots, ::testing::Values("PARENT", "WITCH", "RAIN", "ROBOT", "YOUNG", "YOME", "RANGERS", "WING", "STAFF", "NAME"));

}  // namespace

namespace {

// The solved look, one step after the solving input, while zoom view 1 still shows.
class SolvedShots : public hakotest::SwapBoxTest {
 protected:
  void solvedShot() {
    step();
    shot("solved");
    // The box opens 2 x fps steps after the solve, so this leaves fps steps to spare.
    step(3 * main->fps);
    shot("open");
  }
};

TEST_F(SolvedShots, DISABLED_Swaps) {
  const struct {
    const char *tag, *place;
    hakotest::Numbers goal;
  } rows[] = {{"PARENT", "mc_coin", {1, 2, 3, 4, 5}}, {"WITCH", "mc_panel", {1, 2, 3, 4, 5}}, {"RAIN", "mc_panel", {1, 2, 3, 4, 5, 1, 1}}};
  for (const auto& row : rows) {
    if (box) box->remove();
    build(row.tag);
    // tapPlace adds the number to this prefix, so it must be set before the first tap: place 2
    // becomes mc_kakudai1/mc_coin2.
    tapPrefix = std::string("mc_kakudai1/") + row.place;
    zoomIn();
    tapPlace(2);
    shot("selected");
    // A second tap on the same place keeps the taps even before exchangeTo, which sends them in
    // pairs.
    tapPlace(2);
    exchangeTo(row.goal);
    solvedShot();
  }
}

TEST_F(SolvedShots, DISABLED_Orders) {
  build("ROBOT");
  zoomIn();
  // Button n exchanges windows n and n + 1, so 1 to 7 carry the first picture to window 8, 1 to 6
  // the next to window 7, and 1 to 5 the third to window 6.
  for (int b : {1, 2, 3, 4, 5, 6, 7, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5}) push("mc_kakudai1/mc_button" + std::to_string(b));
  pressOn("mc_kakudai1/mc_button1");
  shot("pressed");
  box->remove();
  build("YOUNG");
  step(40);
  zoomIn();
  for (int n : {9, 7, 4, 12, 14}) {
    tapAt(centre("mc_kakudai1/mc_coverAnim" + std::to_string(n) + "/mc_hitArea"));
    step();
  }
  step(20);
  shot("closing");
  box->remove();
  build("YOME");
  zoomIn();
  tapAt("mc_kakudai1/mc_tapStart");
  step(14);
  shot("demo");
  box->remove();
  build("RANGERS");
  zoomIn();
  for (int d : {8, 8, 1, 10, 2, 4, 1, 10}) push("mc_kakudai1/mc_button" + std::to_string(d));
  pressOn("mc_kakudai1/mc_button6");
  shot("twoCodes");
  box->remove();
  build("WING");
  zoomIn();
  for (int n : {1, 3, 4, 10}) push("mc_kakudai1/mc_panel" + std::to_string(n));
  shot("fourFlown");
  for (int n : {7, 9, 5, 8}) push("mc_kakudai1/mc_panel" + std::to_string(n));
  solvedShot();
  box->remove();
  build("STAFF");
  zoomIn();
  for (int n : {1, 5, 10, 2, 7}) push("mc_kakudai1/mc_button" + std::to_string(n));
  shot("twoPairs");
  for (int n : {3, 8, 4, 6, 9}) push("mc_kakudai1/mc_button" + std::to_string(n));
  solvedShot();
  box->remove();
  build("NAME");
  tapButton("mc_item1");
  shot("taken");
  zoomIn();
  for (int n : {1, 3, 2}) push("mc_kakudai1/mc_button" + std::to_string(n));
  // Split from its release so that the shot shows button 4 down; it is the fourth of the pushes 1,
  // 3, 2, 4, 1, 4.
  pressOn("mc_kakudai1/mc_button4");
  shot("pressed");
  releaseOn("mc_kakudai1/mc_button4");
  for (int n : {1, 4}) push("mc_kakudai1/mc_button" + std::to_string(n));
  solvedShot();
}

}  // namespace
