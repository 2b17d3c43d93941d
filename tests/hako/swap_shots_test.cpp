// Screenshots of the swap and ordered-input boxes for looking at by eye (disabled):
// test_hako --gtest_also_run_disabled_tests --gtest_filter='*SwapShots*' writes /tmp/hako_HAKO_<TAG>_*.png.
#include <gtest/gtest.h>

#include <string>

#include "hako/swap_fixture.h"

namespace {

class SwapShots : public hakotest::SwapBoxTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SwapShots, DISABLED_Views) {
  const std::string tag = GetParam();
  build(tag);
  step(40);
  shot("closed");
  zoomIn();
  step(30);
  shot("zoom");
  if (find("mc_kakudai2")) {
    tapButton("button_kakudaiClose");
    zoomIn2();
    step(13);
    shot("zoom2");
  }
  picturesShot(tag);
}

INSTANTIATE_TEST_SUITE_P(Boxes, SwapShots, ::testing::Values("PARENT", "WITCH", "RAIN", "ROBOT", "YOUNG", "YOME", "RANGERS", "WING"));

}  // namespace
