/*
 * Drives a puzzle box through its whole life: set-up, taps, held items, opening, reopening and
 * removal. A tap merely sets a latch; the next play_loop acts on the latches in a fixed order and
 * returns true while the box is in standby. After hakoOpen the same call returns false, ignores
 * taps and counts steps until the open picture appears. The box reports to its parent through
 * notifyParent flags, which the cases read directly. Frames of the box are stepped by hand, so a
 * test decides exactly how many the box has counted.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "input/MyClickManager.h"
#include "stage/HakoBase.h"
#include "stage/stage_fixture.h"

namespace {

// A box on the base with its protected operations at hand; it counts its input resets.
class TestHako : public HAKO_BASE {
 public:
  explicit TestHako(std::string_view symbol) : HAKO_BASE(symbol) {}
  using HAKO_BASE::dispKakudai;
  using HAKO_BASE::gimicReset;
  using HAKO_BASE::HAKO_CLOSE;
  using HAKO_BASE::isItemUse;
  using HAKO_BASE::isKakudaiDisp;
  using HAKO_BASE::itemDisp;
  using HAKO_BASE::resetButtonHide;
  // The base reset runs first and the count goes up afterwards, so a subclass override adds to the
  // base behaviour instead of replacing it.
  void inputReset() override {
    HAKO_BASE::inputReset();
    ++inputResets;
  }
  int inputResets = 0;
};

// The box under test lives in the member, which TearDown removes. A case has to assign the result
// of make to it, since make works on a local of the same name.
class HakoBase : public stagetest::StageTest {
 protected:
  // The box joins the stage before its parts are checked, and dispReset then sets the starting
  // view. Messages about absent parts are logged in here, so a case that reads the log has to
  // clear it before calling.
  std::shared_ptr<TestHako> make(const std::string& symbol) {
    auto box = std::make_shared<TestHako>(symbol);
    stage().addChild(box);
    box->checkPrearrangedItems();
    box->dispReset();
    frames(3);
    return box;
  }
  // The box goes before the base fixture is torn down, because remove still works with the stage
  // and the click manager. A case that has already reset the member is skipped by the null check.
  void TearDown() override {
    if (box) box->remove();
    box.reset();
    StageTest::TearDown();
  }
  std::shared_ptr<rt::MovieClip> closed() { return box->child<rt::MovieClip>("mc_close"); }

  std::shared_ptr<TestHako> box;
};

// The end step is the skipped frames plus one fps of counted steps, or two with a zoom view. At 30
// fps, zoomed, with 5 skipped, that is 5 + 60 = 65.
TEST_F(HakoBase, TheOpeningComesFpsStepsLaterOrTwiceThatWithAZoomViewCountingOnlyTheBaseSteps) {
  struct Case {
    int fps;
    bool zoomed;
    int skipped;  // frames in which the box does not call the base step (as VOICE during its caption)
    int endStep;  // the frame whose step shows the open picture
  };
  const std::vector<Case> cases = {{24, false, 0, 24}, {24, true, 0, 48}, {24, false, 10, 34},
                                   {30, false, 0, 30}, {30, true, 0, 60}, {30, true, 5, 65}};
  for (const Case& c : cases) {
    SCOPED_TRACE("fps " + std::to_string(c.fps) + (c.zoomed ? " zoomed" : "") + " skipped " + std::to_string(c.skipped));
    main->fps = c.fps;
    box = make("HAKO_TEST");
    if (c.zoomed) {
      tapOn(*box, "mc_kakudai1HitArea");
      // The tap alone does not open the view; this step acts on the latch. It has to come before
      // hakoOpen, which drops waiting taps.
      ASSERT_TRUE(box->play_loop());
      ASSERT_TRUE(box->isKakudaiDisp(1));
    }
    // Emptying the list here keeps the sounds of the zoom tap out of the check on the opening
    // sound.
    sounds->take();
    box->hakoOpen();
    EXPECT_EQ(box->notifyParentOpenStartFlg, 1);
    EXPECT_EQ(closed()->currentFrame(), 2);
    EXPECT_FALSE(shown(*box, "button_kakudaiClose"));
    EXPECT_FALSE(shown(*box, "button_gimicReset"));
    EXPECT_FALSE(box->mouseEnabled || box->mouseChildren) << "the box stops taking touches";
    int end = 0;
    for (int frame = 1; frame <= c.endStep + 5; ++frame) {
      // A skipped frame makes no play_loop call, so the count stands still and the opening moves
      // back by that many frames.
      if (frame > c.skipped) {
        EXPECT_FALSE(box->play_loop());
      }
      // The zoom view uses up the first fps steps. At 24 fps it is still open after step 23,
      // closes in step 24, and the box opens in step 48.
      if (c.zoomed && frame == c.skipped + c.fps - 1) {
        EXPECT_TRUE(box->isKakudaiDisp(1));
      }
      if (c.zoomed && frame == c.skipped + c.fps) {
        EXPECT_FALSE(box->isKakudaiDisp(1)) << "the zoom view closes";
      }
      // The flag stays set once raised, so the !end test records the first frame alone. The loop
      // runs five frames further to catch a second sound.
      if (box->notifyParentOpenEndFlg && !end) {
        end = frame;
        EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_OPEN_WOOD_BOX"});
        EXPECT_TRUE(shown(*box, "mc_open"));
        EXPECT_FALSE(shown(*box, "mc_close"));
      }
    }
    EXPECT_EQ(end, c.endStep);
    EXPECT_TRUE(sounds->take().empty()) << "the opening sound plays once";
    box->remove();
    box.reset();
  }

  box = make("HAKO_TEST");
  // With HAKO_CLOSE the call leaves the closed picture on frame 1, where the default call above
  // moves it to frame 2.
  box->hakoOpen(TestHako::HAKO_CLOSE);
  EXPECT_EQ(closed()->currentFrame(), 1);
}

TEST_F(HakoBase, TheFiveLatchesActInOrderInOneStep) {
  box = make("HAKO_TEST");
  EXPECT_FALSE(shown(*box, "mc_kakudai1"));
  EXPECT_FALSE(shown(*box, "mc_item1HitArea"));
  EXPECT_TRUE(shown(*box, "mc_gimic1OpenHitArea"));
  EXPECT_FALSE(shown(*box, "mc_gimic1CloseHitArea"));
  box->itemDisp(1);
  // View 2 is opened beforehand so that the close button is already showing when the four taps are
  // latched together.
  tapOn(*box, "mc_kakudai2HitArea");
  box->play_loop();
  ASSERT_TRUE(shown(*box, "button_kakudaiClose"));

  tapOn(*box, "mc_kakudai1HitArea");
  tapOn(*box, "mc_item1");
  tapOn(*box, "mc_gimic1OpenHitArea");
  tapOn(*box, "button_kakudaiClose");
  EXPECT_FALSE(box->isKakudaiDisp(1)) << "taps only latch";
  sounds->take();
  // One step handles all four taps. View 1 opens and is closed again because the close acts last;
  // in the opposite order it would still be open here. The item and the door are handled in the
  // same step.
  EXPECT_TRUE(box->play_loop());
  EXPECT_FALSE(box->isKakudaiDisp(1) || box->isKakudaiDisp(2)) << "the close came last";
  EXPECT_FALSE(shown(*box, "button_kakudaiClose"));
  EXPECT_EQ(box->notifyParentItemGetFlg, 1);
  EXPECT_FALSE(shown(*box, "mc_item1"));
  EXPECT_TRUE(shown(*box, "mc_gimic1_open"));
  EXPECT_FALSE(shown(*box, "mc_close"));
  EXPECT_TRUE(shown(*box, "mc_gimic1CloseHitArea"));
  // The four latches leave a single SE_BUTTON between them, not one sound per tap.
  EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_BUTTON"});

  tapOn(*box, "mc_gimic1CloseHitArea");
  box->play_loop();
  EXPECT_FALSE(shown(*box, "mc_gimic1_open"));
  EXPECT_TRUE(shown(*box, "mc_close"));

  // The reset button calls the box's input reset and touches none of the base's parts.
  tapOn(*box, "mc_kakudai1HitArea");
  box->play_loop();
  tapOn(*box, "button_gimicReset");
  box->play_loop();
  EXPECT_EQ(box->inputResets, 1);
  EXPECT_TRUE(box->isKakudaiDisp(1));

  // A zoom hit area without its view is not wired.
  auto lone = box->child<rt::DisplayObject>("mc_kakudai3HitArea");
  EXPECT_EQ(main->myClickManager->recordOf(lone.get()), nullptr);
}

TEST_F(HakoBase, TapsLatchedBeforeOrMadeAfterTheOpeningAreDropped) {
  box = make("HAKO_TEST");
  box->itemDisp(1);
  tapOn(*box, "mc_kakudai1HitArea");
  box->hakoOpen();
  EXPECT_FALSE(box->play_loop());
  EXPECT_FALSE(box->isKakudaiDisp(1));
  tapOn(*box, "mc_item1");
  // Sixty steps go past the end of the opening, so a tap that was merely held back would show up
  // as a taken item.
  for (int i = 0; i < 60; ++i) box->play_loop();
  EXPECT_EQ(box->notifyParentItemGetFlg, 0);
  EXPECT_TRUE(shown(*box, "mc_item1"));
}

TEST_F(HakoBase, HeldItemsOnTheDropTarget) {
  box = make("HAKO_TEST");
  const rt::Rect target = box->getChildByName("mc_item1HitArea")->getBounds(nullptr);
  const double inX = target.x + 10, inY = target.y + 10;
  struct Case {
    int item;
    double x, y;
    bool accepted;
  };
  // The cases share one box, so their order matters. The refused ones come first and must not use
  // the item up; the accepted one marks item 1 as used, which is why the same drop is refused
  // straight after.
  const std::vector<Case> cases = {
      {2, inX, inY, false},                         // no drop target 2
      {1, target.x - 5, inY, false},                // outside the target
      {0, inX, inY, false},  {-1, inX, inY, false}, {6, inX, inY, false}, {1000, inX, inY, false},
      {1, inX, inY, true},                          // hidden, still tested
      {1, inX, inY, false},                         // already used
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("item " + std::to_string(c.item) + " at " + std::to_string(c.x));
    EXPECT_EQ(box->isHitTestItem(c.item, c.x, c.y), c.accepted);
  }
  EXPECT_TRUE(box->isItemUse(1));
  EXPECT_FALSE(box->isItemUse(2));
  // Accepting an item marks it as used and goes no further: the base does not ask the parent to
  // open the box.
  EXPECT_EQ(box->notifyParentItemUseHakoOpen, 0);
}

TEST_F(HakoBase, ATakenItemNeverComesBackAndReopeningKeepsThePuzzle) {
  box = make("HAKO_TEST");
  box->itemDisp(1);
  tapOn(*box, "mc_item1");
  box->play_loop();
  ASSERT_EQ(box->notifyParentItemGetFlg, 1);
  box->notifyParentItemGetFlg = 0;
  // Item 1 has been taken, so neither showing it again nor resetting the puzzle may bring it back.
  box->itemDisp(1);
  box->gimicReset();
  EXPECT_FALSE(shown(*box, "mc_item1"));

  // This switches the reset button off for view 2 alone; view 1 still brings it up below.
  box->resetButtonHide(2);
  tapOn(*box, "mc_kakudai2HitArea");
  box->play_loop();
  EXPECT_TRUE(shown(*box, "button_kakudaiClose"));
  EXPECT_FALSE(shown(*box, "button_gimicReset")) << "view 2 has no reset button";
  tapOn(*box, "mc_kakudai1HitArea");
  box->play_loop();
  EXPECT_TRUE(shown(*box, "button_gimicReset"));
  EXPECT_TRUE(box->isKakudaiDisp(2)) << "other views stay as they are";
  EXPECT_TRUE(box->isHitTestItem(1, box->getChildByName("mc_item1HitArea")->getBounds(nullptr).x + 5,
                                 box->getChildByName("mc_item1HitArea")->getBounds(nullptr).y + 5));
  tapOn(*box, "mc_gimic1OpenHitArea");
  box->play_loop();

  // The reset closes the zoom views, hides their buttons and shows the closed picture. Puzzle
  // progress stays: the open door, the used and taken item, and the reset button setting of view
  // 2.
  box->dispReset();
  EXPECT_FALSE(box->isKakudaiDisp(1) || box->isKakudaiDisp(2));
  EXPECT_FALSE(shown(*box, "button_kakudaiClose") || shown(*box, "button_gimicReset"));
  EXPECT_TRUE(shown(*box, "mc_close"));
  EXPECT_FALSE(shown(*box, "mc_open"));
  EXPECT_TRUE(shown(*box, "mc_gimic1_open")) << "the door stays open";
  EXPECT_TRUE(box->isItemUse(1));
  box->itemDisp(1);
  EXPECT_FALSE(shown(*box, "mc_item1"));
  tapOn(*box, "mc_kakudai2HitArea");
  box->play_loop();
  EXPECT_FALSE(shown(*box, "button_gimicReset")) << "the switch survives the reopening";
  EXPECT_TRUE(box->play_loop()) << "still in standby";
}

TEST_F(HakoBase, MissingRequiredPartsLogOneLineEachAndStayInert) {
  log.lines.clear();
  box = make("HAKO_TEST_BROKEN");
  int closeLines = 0, doorLines = 0;
  auto has = [](const std::string& line, const char* part) { return line.find(part) != std::string::npos; };
  for (const std::string& l : log.lines) {
    // Lines from other symbols or of lower severity are skipped. Each match then adds 1, so a part
    // reported twice would give 2 and fail.
    if (!has(l, "<ERROR>") || !has(l, "HAKO_TEST_BROKEN")) continue;
    closeLines += has(l, "mc_close");
    doorLines += has(l, "mc_gimic2CloseHitArea");
  }
  EXPECT_TRUE(lib().missing().count("HAKO_TEST_BROKEN/mc_close"));
  EXPECT_EQ(closeLines, 1) << log.all();
  EXPECT_EQ(doorLines, 1) << log.all();
  auto doorArea = box->child<rt::DisplayObject>("mc_gimic2OpenHitArea");
  EXPECT_EQ(main->myClickManager->recordOf(doorArea.get()), nullptr) << "the incomplete door is not wired";
  // The tap and the direct calls below go to a box with incomplete parts; they must leave door 2
  // shut and the box in standby.
  tapOn(*box, "mc_gimic2OpenHitArea");
  box->gimicReset();
  box->dispKakudai(1);
  EXPECT_TRUE(box->play_loop());
  EXPECT_FALSE(shown(*box, "mc_gimic2_open"));
  box->hakoOpen();
  int end = 0;
  // play_loop stands on the left of && so that it runs in each pass, whatever the flag says. The
  // expected 48 equals the zoomed figure for 24 fps in the timing case, and dispKakudai(1) was
  // called above.
  for (int frame = 1; frame <= 60 && !end; ++frame)
    if (!box->play_loop() && box->notifyParentOpenEndFlg) end = frame;
  EXPECT_EQ(end, 48);
  EXPECT_TRUE(shown(*box, "mc_open"));
}

TEST_F(HakoBase, RemoveDetachesTheBoxAndDropsItsTaps) {
  box = make("HAKO_TEST");
  auto item = box->child<rt::DisplayObject>("mc_item1");
  // The record must exist before removal, otherwise finding none afterwards would prove nothing.
  ASSERT_NE(main->myClickManager->recordOf(item.get()), nullptr);
  std::weak_ptr<rt::DisplayObject> weakBox = box;
  box->remove();
  EXPECT_EQ(box->parent(), nullptr);
  EXPECT_EQ(main->myClickManager->recordOf(item.get()), nullptr);
  box.reset();
  // The test's own reference to the item goes too. If the weak pointer has still not expired after
  // a frame, something such as a tap handler is keeping the removed box alive.
  item.reset();
  frames(1);
  EXPECT_TRUE(weakBox.expired());
}

}  // namespace
