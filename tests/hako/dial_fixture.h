#pragma once

// A dial box built by its registered name from the shipped art, placed where the box dialog puts
// its 600 x 700 area and stepped once a frame as the dialog steps it; taps are real presses and
// releases at stage points through the headless runtime.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/frame_fixture.h"
#include "hako/HakoDialBox.h"
#include "platform/library/class_registry.h"
#include "stage/stage_fixture.h"

namespace hakotest {

constexpr double kBoxX = 20, kBoxY = 150;

class DialBoxTest : public frametest::MainTest {
 protected:
  void SetUp() override {
    MainTest::SetUp();
    start();
    frames(2);
    sounds = std::make_unique<stagetest::SoundWatch>(*main->soundMaster->sm);
  }
  void TearDown() override {
    if (box) box->remove();
    box.reset();
    sounds.reset();
    MainTest::TearDown();
  }

  // The dialog's part: build once by name, place, set up, open the dialog on it.
  void build(const std::string& tag) {
    box = std::dynamic_pointer_cast<HakoDialBox>(rt::ClassRegistry::instance().create("src.stage.hako.HAKO_" + tag));
    ASSERT_TRUE(box) << tag;
    place();
  }
  void place() {
    box->x = kBoxX;
    box->y = kBoxY;
    stage().addChild(box);
    box->checkPrearrangedItems();
    box->dispReset();
    sounds->take();
  }
  // One frame, then the dialog's step of the box with its reports read and zeroed.
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      frames(1);
      standby.push_back(box->play_loop());
      openStarts += box->notifyParentOpenStartFlg;
      openEnds += box->notifyParentOpenEndFlg;
      itemGets.push_back(box->notifyParentItemGetFlg);
      box->notifyParentOpenStartFlg = box->notifyParentOpenEndFlg = box->notifyParentItemGetFlg = 0;
    }
  }
  // A press and release at a stage point, latched for the next step (not stepped).
  void tapAt(rt::Point p) {
    press(p.x, p.y);
    release(p.x, p.y);
  }
  void tapAt(const std::string& path) { tapAt(centre(path)); }
  rt::DisplayObjectPtr find(const std::string& path) const {
    rt::DisplayObjectPtr at = box;
    size_t from = 0;
    while (at && from <= path.size()) {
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
  int closedFrame() const { return box->child<rt::MovieClip>("mc_close")->currentFrame(); }
  // Opens zoom view 1 through its tap area.
  void zoomIn() {
    tapAt("mc_kakudai1HitArea");
    step();
    ASSERT_TRUE(shown("mc_kakudai1"));
    EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_BUTTON"});
  }
  // The tapped part of dial n, and n tapped `times` times, one step each.
  std::string dial(int n) const { return tapPrefix + std::to_string(n); }
  void turn(int n, int times) {
    for (int i = 0; i < times; ++i) {
      tapAt(dial(n));
      step();
    }
  }
  // After the solving step: taps `path` every step until the open picture shows; the steps taken.
  int stepsToOpenEnd(const std::string& path) {
    int steps = 0;
    while (openEnds == 0 && steps < 4 * main->fps) {
      tapAt(path);
      step();
      ++steps;
    }
    return steps;
  }
  // The library walk of a dial box: its class link, the standard parts, dials of the right class
  // and range, a picture for every number, the four cards.
  void expectDialArt(const std::string& tag, int dials, int lo, int hi) {
    EXPECT_EQ(lib().clipDef("HAKO_" + tag)->className, "src.stage.hako.HAKO_" + tag);
    for (const char* part : {"mc_close", "mc_open", "mc_kakudai1", "mc_kakudai1HitArea", "button_gimicReset", "button_kakudaiClose"})
      EXPECT_NE(find(part), nullptr) << part;
    for (int n = 1; n <= dials; ++n) {
      auto panel = std::dynamic_pointer_cast<DialPanelMC>(find("mc_kakudai1/mc_panel" + std::to_string(n)));
      ASSERT_TRUE(panel) << n;
      EXPECT_EQ(panel->panelMin(), lo);
      EXPECT_EQ(panel->panelMax(), hi);
    }
    EXPECT_EQ(box->child<rt::MovieClip>("mc_close")->totalFrames(), 2);
    for (int n = lo; n <= hi; ++n)
      EXPECT_TRUE(lib().has("GIMIC_" + tag + "_PANEL_" + std::to_string(n), rt::SymbolKind::Bitmap)) << n;
    for (const char* card : {"BMP_HINT_", "BMP_ANSER_", "BMP_SELECT_HAKO_", "BMP_HAKO_"})
      EXPECT_TRUE(lib().has(card + tag, rt::SymbolKind::Bitmap)) << card;
    EXPECT_TRUE(lib().missing().empty());
  }
  void tapButton(const std::string& name) {
    tapAt(name);
    step();
  }

  std::string tapPrefix = "mc_kakudai1/mc_panel";
  std::shared_ptr<HakoDialBox> box;
  std::unique_ptr<stagetest::SoundWatch> sounds;
  std::vector<bool> standby;
  std::vector<int> itemGets;
  int openStarts = 0, openEnds = 0;
};

}  // namespace hakotest
