#pragma once

// A box built by its registered name from the shipped art, placed where the box dialog puts its
// 600 x 700 area and stepped once a frame as the dialog steps it; taps are real presses and
// releases at stage points through the headless runtime.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/frame_fixture.h"
#include "hako/HakoDialBox.h"
#include "platform/display/bitmap.h"
#include "platform/library/class_registry.h"
#include "stage/HakoBase.h"
#include "stage/stage_fixture.h"
#include "support/log_capture.h"

namespace hakotest {

// Where the dialog stand-in puts a box (its 600 x 700 area).
constexpr double kBoxX = 20, kBoxY = 150;

// A short form of a box's art for the cases of a missing or moved part: the clip `symbol` of the
// box class of `tag` with the closed picture `close` (none when empty), zoom view 1's tap area, and
// zoom view 1: the library symbol `zoom`, or a plain ground under `parts` (children as library text).
struct ShortBox {
  std::string symbol, tag, close;
  std::vector<std::string> parts;
  std::string zoom;
};

// A child of zoom view 1: the library symbol `symbol` at (x, y), named `name`.
inline std::string part(const std::string& name, const std::string& symbol, int x, int y) {
  return R"({ "name": ")" + name + R"(", "symbol": ")" + symbol + R"(", "x": )" + std::to_string(x) + R"(, "y": )" +
         std::to_string(y) + " }";
}
// A plain tap area of w x h centred on (x, y), named `name`.
inline std::string tapArea(const std::string& name, int x, int y, int w, int h) {
  return R"({ "name": ")" + name + R"(", "x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) +
         R"(, "clip": { "kind": "clip", "frames": 1, "children": [ { "shape": [ { "rect": [)" + std::to_string(-w / 2) + ", " +
         std::to_string(-h / 2) + ", " + std::to_string(w) + ", " + std::to_string(h) + R"(], "fill": "paper" } ] } ] } })";
}
// The library text of the short boxes.
inline std::string shortArt(const std::vector<ShortBox>& boxes) {
  std::string text = R"({ "symbols": {)";
  for (size_t i = 0; i < boxes.size(); ++i) {
    const ShortBox& b = boxes[i];
    std::vector<std::string> children;
    if (!b.close.empty()) children.push_back(part("mc_close", b.close, 300, 400));
    children.push_back(tapArea("mc_kakudai1HitArea", 300, 454, 400, 100));
    if (!b.zoom.empty()) {
      children.push_back(R"({ "name": "mc_kakudai1", "symbol": ")" + b.zoom + R"(" })");
    } else {
      std::string zoom = R"({ "name": "mc_kakudai1", "clip": { "kind": "clip", "frames": 1, "children": [)"
                         R"({ "shape": [ { "rect": [20, 20, 560, 690], "fill": "paper" } ] })";
      for (const std::string& p : b.parts) zoom += ", " + p;
      children.push_back(zoom + "] } }");
    }
    text += (i ? ", " : " ") + std::string("\"") + b.symbol + R"(": { "kind": "clip", "frames": 1, "class": "src.stage.hako.HAKO_)" +
            b.tag + R"(", "children": [)";
    for (size_t k = 0; k < children.size(); ++k) text += (k ? ", " : " ") + children[k];
    text += " ] }";
  }
  return text + " } }";
}

template <class Box>
class BoxTestOf : public frametest::MainTest {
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
    dropInput();
    sounds.reset();
    MainTest::TearDown();
  }
  // What the test registered itself, let go before the runtime.
  virtual void dropInput() {}

  // The dialog's part: build the box by its registered name once, place it, set it up, open the
  // dialog on it.
  void place(const std::string& className) {
    box = std::dynamic_pointer_cast<Box>(rt::ClassRegistry::instance().create(className));
    ASSERT_TRUE(box) << className;
    setUpBox();
  }
  // The same for a box already made, its set-up sounds taken.
  void place() {
    setUpBox();
    sounds->take();
  }
  void setUpBox() {
    box->x = kBoxX;
    box->y = kBoxY;
    stage().addChild(box);
    box->checkPrearrangedItems();
    box->dispReset();
  }
  // A short form of a box's art: loads `symbols` (a library file's text) and places the box `make`
  // builds from it in place of the shipped one; the log lines of its set-up.
  template <class Make>
  std::vector<std::string> placeShort(const std::string& symbols, Make make) {
    EXPECT_TRUE(lib().loadText(symbols, "short.json")) << (lib().errors().empty() ? "" : lib().errors().back());
    if (box) box->remove();
    testsupport::LogCapture log;
    box = make();
    place();
    return log.lines;
  }
  // The same for a short box, built by its class's registered name.
  std::vector<std::string> placeShort(const ShortBox& art) {
    return placeShort(shortArt({art}), [&art] {
      return std::dynamic_pointer_cast<Box>(rt::ClassRegistry::instance().create("src.stage.hako.HAKO_" + art.tag, art.symbol));
    });
  }
  // The box of a stage tag, its set-up sounds taken.
  void build(const std::string& tag) {
    place("src.stage.hako.HAKO_" + tag);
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
  void tapButton(const std::string& path) {
    tapAt(path);
    step();
  }
  // A part by its path of child names from the box.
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
  int closedFrame() const { return box->template child<rt::MovieClip>("mc_close")->currentFrame(); }
  // Opens zoom view n through its tap area.
  void zoomIn(int n = 1) {
    const std::string view = "mc_kakudai" + std::to_string(n);
    tapAt(view + "HitArea");
    step();
    ASSERT_TRUE(shown(view));
    EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_BUTTON"});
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
  // The standard parts of a box's art, its class link, its four cards and nothing missing.
  void expectBoxArt(const std::string& tag, const std::vector<std::string>& parts) {
    EXPECT_EQ(lib().clipDef("HAKO_" + tag)->className, "src.stage.hako.HAKO_" + tag);
    for (const char* part : {"mc_close", "mc_open", "mc_kakudai1", "mc_kakudai1HitArea", "button_gimicReset", "button_kakudaiClose"})
      EXPECT_NE(find(part), nullptr) << part;
    for (const std::string& part : parts) EXPECT_NE(find(part), nullptr) << part;
    EXPECT_EQ(box->template child<rt::MovieClip>("mc_close")->totalFrames(), 2);
    for (const char* card : {"BMP_HINT_", "BMP_ANSER_", "BMP_SELECT_HAKO_", "BMP_HAKO_"})
      EXPECT_TRUE(lib().has(card + tag, rt::SymbolKind::Bitmap)) << card;
    EXPECT_TRUE(lib().missing().empty());
  }
  // Every part named at least 80 x 80 on the stage, and no two of their bounds overlapping.
  void expectApart(const std::vector<std::string>& paths) {
    for (size_t i = 0; i < paths.size(); ++i) {
      const rt::Rect r = bounds(paths[i]);
      EXPECT_GE(r.width, 80) << paths[i];
      EXPECT_GE(r.height, 80) << paths[i];
      for (size_t k = 0; k < i; ++k) {
        const rt::Rect o = bounds(paths[k]);
        const bool overlap = r.x < o.x + o.width && o.x < r.x + r.width && r.y < o.y + o.height && o.y < r.y + r.height;
        EXPECT_FALSE(overlap) << paths[k] << " and " << paths[i];
      }
    }
  }

  // A screenshot of the stage for looking at by eye: /tmp/hako_<tag>_<what>.png.
  void shotAs(const std::string& tag, const std::string& what) {
    frames(1);
    ASSERT_TRUE(rt->screenshot("/tmp/hako_" + tag + "_" + what + ".png"));
  }
  // The hint, answer, select and closed-box pictures one under another, shot as "pictures".
  void picturesShot(const std::string& tag) {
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
    shotAs(tag, "pictures");
    for (auto& b : shown) stage().removeChild(b);
    box->visible = true;
  }

  std::shared_ptr<Box> box;
  std::unique_ptr<stagetest::SoundWatch> sounds;
  std::vector<bool> standby;
  std::vector<int> itemGets;
  int openStarts = 0, openEnds = 0;
};

using BoxTest = BoxTestOf<HAKO_BASE>;

// A dial box: its dials tapped by point (or by their own tap areas, `tapPrefix`).
class DialBoxTest : public BoxTestOf<HakoDialBox> {
 protected:
  using Numbers = std::vector<int>;

  // The tapped part of dial n, and n tapped `times` times, one step each.
  std::string dial(int n) const { return tapPrefix + std::to_string(n); }
  std::vector<std::string> dials(int count) const {
    std::vector<std::string> out;
    for (int n = 1; n <= count; ++n) out.push_back(dial(n));
    return out;
  }
  void turn(int n, int times) {
    for (int i = 0; i < times; ++i) {
      tapAt(dial(n));
      step();
    }
  }
  // Sets the dials by taps from the numbers shown to `answer` (dial 1 first, the last dial last),
  // expecting the box to open on the last tap and not before; then the opening: closed picture on
  // frame 2, later taps dropped, the open picture and `openSe` 2 x fps steps after.
  void expectSolvedBy(const Numbers& answer, int lo, int hi, const std::vector<std::string>& openSe) {
    const Numbers start = box->dialNumbers();
    for (size_t i = 0; i < answer.size(); ++i) turn(int(i) + 1, (answer[i] - start[i] + hi - lo + 1) % (hi - lo + 1));
    EXPECT_EQ(box->dialNumbers(), answer);
    EXPECT_EQ(openStarts, 1);
    EXPECT_EQ(closedFrame(), 2);
    sounds->take();
    EXPECT_EQ(stepsToOpenEnd(dial(1)), 2 * main->fps) << "taps after the solve are dropped";
    EXPECT_EQ(sounds->take(), openSe);
    EXPECT_EQ(box->dialNumbers(), answer);
    EXPECT_TRUE(shown("mc_open"));
  }
  // The library walk of a dial box: the standard parts, dials of the right class and range, a
  // picture for every number.
  void expectDialArt(const std::string& tag, int count, int lo, int hi, const std::vector<std::string>& parts = {}) {
    expectBoxArt(tag, parts);
    for (int n = 1; n <= count; ++n) {
      auto panel = std::dynamic_pointer_cast<DialPanelMC>(find("mc_kakudai1/mc_panel" + std::to_string(n)));
      ASSERT_TRUE(panel) << n;
      EXPECT_EQ(panel->panelMin(), lo);
      EXPECT_EQ(panel->panelMax(), hi);
    }
    for (int n = lo; n <= hi; ++n)
      EXPECT_TRUE(lib().has("GIMIC_" + tag + "_PANEL_" + std::to_string(n), rt::SymbolKind::Bitmap)) << n;
  }

  std::string tapPrefix = "mc_kakudai1/mc_panel";
};

// A box of turning pieces (`mc_panel<n>` in zoom view 1), worked by taps on their centres.
template <class Box>
class TurnBoxTest : public BoxTestOf<Box> {
 protected:
  using Steps = std::vector<int>;
  static std::string piece(int n) { return "mc_kakudai1/mc_panel" + std::to_string(n); }
  double angle(int n) const {
    auto p = this->find(piece(n));
    return p ? p->rotation : -1;
  }
  // A tap on the centre of piece n's bounds (or of `at`), taken in the next step.
  void tapPiece(int n, const std::string& at = "") {
    this->tapAt(at.empty() ? piece(n) : at);
    this->step();
  }
  // Steps until no piece turns (at most 2 x fps); the steps taken.
  int settle() {
    int n = 0;
    while (n < 2 * this->main->fps && this->box->isMove()) {
      this->step();
      ++n;
    }
    return n;
  }
  // Turns every piece, each turn to its end, until it stands at `to` (of `positions` steps).
  void setSteps(const Steps& to, int positions = 8) {
    for (int n = 1; n <= int(to.size()); ++n) turnPiece(n, (to[n - 1] - this->box->pieceSteps()[n - 1] + positions) % positions);
  }
  // Turns piece n `times` times, each turn to its end.
  void turnPiece(int n, int times, const std::string& at = "") {
    for (int i = 0; i < times; ++i) {
      tapPiece(n, at);
      settle();
    }
  }
};

}  // namespace hakotest
