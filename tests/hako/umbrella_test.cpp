// The umbrella case built by its registered name from the shipped art, stepped as the box dialog
// steps it, worked by presses and releases at stage points through the headless runtime.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "hako/HAKO_UMBRELLA.h"
#include "hako/hako_fixture.h"
#include "input/ButtonManager.h"

namespace {

class UmbrellaBox : public hakotest::BoxTest {
 protected:
  // The dialog opened on the box, then zoom view 1 opened by a tap on its hit area.
  void build(bool zoom = true) {
    place("src.stage.hako.HAKO_UMBRELLA");
    if (!box) return;
    frames(3);  // past the buttons' 100 ms guard from their registration
    if (zoom) {
      tapOn(*box, "mc_kakudai1HitArea");
      ASSERT_TRUE(view()->visible);
    }
    sounds->take();
    standby.clear();
  }
  std::shared_ptr<rt::DisplayObjectContainer> view() { return box->child<rt::DisplayObjectContainer>("mc_kakudai1"); }
  std::shared_ptr<rt::DisplayObject> part(const std::string& name) { return view()->child<rt::DisplayObject>(name); }
  double stripX(int i) { return part("mc_dial" + std::to_string(i))->x; }
  std::vector<double> strips() { return {stripX(1), stripX(2), stripX(3)}; }

  // A press and release on the centre of a part's bounds; the box takes it in the step after.
  void tapAt(const rt::DisplayObject& target) {
    const rt::Rect r = target.getBounds(nullptr);
    press(r.x + r.width / 2, r.y + r.height / 2);
    release(r.x + r.width / 2, r.y + r.height / 2);
  }
  void tapOn(const rt::DisplayObjectContainer& parent, const std::string& name) {
    auto c = parent.getChildByName(name);
    ASSERT_TRUE(c) << name;
    tapAt(*c);
    step();
  }
  void arrow(const std::string& side, int i) { tapOn(*view(), "button_" + side + std::to_string(i)); }
  // Steps until no strip moves (at most 20); the count of steps.
  int settle() {
    int n = 0;
    const auto moving = [this] {
      std::vector<double> before = strips();
      step();
      return strips() != before;
    };
    while (n < 20 && moving()) ++n;
    return n;
  }
  void shot(const std::string& name) {
    if (const char* dir = std::getenv("MIRTE_SHOTS")) rt->screenshot(std::string(dir) + "/" + name + ".png");
  }

};

TEST_F(UmbrellaBox, BuiltByNameItStandsClosedAndItsZoomViewShowsTheStartFaces) {
  build(false);
  EXPECT_EQ(box->symbolName(), "HAKO_UMBRELLA");
  EXPECT_FALSE(view()->visible);
  EXPECT_FALSE(box->getChildByName("mc_open")->visible);
  EXPECT_EQ(box->child<rt::MovieClip>("mc_close")->currentFrame(), 1);
  tapOn(*box, "mc_kakudai1HitArea");
  EXPECT_TRUE(view()->visible);
  EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_BUTTON"});
  // Faces 3, 1, 2 stand at -(face - 1) x 200.
  EXPECT_EQ(strips(), (std::vector<double>{-400, 0, -200}));
  for (int i = 1; i <= 3; ++i)
    for (const std::string side : {"left", "right"}) {
      const rt::Rect r = part("button_" + side + std::to_string(i))->getBounds(nullptr);
      EXPECT_GE(r.width, 80) << side << i;
      EXPECT_GE(r.height, 80) << side << i;
    }
  shot("umbrella_start");
}

TEST_F(UmbrellaBox, StripOneRightAndStripThreeLeftOpenTheBoxWithTheZipper) {
  for (int fps : {24, 30}) {
    SCOPED_TRACE("fps " + std::to_string(fps));
    main->fps = fps;
    openStarts = openEnds = 0;
    build();
    arrow("right", 1);
    EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_BUTTON"}) << "the arrow's own click";
    EXPECT_EQ(stripX(1), 200) << "the press step wraps face 3 to 1: 600 to the right, unseen";
    // The strips step before the press is carried out: the slide takes the 8 steps after it, at
    // any frame rate.
    EXPECT_EQ(settle(), 8);
    EXPECT_EQ(stripX(1), 0);
    EXPECT_EQ(openStarts, 0);
    arrow("left", 3);
    EXPECT_EQ(settle(), 8);
    EXPECT_EQ(strips(), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(openStarts, 1) << "opened by the last strip's arrival";
    EXPECT_EQ(box->child<rt::MovieClip>("mc_close")->currentFrame(), 2);
    shot("umbrella_solved");
    // The zoom view closes fps steps after the opening began, the open picture fps steps later.
    int end = 1;  // settle's last step already counted one
    while (openEnds == 0 && end < 4 * fps) {
      step();
      ++end;
    }
    EXPECT_EQ(end, 2 * fps);
    EXPECT_FALSE(view()->visible);
    EXPECT_TRUE(box->getChildByName("mc_open")->visible);
    EXPECT_EQ(sounds->take(), (std::vector<std::string>{"SE_BUTTON", "SE_OPEN_ZIPPER"}));
    // Arrows do nothing any more.
    arrow("left", 1);
    step(fps);
    EXPECT_EQ(openStarts, 1);
    EXPECT_EQ(openEnds, 1);
    for (bool s : standby) EXPECT_FALSE(s && openStarts == 0);
    box->remove();
    box.reset();
  }
}

TEST_F(UmbrellaBox, AnArrowPressedWhileItsStripMovesIsIgnoredAndAnotherStripsArrowWorks) {
  build();
  arrow("right", 2);  // face 1 to 2
  step(2);
  shot("umbrella_mid_slide");
  arrow("right", 2);  // ignored, not queued
  arrow("left", 1);   // strip 1 moves meanwhile: face 3 to 2
  settle();
  EXPECT_EQ(strips(), (std::vector<double>{-200, -200, -200}));
  step(10);
  EXPECT_EQ(strips(), (std::vector<double>{-200, -200, -200})) << "nothing queued";
}

TEST_F(UmbrellaBox, TwoStripsArrivingTogetherOpenTheBoxOnceFromTheSecond) {
  build();
  arrow("right", 1);
  arrow("left", 3);  // one step later: strip 3 arrives a step after strip 1
  const int moves = settle();
  EXPECT_EQ(moves, 8);
  EXPECT_EQ(strips(), (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(openStarts, 1);
}

TEST_F(UmbrellaBox, TheFacesWrapBothWaysAndEachStepSlidesTheSameWay) {
  build();
  // Strip 2 from face 1: right presses give 2, 3, 1, 2; each slide moves left, even across the wrap.
  const std::vector<double> rights = {-200, -400, 0, -200};
  for (double end : rights) {
    const double from = stripX(2);
    arrow("right", 2);
    step();
    EXPECT_LT(stripX(2), from + (end == 0 ? 600 : 0)) << "slid left";
    settle();
    EXPECT_EQ(stripX(2), end);
  }
  // Left presses from face 2: 1, 3, 2, 1; each slide moves right.
  for (double end : {0.0, -400.0, -200.0, 0.0}) {
    const double from = stripX(2);
    arrow("left", 2);
    step();
    EXPECT_GT(stripX(2), from - (end == -400 ? 600 : 0)) << "slid right";
    settle();
    EXPECT_EQ(stripX(2), end);
  }
  EXPECT_EQ(openStarts, 0);
}

TEST_F(UmbrellaBox, AResetMidMoveStopsItAndPutsEveryStripOnItsStartFace) {
  build();
  arrow("right", 1);
  step(2);
  EXPECT_NE(stripX(1), 0);
  tapOn(*box, "button_gimicReset");
  EXPECT_EQ(strips(), (std::vector<double>{-400, 0, -200}));
  step(10);
  EXPECT_EQ(strips(), (std::vector<double>{-400, 0, -200})) << "the stopped move does not go on";
  EXPECT_EQ(openStarts, 0);
  // Solved from the reset: the stopped move ran no check, the new ones do.
  arrow("right", 1);
  arrow("left", 3);
  settle();
  EXPECT_EQ(openStarts, 1);
}

TEST_F(UmbrellaBox, AClosedDialogPausesASlideAndReopeningKeepsTheFaces) {
  build();
  arrow("right", 1);
  step(3);
  const double paused = stripX(1);
  frames(30);  // the dialog is closed: the box is not stepped
  EXPECT_EQ(stripX(1), paused);
  box->dispReset();
  EXPECT_FALSE(view()->visible) << "reopening closes the zoom view";
  EXPECT_FALSE(box->getChildByName("button_gimicReset")->visible);
  EXPECT_EQ(settle(), 5) << "the slide goes on where it stood";
  EXPECT_EQ(strips(), (std::vector<double>{0, 0, -200}));
  tapOn(*box, "mc_kakudai1HitArea");
  arrow("left", 3);
  settle();
  EXPECT_EQ(openStarts, 1);
}

TEST_F(UmbrellaBox, NothingOfTheBoxStaysAliveAfterRemove) {
  build();
  std::weak_ptr<rt::DisplayObject> weakBox = box;
  std::weak_ptr<rt::DisplayObject> weakStrip = part("mc_dial1");
  std::weak_ptr<rt::DisplayObject> weakArrow = part("button_right1");
  auto arrowRaw = part("button_right1").get();
  arrow("right", 1);
  box->remove();
  EXPECT_EQ(box->parent(), nullptr);
  box.reset();
  frames(1);
  EXPECT_TRUE(weakBox.expired());
  EXPECT_TRUE(weakStrip.expired());
  EXPECT_TRUE(weakArrow.expired());
  EXPECT_FALSE(main->buttonManager->isRegistered(arrowRaw));
}

TEST_F(UmbrellaBox, TheLibraryHoldsEveryNameOfTheBoxAndItsPictures) {
  ASSERT_TRUE(lib().has("HAKO_UMBRELLA", rt::SymbolKind::Clip));
  EXPECT_EQ(lib().clipDef("HAKO_UMBRELLA")->className, "src.stage.hako.HAKO_UMBRELLA");
  build(false);
  for (const char* name : {"mc_close", "mc_open", "mc_kakudai1", "mc_kakudai1HitArea", "button_kakudaiClose",
                           "button_gimicReset"})
    EXPECT_NE(box->getChildByName(name), nullptr) << name;
  EXPECT_EQ(box->child<rt::MovieClip>("mc_close")->totalFrames(), 2);
  for (int i = 1; i <= 3; ++i)
    for (const std::string name : {"mc_dial", "button_right", "button_left"})
      EXPECT_NE(part(name + std::to_string(i)), nullptr) << name << i;
  for (const char* bmp : {"BMP_HINT_UMBRELLA", "BMP_ANSER_UMBRELLA", "BMP_SELECT_HAKO_UMBRELLA", "BMP_HAKO_UMBRELLA"})
    EXPECT_TRUE(lib().has(bmp, rt::SymbolKind::Bitmap)) << bmp;
  for (const char* se : {"SE_BUTTON", "SE_OPEN_ZIPPER"}) EXPECT_NE(main->soundMaster->sm->se(se), nullptr) << se;
  EXPECT_TRUE(lib().missing().empty());
}

}  // namespace
