// Screenshots of the piano, meter, sliding-block and line-drawing boxes for looking at by eye (not
// run by default):
//   test_hako --gtest_also_run_disabled_tests --gtest_filter='RestShots*'  writes /tmp/hako_<tag>_*.png
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hako/HAKO_STOMACH.h"
#include "hako/order_fixture.h"

namespace {

// Plays five boxes through scripted input with a picture at each stage; the tests state no
// expectations of their own, so a script that goes astray shows only in the pictures. Each one
// builds its box by tag, opens zoom view 1, brings the box partway and then to its solution, and
// waits 2 x fps steps before the open view. Order matters, since each picture holds whatever the
// input before it left.
class RestShots : public hakotest::OrderBoxTest {
 protected:
  void presses(const std::string& prefix, const std::vector<int>& keys) {
    for (int k : keys) push("mc_kakudai1/" + prefix + std::to_string(k));
  }
};

TEST_F(RestShots, DISABLED_Voice) {
  build("VOICE");
  shot("closed");
  zoomIn();
  shot("zoom_start");
  presses("mc_key", {1, 2, 3});
  pressOn("mc_kakudai1/mc_key1");
  step(3);
  shot("zoom_wrong");
  releaseOn("mc_kakudai1/mc_key1");
  step(40);
  presses("mc_key", {1, 2, 3, 2, 3, 1, 4});
  step(14);
  shot("zoom_seven");
  presses("mc_key", {4});
  step(20);
  shot("zoom_caption");
  step(40);
  shot("zoom_solved");
  step(2 * main->fps);
  shot("open");
  shotPictures();
}

TEST_F(RestShots, DISABLED_Time) {
  build("TIME");
  shot("closed");
  zoomIn();
  shot("zoom_start");
  // Keeps button m down for `swings` steps, then gives the release a step of its own: hold(2, 5)
  // is five steps down.
  auto hold = [&](int m, int swings) {
    const rt::Point at = centre("mc_kakudai1/mc_button" + std::to_string(m));
    press(at.x, at.y);
    step(swings);
    release(at.x, at.y);
    step();
  };
  hold(1, 36);
  hold(2, 5);
  // Held by hand, since hold() returns only after the release, too late for a picture of the
  // button down.
  const rt::Point at = centre("mc_kakudai1/mc_button3");
  press(at.x, at.y);
  step(5);
  shot("zoom_held");
  release(at.x, at.y);
  step();
  tapButton("button_gimicReset");
  for (auto [m, k] : {std::pair{1, 36}, {2, 8}, {3, 7}, {4, 7}, {5, 2}}) hold(m, k);
  shot("zoom_solved");
  step(2 * main->fps);
  shot("open");
  shotPictures();
}

TEST_F(RestShots, DISABLED_Stomach) {
  build("STOMACH");
  shot("closed");
  zoomIn();
  shot("zoom_start");
  auto tap = [&](int n) {
    auto p = std::dynamic_pointer_cast<HAKO_STOMACH>(box)->placements();
    for (int i = 1; i <= 5; ++i)
      for (int k = 1; k <= 8; ++k)
        if (p[i][k] == n) {
          // Cells lie 70 apart from (-245, -140), rows and columns counted from 1: row 3, column 2
          // is (-175, 0).
          const rt::Point at = find("mc_kakudai1")->localToGlobal({-245.0 + 70 * (k - 1), -140.0 + 70 * (i - 1)});
          tapAt(at);
          // Outlasts the slide, since a tap during one is lost.
          step(12);
          return;
        }
  };
  for (int n : {3, 1, 7, 4, 5}) tap(n);
  tapAt(find("mc_kakudai1")->localToGlobal({-175, 0}));
  step(3);
  shot("zoom_midway");
  step(10);
  for (int n : {2, 6, 8, 7}) tap(n);
  shot("zoom_ten");
  tap(1);
  shot("zoom_solved");
  step(2 * main->fps);
  shot("open");
  shotPictures();
}

TEST_F(RestShots, DISABLED_Magic) {
  build("MAGIC");
  shot("closed");
  zoomIn();
  shot("zoom_start");
  // 21 taps make 20 joins, no two dots joined twice; the midway picture comes after eight of them.
  const std::vector<int> stroke = {8, 1, 2, 3, 6, 2, 4, 1, 5, 2, 7, 3, 10, 6, 9, 4, 8, 5, 9, 7, 10};
  for (size_t i = 0; i < 9; ++i) tapButton("mc_kakudai1/mc_dotButton" + std::to_string(stroke[i]));
  shot("zoom_midway");
  for (size_t i = 9; i < stroke.size(); ++i) tapButton("mc_kakudai1/mc_dotButton" + std::to_string(stroke[i]));
  shot("zoom_solved");
  step(2 * main->fps);
  shot("open");
  shotPictures();
}

TEST_F(RestShots, DISABLED_Memory) {
  build("MEMORY");
  shot("closed");
  zoomIn();
  shot("zoom_start");
  auto pointAt = [&](int n) {
    auto p = find("mc_kakudai1/mc_point" + std::to_string(n));
    return find("mc_kakudai1")->localToGlobal({p->x, p->y});
  };
  // Without `lift` the finger stays down on the last point, so the next picture catches an
  // unfinished route.
  auto swipe = [&](const std::vector<int>& route, bool lift) {
    rt::Point at = pointAt(route[0]);
    press(at.x, at.y);
    step();
    for (size_t i = 1; i < route.size(); ++i) {
      const rt::Point to = pointAt(route[i]);
      // Eight moves with a step each let the box see the finger travel; s = 8 lands on the target
      // point.
      for (int s = 1; s <= 8; ++s) {
        move(at.x + (to.x - at.x) * s / 8, at.y + (to.y - at.y) * s / 8);
        step();
      }
      at = to;
    }
    if (lift) {
      release(at.x, at.y);
      step();
    }
  };
  swipe({4, 2, 5, 1, 3, 6, 8, 7, 10, 9}, true);
  shot("zoom_failed");
  swipe({4, 2, 1, 5, 3}, false);
  shot("zoom_midway");
  tapButton("button_gimicReset");
  swipe({4, 2, 1, 5, 3, 6, 8, 7, 10, 9}, true);
  shot("zoom_solved");
  step(2 * main->fps);
  shot("open");
  shotPictures();
}

}  // namespace
