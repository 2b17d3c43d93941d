// Stage 50's box: the key dropped on it, then turns by the two buttons, pressed at stage points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hako/HAKO_LAST.h"
#include "hako/order_fixture.h"
#include "input/ButtonManager.h"

namespace {

using Sounds = std::vector<std::string>;
constexpr int L = HAKO_LAST::BUTTON_LEFT, R = HAKO_LAST::BUTTON_RIGHT;

// Leaves the zoom view closed after building, because the key can also be dropped on the closed
// box. Most tests then call keyIn() and drive the key with turn(), which returns while the key is
// still turning, or turns(), which waits until it is upright again.
class LastBox : public hakotest::OrderBoxTest {
 protected:
  void SetUp() override {
    OrderBoxTest::SetUp();
    build("LAST");
    step(3);
  }
  static std::string button(int b) { return "mc_kakudai1/mc_button" + std::to_string(b); }
  double keyAngle() const { return find("mc_kakudai1/mc_key")->rotation; }
  int count() const { return as<HAKO_LAST>()->continueCount(); }
  // The item slot's release of a dragged item over the box, as the play scene hands it on.
  bool drop(int item, rt::Point at) {
    // The hit test is also the use of the item: when it returns true the key has been taken, and
    // no second call follows. The step afterwards lets the box act on it.
    const bool used = box->isHitTestItem(item, at.x, at.y);
    step();
    return used;
  }
  void keyIn() {
    zoomIn();
    // A failed ASSERT leaves only this helper, not the calling test, which then runs on without
    // the key.
    ASSERT_TRUE(drop(HAKO_LAST::ITEM_KEY, centre("mc_kakudai1")));
    sounds->take();
  }
  // A press-shrink button acts at its release: the turn starts in the release's step.
  void turn(int b) {
    pressOn(button(b));
    step();
    releaseOn(button(b));
    step();
  }
  // Turns, each waited out.
  void turns(const std::vector<int>& buttons) {
    for (int b : buttons) {
      turn(b);
      // One turn goes out and back in int(0.2 x fps) steps each way. At 24 fps that is int(4.8) =
      // 4, so 8 steps; at 30 fps it is 6, so 12.
      step(2 * int(0.2 * main->fps));
    }
  }
};

TEST_F(LastBox, TheKeyGoesInOnTheDropTargetOrAnywhereOnTheShownZoomView) {
  const rt::Rect target = bounds("mc_item1HitArea");
  EXPECT_GE(target.width, 80);
  EXPECT_GE(target.height, 80);
  EXPECT_EQ(closedFrame(), 1);
  zoomIn();
  EXPECT_FALSE(shown(button(L)));
  EXPECT_FALSE(shown(button(R)));
  EXPECT_FALSE(shown("mc_kakudai1/mc_key"));
  // The view is closed again because the first two cases need the drop target of the closed box.
  tapButton("button_kakudaiClose");
  sounds->take();
  struct Case {
    const char* what;
    bool zoomed;
    int item;
    rt::Point at;
    bool taken;
  };
  const rt::Point onTarget = centre("mc_item1HitArea");
  const rt::Point offTarget = {target.x - 10, target.y + target.height / 2};
  // The order of the cases matters, since they share one box. The view opened for the third stays
  // open for the rest, and the last can only fail because the one before it has already put the
  // key in.
  const std::vector<Case> cases = {
      {"another item on the target", false, 2, onTarget, false},
      {"the key just off the target", false, 1, offTarget, false},
      {"the key outside the shown zoom view", true, 1, {hakotest::kBoxX + 5, hakotest::kBoxY + 5}, false},
      {"another item on the zoom view", true, 3, {hakotest::kBoxX + 300, hakotest::kBoxY + 600}, false},
      {"the key on a corner of the shown zoom view", true, 1, {hakotest::kBoxX + 40, hakotest::kBoxY + 600}, true},
      {"the key again", true, 1, {hakotest::kBoxX + 300, hakotest::kBoxY + 300}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.zoomed && !shown("mc_kakudai1")) zoomIn();
    EXPECT_EQ(drop(c.item, c.at), c.taken);
    EXPECT_EQ(sounds->take(), c.taken ? Sounds{"SE_KEY_OPEN"} : Sounds{});
  }
  EXPECT_TRUE(shown(button(L)) && shown(button(R)) && shown("mc_kakudai1/mc_key"));
  EXPECT_EQ(closedFrame(), HAKO_LAST::HAKO_ITEM);
  EXPECT_EQ(box->notifyParentItemUseHakoOpen, 0) << "the key alone does not open the box";
  expectAllControlsTouchable({button(L), button(R)});
}

TEST_F(LastBox, OnTheDropTargetWithTheZoomViewClosed) {
  EXPECT_TRUE(drop(HAKO_LAST::ITEM_KEY, centre("mc_item1HitArea")));
  EXPECT_EQ(closedFrame(), HAKO_LAST::HAKO_ITEM);
  sounds->take();
  zoomIn();
  EXPECT_TRUE(shown(button(R)));
}

TEST_F(LastBox, TheButtonsTakeNoPressBeforeTheKeyIsIn) {
  zoomIn();
  turn(L);
  // Long enough for a whole turn at 24 fps, so a press taken by mistake would have shown itself.
  step(8);
  EXPECT_TRUE(sounds->take().empty());
  EXPECT_EQ(count(), 0);
}

TEST_F(LastBox, SevenAlternatingTurnsOpenTheBoxAtTheEndOfTheSeventh) {
  for (int fps : {24, 30}) {
    SCOPED_TRACE(fps);
    main->fps = fps;
    // The first pass ends with an opened box, so the second needs a new one, built after the rate
    // has been changed.
    if (fps != 24) {
      box->remove();
      build("LAST");
      step(3);
    }
    keyIn();
    const int frames = int(0.2 * fps);
    const double perStep = HAKO_LAST::MOVE_ROTATION / frames;
    turns({R, L, R, L, R, L});
    EXPECT_EQ(count(), 6);
    turn(L);
    EXPECT_EQ(sounds->take(), Sounds{"SE_KEY_OPEN"}) << "the buttons themselves play nothing";
    EXPECT_EQ(count(), 0) << "a repeat ends the run";
    step(2 * frames);
    // The repeated left set the count to 0 and did not count as a first turn itself, so these six
    // bring it to 6 and the next right to 7.
    turns({R, L, R, L, R, L});
    turn(R);
    EXPECT_EQ(count(), 7);
    EXPECT_EQ(keyAngle(), 0) << "the turn starts with the next step";
    for (int i = 1; i <= 2 * frames; ++i) {
      SCOPED_TRACE(i);
      // Checked before the step, so it also covers the last one: the count is 7 from the start of
      // the turn, yet the box must wait until the key is back.
      EXPECT_EQ(openStarts, 0);
      step();
      // The angle rises evenly to MOVE_ROTATION and falls evenly back. With 4 steps each way, step
      // 3 stands at three quarters, step 4 at the full angle, step 5 at three quarters again and
      // step 8 at 0.
      const double expected = i < frames ? perStep * i : i == frames ? HAKO_LAST::MOVE_ROTATION : perStep * (2 * frames - i);
      EXPECT_NEAR(keyAngle(), expected, 1e-9);
    }
    EXPECT_EQ(openStarts, 1) << "the count test on step 2 x int(0.2 x fps) after the press";
    EXPECT_EQ(stepsToOpenEnd(), 2 * fps);
    EXPECT_EQ(sounds->take().back(), "SE_OPEN_WOOD_BOX");
    // The counters belong to the fixture and would otherwise carry the first opening into the
    // second pass.
    openStarts = openEnds = 0;
  }
}

TEST_F(LastBox, TheRunOfThePartStartingLeftWithARepeatedRight) {
  keyIn();
  // The count runs 1, 2, then 0 at the repeated right, then 1 to 6 over the last six turns. One
  // more left makes seven.
  turns({L, R, R, L, R, L, R, L, R});
  EXPECT_EQ(count(), 6);
  EXPECT_EQ(openStarts, 0);
  turns({L});
  EXPECT_EQ(openStarts, 1);
}

TEST_F(LastBox, PressesWhileTheKeyTurnsAreDropped) {
  keyIn();
  turn(R);
  for (int i = 0; i < 3; ++i) {
    // Left, right, left, at two steps each: six steps in all, which fall within the eight of the
    // running turn at 24 fps.
    turn(i % 2 ? R : L);
    EXPECT_TRUE(sounds->take().size() <= 1u);
  }
  step(8);
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(keyAngle(), 0);
  sounds->take();
  // The last dropped press was also a left. Had it been remembered as the latest direction, this
  // one would be a repeat and the count would fall to 0 instead of rising to 2.
  turn(L);
  EXPECT_EQ(sounds->take(), Sounds{"SE_KEY_OPEN"});
  EXPECT_EQ(count(), 2);
}

TEST_F(LastBox, TheResetInATurnPutsTheKeyUprightAtOnceAndKeepsItIn) {
  keyIn();
  turns({R, L, R, L, R, L});
  turn(R);
  // Five steps into the seventh turn the key is already on its way back, three steps from the
  // count test that would open the box.
  step(5);
  EXPECT_NE(keyAngle(), 0);
  tapButton("button_gimicReset");
  EXPECT_EQ(keyAngle(), 0);
  EXPECT_EQ(count(), 0);
  step(10);
  EXPECT_EQ(keyAngle(), 0) << "the turn is stopped, not finished later";
  EXPECT_EQ(openStarts, 0) << "no count test after the stopped turn";
  EXPECT_TRUE(shown("mc_kakudai1/mc_key"));
  EXPECT_EQ(closedFrame(), HAKO_LAST::HAKO_ITEM);
  turns({L, R, L, R, L, R, L});
  EXPECT_EQ(openStarts, 1);
}

TEST_F(LastBox, ATurnPausesWhileTheDialogIsClosedAndReopeningKeepsKeyAndCount) {
  keyIn();
  turns({R, L});
  turn(R);
  step(2);
  const double angle = keyAngle();
  box->dispReset();
  // Far more frames than the rest of the turn needs, so an unchanged angle means that the turn
  // really stands still.
  frames(30);
  EXPECT_EQ(keyAngle(), angle);
  sounds->take();
  zoomIn();
  EXPECT_EQ(count(), 3);
  // Two of the turn's eight steps were done before the closing; these cover what remains at 24
  // fps.
  step(8);
  EXPECT_EQ(keyAngle(), 0);
  // Three turns from before the closing and four after it make seven. The last one was a right, so
  // the run has to go on with a left.
  turns({L, R, L, R});
  EXPECT_EQ(openStarts, 1);
}

TEST_F(LastBox, NothingOfTheBoxStaysAliveAfterRemoveNorInTheButtonManager) {
  keyIn();
  // Removes the box in the middle of a turn, so that a running turn is also shown not to hold on
  // to it.
  turn(R);
  step(2);
  std::weak_ptr<rt::DisplayObject> weakBox = box;
  auto left = find(button(L));
  ASSERT_TRUE(main->buttonManager->isRegistered(left.get()));
  box->remove();
  // The test still holds the button here, so it must be remove() itself that takes it off the
  // manager, not the button's destruction.
  EXPECT_FALSE(main->buttonManager->isRegistered(left.get()));
  left.reset();
  box.reset();
  frames(1);
  EXPECT_TRUE(weakBox.expired());
}

TEST_F(LastBox, TheLibraryHoldsEveryNameOfTheBox) {
  expectOrderArt({button(L), button(R), "mc_kakudai1/mc_key", "mc_item1HitArea"});
  EXPECT_TRUE(lib().has("BMP_ITEM_LAST_1", rt::SymbolKind::Bitmap)) << "the key of the item slot";
  EXPECT_NE(main->soundMaster->sm->se("SE_KEY_OPEN"), nullptr);
}

}  // namespace
