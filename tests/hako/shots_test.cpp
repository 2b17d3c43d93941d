// Screenshots of the dial boxes for looking at by eye (not run by default):
//   test_hako --gtest_also_run_disabled_tests --gtest_filter='*Shots*'  writes /tmp/hako_<tag>_*.png
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hako/dial_fixture.h"
#include "platform/display/bitmap.h"

namespace {

class DialShots : public hakotest::DialBoxTest {
 protected:
  void shot(const std::string& tag, const std::string& what) {
    frames(1);
    ASSERT_TRUE(rt->screenshot("/tmp/hako_" + tag + "_" + what + ".png"));
  }
  void tapTimes(const std::string& path, int times) {
    for (int i = 0; i < times; ++i) {
      tapAt(path);
      step();
    }
  }
  // The hint, answer, select and closed-box pictures side by side.
  void pictures(const std::string& tag) {
    box->visible = false;
    double y = 10;
    std::vector<rt::BitmapPtr> shown;
    for (const char* name : {"BMP_HINT_", "BMP_ANSER_", "BMP_SELECT_HAKO_", "BMP_HAKO_"}) {
      auto b = std::make_shared<rt::Bitmap>(lib().bitmapData(std::string(name) + tag), true);
      b->x = 40;
      b->y = y;
      y += (b->bitmapData ? b->bitmapData->height() : 0) + 10;
      stage().addChild(b);
      shown.push_back(b);
    }
    shot(tag, "pictures");
    for (auto& b : shown) stage().removeChild(b);
    box->visible = true;
  }
};

TEST_F(DialShots, DISABLED_Dream) {
  build("DREAM");
  shot("DREAM", "closed");
  zoomIn();
  shot("DREAM", "zoom_start");
  const std::string a = "mc_kakudai1/mc_panelHitArea";
  tapTimes(a + "3", 1);
  tapTimes(a + "1", 8);
  tapTimes(a + "2", 2);
  tapTimes(a + "4", 6);
  tapTimes(a + "3", 8);
  shot("DREAM", "zoom_almost");
  tapTimes(a + "3", 1);
  shot("DREAM", "zoom_solved");
  step(2 * main->fps);
  shot("DREAM", "open");
  pictures("DREAM");
}

TEST_F(DialShots, DISABLED_Face) {
  build("FACE");
  shot("FACE", "closed");
  tapAt("mc_gimic1OpenHitArea");
  step();
  shot("FACE", "drawer");
  zoomIn();
  shot("FACE", "zoom_start");
  const std::string d = "mc_kakudai1/mc_panel";
  tapTimes(d + "1", 8);
  tapTimes(d + "2", 2);
  tapTimes(d + "3", 6);
  tapTimes(d + "4", 7);
  shot("FACE", "zoom_solved");
  step(2 * main->fps);
  shot("FACE", "open");
  pictures("FACE");
}

TEST_F(DialShots, DISABLED_Failed) {
  build("FAILED");
  shot("FAILED", "closed");
  zoomIn();
  shot("FAILED", "zoom_start");
  const std::string d = "mc_kakudai1/mc_panel";
  tapTimes(d + "1", 4);
  tapTimes(d + "2", 6);
  tapTimes(d + "3", 8);
  tapTimes(d + "4", 9);
  tapTimes(d + "5", 3);
  shot("FAILED", "zoom_solved");
  step(2 * main->fps);
  shot("FAILED", "open");
  pictures("FAILED");
}

TEST_F(DialShots, DISABLED_Brain) {
  build("BRAIN");
  shot("BRAIN", "closed");
  zoomIn();
  shot("BRAIN", "zoom_start");
  const std::string d = "mc_kakudai1/mc_panel";
  tapTimes(d + "1", 1);
  tapTimes(d + "2", 7);
  tapTimes(d + "4", 4);
  tapTimes(d + "5", 6);
  shot("BRAIN", "zoom_solved");
  step(2 * main->fps);
  shot("BRAIN", "open");
  pictures("BRAIN");
}

}  // namespace
