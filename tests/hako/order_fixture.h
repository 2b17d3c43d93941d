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
    place("src.stage.hako.HAKO_" + tag);
    sounds->take();
  }
  // The box built by name with one part of its art taken out before its set-up.
  void buildWithout(const std::string& tag, const std::string& path) {
    tag_ = tag;
    box = std::dynamic_pointer_cast<HAKO_BASE>(rt::ClassRegistry::instance().create("src.stage.hako.HAKO_" + tag));
    ASSERT_TRUE(box) << tag;
    auto part = find(path);
    ASSERT_TRUE(part) << path;
    part->parent()->removeChild(part);
    box->x = kBoxX;
    box->y = kBoxY;
    stage().addChild(box);
    box->checkPrearrangedItems();
    box->dispReset();
    sounds->take();
  }
  template <class T>
  std::shared_ptr<T> as() const {
    return std::dynamic_pointer_cast<T>(box);
  }

  // One frame, then the dialog's step of the box with its reports read and zeroed.
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      frames(1);
      standby.push_back(box->play_loop());
      openStarts += box->notifyParentOpenStartFlg;
      openEnds += box->notifyParentOpenEndFlg;
      box->notifyParentOpenStartFlg = box->notifyParentOpenEndFlg = box->notifyParentItemGetFlg = 0;
    }
  }
  rt::DisplayObjectPtr find(const std::string& path) const {
    rt::DisplayObjectPtr at = box;
    size_t from = 0;
    while (at) {
      const size_t slash = path.find('/', from);
      auto c = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(at);
      at = c ? c->getChildByName(path.substr(from, slash - from)) : nullptr;
      if (slash == std::string::npos) break;
      from = slash + 1;
    }
    return at;
  }
  rt::Rect bounds(const std::string& path) const {
    auto o = find(path);
    return o ? o->getBounds(nullptr) : rt::Rect{};
  }
  rt::Point centre(const std::string& path) const {
    const rt::Rect r = bounds(path);
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  bool shown(const std::string& path) const {
    auto o = find(path);
    return o && o->visible;
  }
  std::string frameLabel(const std::string& path) const {
    auto clip = std::dynamic_pointer_cast<rt::MovieClip>(find(path));
    return clip ? clip->currentFrameLabel() : "";
  }
  int closedFrame() const { return box->child<rt::MovieClip>("mc_close")->currentFrame(); }

  // Pointer events at a part's centre (or a point), latched for the next step (not stepped).
  void pressOn(const std::string& path) {
    const rt::Point p = centre(path);
    press(p.x, p.y);
  }
  void releaseOn(const std::string& path) {
    const rt::Point p = centre(path);
    release(p.x, p.y);
  }
  void tapAt(rt::Point p) {
    press(p.x, p.y);
    release(p.x, p.y);
  }
  void tapAt(const std::string& path) { tapAt(centre(path)); }
  // A whole press in its own step and its release in the next.
  void push(const std::string& path) {
    pressOn(path);
    step();
    releaseOn(path);
    step();
  }
  void tapButton(const std::string& path) {
    tapAt(path);
    step();
  }
  // Opens zoom view n through its tap area.
  void zoomIn(int n = 1) {
    tapButton("mc_kakudai" + std::to_string(n) + "HitArea");
    ASSERT_TRUE(shown("mc_kakudai" + std::to_string(n)));
    EXPECT_EQ(sounds->take(), Sounds{"SE_BUTTON"});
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
  void expectOrderArt(const std::vector<std::string>& parts) {
    EXPECT_EQ(lib().clipDef("HAKO_" + tag_)->className, "src.stage.hako.HAKO_" + tag_);
    for (const char* part : {"mc_close", "mc_open", "mc_kakudai1", "mc_kakudai1HitArea", "button_gimicReset", "button_kakudaiClose"})
      EXPECT_NE(find(part), nullptr) << part;
    for (const std::string& part : parts) EXPECT_NE(find(part), nullptr) << part;
    EXPECT_EQ(box->child<rt::MovieClip>("mc_close")->totalFrames(), 2);
    for (const char* card : {"BMP_HINT_", "BMP_ANSER_", "BMP_SELECT_HAKO_", "BMP_HAKO_"})
      EXPECT_TRUE(lib().has(card + tag_, rt::SymbolKind::Bitmap)) << card;
    EXPECT_TRUE(lib().missing().empty());
  }

  // Screenshots for looking at by eye: /tmp/hako_<TAG>_<what>.png.
  void shot(const std::string& what) {
    frames(1);
    ASSERT_TRUE(rt->screenshot("/tmp/hako_" + tag_ + "_" + what + ".png"));
  }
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
  std::vector<bool> standby;
  int openStarts = 0, openEnds = 0;
};

}  // namespace hakotest
