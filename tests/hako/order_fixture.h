#pragma once

// An order box built by its registered name from the shipped art, placed where the box dialog puts
// its 600 x 700 area and stepped once a frame as the dialog steps it; presses and releases are real
// pointer events at stage points through the headless runtime.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hako/hako_fixture.h"
#include "platform/display/bitmap.h"

namespace hakotest {

class OrderBoxTest : public BoxTest {
 protected:
  using Sounds = std::vector<std::string>;

  void build(const std::string& tag) {
    tag_ = tag;
    BoxTest::build(tag);
  }
  // The box built by name with one part of its art taken out before its set-up.
  void buildWithout(const std::string& tag, const std::string& path) {
    tag_ = tag;
    box = std::dynamic_pointer_cast<HAKO_BASE>(rt::ClassRegistry::instance().create("src.stage.hako.HAKO_" + tag));
    ASSERT_TRUE(box) << tag;
    auto part = find(path);
    ASSERT_TRUE(part) << path;
    part->parent()->removeChild(part);
    place();
  }
  template <class T>
  std::shared_ptr<T> as() const {
    return std::dynamic_pointer_cast<T>(box);
  }

  std::string frameLabel(const std::string& path) const {
    auto clip = std::dynamic_pointer_cast<rt::MovieClip>(find(path));
    return clip ? clip->currentFrameLabel() : "";
  }
  // Pointer events at a part's centre (or a point), latched for the next step (not stepped).
  void pressOn(const std::string& path) {
    const rt::Point p = centre(path);
    press(p.x, p.y);
  }
  void releaseOn(const std::string& path) {
    const rt::Point p = centre(path);
    release(p.x, p.y);
  }
  // A whole press in its own step and its release in the next.
  void push(const std::string& path) {
    pressOn(path);
    step();
    releaseOn(path);
    step();
  }
  // After the solving step: steps until the open picture shows; the steps taken.
  int stepsToOpenEnd() {
    int steps = 0;
    while (openEnds == 0 && steps < 4 * main->fps) {
      step();
      ++steps;
    }
    return steps;
  }
  void expectAllControlsTouchable(const std::vector<std::string>& paths) {
    for (const std::string& p : paths) {
      EXPECT_GE(bounds(p).width, 80) << p;
      EXPECT_GE(bounds(p).height, 80) << p;
    }
  }
  // The library walk of an order box: class link, the standard parts and the box's own, the two
  // frames of mc_close, the four stage pictures, nothing missing.
  void expectOrderArt(const std::vector<std::string>& parts) { expectBoxArt(tag_, parts); }

  // Screenshots for looking at by eye: /tmp/hako_<TAG>_<what>.png.
  void shot(const std::string& what) { shotAs(tag_, what); }
  // The hint, answer, select and closed-box pictures one under the other.
  void shotPictures() {
    box->visible = false;
    double y = 10;
    std::vector<rt::BitmapPtr> shown;
    for (const char* name : {"BMP_HINT_", "BMP_ANSER_", "BMP_SELECT_HAKO_", "BMP_HAKO_"}) {
      auto b = std::make_shared<rt::Bitmap>(lib().bitmapData(std::string(name) + tag_), true);
      b->x = std::string(name) == "BMP_HAKO_" ? 230 : 40;
      b->y = std::string(name) == "BMP_HAKO_" ? y - 160 : y;
      y += (b->bitmapData ? b->bitmapData->height() : 0) + 10;
      stage().addChild(b);
      shown.push_back(b);
    }
    shot("pictures");
    for (auto& b : shown) stage().removeChild(b);
    box->visible = true;
  }

  std::string tag_;
};

}  // namespace hakotest
