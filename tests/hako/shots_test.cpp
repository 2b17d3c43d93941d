// Screenshots of the boxes for looking at by eye (not run by default):
//   test_hako --gtest_also_run_disabled_tests --gtest_filter='*Shots*'  writes /tmp/hako_<tag>_*.png
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "hako/hako_fixture.h"

namespace {

using Taps = std::vector<std::pair<std::string, int>>;  // a part in zoom view 1, its taps

class BoxShots : public hakotest::BoxTest {
 protected:
  void shot(const std::string& tag, const std::string& what) { shotAs(tag, what); }
  void tapTimes(const std::string& path, int times) {
    for (int i = 0; i < times; ++i) {
      const rt::Point p = centre(path);
      press(p.x, p.y);  // a press of its own step, for the boxes that act on the press
      step();
      release(p.x, p.y);
      step(main->fps / 2 + 1);  // past a turn of 0.5 s
    }
  }
  // The closed box, `before` (shots of its own), zoom view 1 at the start, `almost` tapped, then
  // `last`, the solved view, the open box and the four pictures.
  void series(const std::string& tag, const Taps& almost, const Taps& last, const std::function<void()>& before = {}) {
    build(tag);
    shot(tag, "closed");
    if (before) before();
    zoomIn();
    shot(tag, "zoom_start");
    for (const auto& [part, times] : almost) tapTimes("mc_kakudai1/" + part, times);
    if (!last.empty()) shot(tag, "zoom_almost");
    for (const auto& [part, times] : last) tapTimes("mc_kakudai1/" + part, times);
    shot(tag, "zoom_solved");
    step(2 * main->fps);
    shot(tag, "open");
    picturesShot(tag);
  }
};

TEST_F(BoxShots, DISABLED_Dream) {
  series("DREAM", {{"mc_panelHitArea3", 1}, {"mc_panelHitArea1", 8}, {"mc_panelHitArea2", 2}, {"mc_panelHitArea4", 6}, {"mc_panelHitArea3", 8}},
         {{"mc_panelHitArea3", 1}});
}

TEST_F(BoxShots, DISABLED_Face) {
  series("FACE", {{"mc_panel1", 8}, {"mc_panel2", 2}, {"mc_panel3", 6}, {"mc_panel4", 7}}, {}, [this] {
    tapButton("mc_gimic1OpenHitArea");
    shot("FACE", "drawer");
  });
}

TEST_F(BoxShots, DISABLED_Failed) {
  series("FAILED", {{"mc_panel1", 4}, {"mc_panel2", 6}, {"mc_panel3", 8}, {"mc_panel4", 9}, {"mc_panel5", 3}}, {});
}

TEST_F(BoxShots, DISABLED_Brain) {
  series("BRAIN", {{"mc_panel1", 1}, {"mc_panel2", 7}, {"mc_panel4", 4}, {"mc_panel5", 6}}, {});
}

TEST_F(BoxShots, DISABLED_Energy) {
  series("ENERGY", {{"mc_panel1", 3}, {"mc_panel2", 5}, {"mc_panel3", 9}}, {{"mc_panel4", 2}});
}

TEST_F(BoxShots, DISABLED_Book) {
  series("BOOK", {{"mc_panel1", 4}, {"mc_panel2", 4}, {"mc_panel3", 9}}, {{"mc_panel4", 1}}, [this] {
    zoomIn(2);
    shot("BOOK", "zoom2");
    tapButton("button_kakudaiClose");
  });
}

TEST_F(BoxShots, DISABLED_Alterego) {
  series("ALTEREGO", {{"mc_panel2", 4}, {"mc_panel3", 8}, {"mc_panel4", 2}, {"mc_panel5", 6}, {"mc_panel6", 2}, {"mc_panel7", 3}}, {{"mc_panel8", 5}},
         [this] {
           zoomIn(2);
           shot("ALTEREGO", "zoom2");
           tapButton("button_kakudaiClose");
         });
}

TEST_F(BoxShots, DISABLED_Hand) {
  series("HAND", {{"mc_panel1", 4}, {"mc_panel2", 2}, {"mc_panel3", 1}, {"mc_panel4", 2}, {"mc_panel5", 5}}, {{"mc_panel6", 5}});
}

TEST_F(BoxShots, DISABLED_Lost) {
  series("LOST", {{"mc_panel1", 2}, {"mc_panel3", 6}, {"mc_panel4", 4}, {"mc_panel5", 6}, {"mc_panel6", 6}}, {{"mc_panel7", 6}});
}

TEST_F(BoxShots, DISABLED_Destroy) {
  series("DESTROY", {{"mc_panelHitArea2", 1}, {"mc_panelHitArea3", 2}, {"mc_panelHitArea4", 3}, {"mc_panelHitArea5", 4}}, {{"mc_panelHitArea6", 5}});
}

TEST_F(BoxShots, DISABLED_Crystal) {
  series("CRYSTAL", {{"button_turnTable1", 4}, {"button_turnTable2", 6}, {"button_turnTable3", 4}}, {{"button_turnTable4", 1}});
}

}  // namespace
