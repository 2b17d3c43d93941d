// The puzzle phase: the held item dragged from the slot (the picture 100 pixels above the finger)
// onto the box, the enlarge area or nowhere, the box's reports, and the slot's picture fitting.
#include "frame/BitmapDataMaster.h"
#include "scene/scene_fixture.h"
#include "screens/pop/HakoPop.h"
#include "screens/pop/ItemPop.h"
#include "screens/pop/MenuPop.h"
#include "screens/pop/NotePop.h"
#include "stage/HakoBase.h"

namespace scenetest {
namespace {

constexpr double kSlotX = 570;
constexpr double kSlotY = 980;
// The finger point that puts the dragged key on the tutorial box's keyhole.
constexpr double kKeyholeFingerX = 320;
// The dragged picture sits 100 pixels above the finger, so a finger at (320, 650) puts the
// picture's point at (320, 550).
constexpr double kKeyholeFingerY = 650;

// Drives the scene from outside: the helpers write the stage set's and the box's report fields
// directly, then run frames so that the scene picks the reports up.
class Puzzle : public SceneTest {
 protected:
  // Stage 1 in puzzle entry, in the puzzle phase, the key in the slot.
  GameScene& puzzle(bool cm = false) {
    // Assigned before play() because FixtureScene reads the block through its overrides. The cm
    // argument becomes what stageHasCm() returns, which decides whether an interlude follows the
    // clear.
    fixtureBlock() = {block({{"scenario_1", "ミルテ堂", "一"}, {"end", "+", "+"}, {"talk_1_1,item_1", "+", "+"},
                             {"end", "+", "+"}, {"cm_start", "ミルテ堂", "間"}, {"end", "+", "+"},
                             {"scenario_2", "ミルテ堂", "二"}, {"end", "+", "+"}}),
                      cm, false};
    beforeScene = [this] { main->pro->storySkipFlg = 1; };
    GameScene& s = play();
    EXPECT_TRUE(runTo(GameScene::STAT_OPENING_BOX));
    // Giving the item this way also opens its dialog, so closeItemDialog() has to run before a
    // test can press the slot.
    stageSet().notifyParentClient1Talk = 1;  // the talk of one item row: the key
    frames(2);
    EXPECT_EQ(s.heldItem(), 1);
    closeItemDialog();
    return s;
  }
  // Waits for the opening animation before closing, then for stat() to fall to 0. Both waits are
  // bounded, so a dialog that stays open makes later checks fail instead of hanging the test. It
  // returns at once if the dialog is already closed.
  void closeItemDialog() {
    if (scene().item()->stat() == 0) return;
    for (int i = 0; i < 40 && scene().item()->isPlaying(); ++i) frames(1);
    scene().item()->closeCommon();
    for (int i = 0; i < 20 && scene().item()->stat() > 0; ++i) frames(1);
  }
  void openBox() {
    stageSet().notifyParentBoxDisp = 1;
    frames(1);
    for (int i = 0; i < 30 && scene().hako()->isPlaying(); ++i) frames(1);
    // A fatal assertion in a helper returns from the helper alone; the calling test records the
    // failure and carries on.
    ASSERT_GT(scene().hako()->stat(), 0);
  }
  // Leaves the finger down, so the caller must release. Steps of 0.25 are exact in binary, so the
  // fourth move lands exactly on the target: towards (320, 650) the first goes to (507.5, 897.5).
  void drag(double x, double y) {
    press(kSlotX, kSlotY);
    for (double f = 0.25; f <= 1.0; f += 0.25) {
      move(kSlotX + (x - kSlotX) * f, kSlotY + (y - kSlotY) * f);
      frames(1);
    }
  }
  bool dragging() { return scene().swipe()->itemNo() != 0; }
  // The guide serves as evidence that the box dialog received the press; it is hidden again on
  // release.
  bool holdGuideShown() {
    auto guide = scene().hako()->box()->getChildByName("mc_itemExpansion");
    return guide && guide->visible;
  }
};

TEST_F(Puzzle, TheDraggedPictureRidesAHundredPixelsAboveTheFinger) {
  GameScene& s = puzzle();
  press(kSlotX, kSlotY);
  ASSERT_TRUE(dragging());
  EXPECT_DOUBLE_EQ(s.swipe()->x, kSlotX);
  EXPECT_DOUBLE_EQ(s.swipe()->y, kSlotY - 100);
  // While the item is dragged the slot hides its own picture and shows the enlarge mark in its
  // place; the release swaps them back.
  EXPECT_FALSE(s.slot()->picture()->visible);
  EXPECT_TRUE(s.slot()->enlargeMark()->visible);
  move(300, 700);
  frames(1);
  EXPECT_DOUBLE_EQ(s.swipe()->x, 300);
  EXPECT_DOUBLE_EQ(s.swipe()->y, 600);
  release(300, 700);
  EXPECT_FALSE(dragging());
  EXPECT_FALSE(s.swipe()->visible);
  EXPECT_TRUE(s.slot()->picture()->visible);
  EXPECT_FALSE(s.slot()->enlargeMark()->visible);
  EXPECT_EQ(s.heldItem(), 1) << "dropped with the box dialog closed: the item stays";
}

TEST_F(Puzzle, NoDragStartsWithoutAPressOnAHeldItem) {
  GameScene& s = puzzle();
  press(kSlotX - 200, kSlotY);
  EXPECT_FALSE(dragging()) << "outside the slot";
  release(kSlotX - 200, kSlotY);
  // A press and its release between two steps leave only the release.
  s._chudan();
  press(kSlotX, kSlotY);
  release(kSlotX, kSlotY);
  s._active();
  frames(1);
  EXPECT_FALSE(dragging());
  EXPECT_EQ(s.heldItem(), 1);
  // Empties the slot, so the same press that would start a drag with the key now has nothing to
  // pick up.
  s.slot()->useItem();
  press(kSlotX, kSlotY);
  EXPECT_FALSE(dragging()) << "an empty slot";
  release(kSlotX, kSlotY);
  s.slot()->useItem();
  EXPECT_EQ(s.heldItem(), 0) << "using an empty slot changes nothing";
}

TEST_F(Puzzle, ABlockingDialogDropsThePointerCodes) {
  GameScene& s = puzzle();
  // Opens the three dialogs one after another and closes each before the next, so a refused drag
  // can be put down to that dialog alone.
  for (int which = 0; which < 3; ++which) {
    if (which == 0) s.note()->popOpen();
    if (which == 1) s.item()->popOpen("TUTORIAL", 1);
    if (which == 2) s.menu()->popOpen();
    frames(1);
    press(kSlotX, kSlotY);
    EXPECT_FALSE(dragging()) << "dialog " << which;
    release(kSlotX, kSlotY);
    if (which == 0) {
      s.note()->popClose();
      s.note()->closeEnd();
      s.note()->stat();
    }
    if (which == 1) closeItemDialog();
    if (which == 2) closeMenu();
  }
  press(kSlotX, kSlotY);
  // The counterpart of the loop: without it, a slot that had stopped reacting altogether would
  // pass the three refusals too.
  EXPECT_TRUE(dragging()) << "with the dialogs closed";
  release(kSlotX, kSlotY);
}

TEST_F(Puzzle, DropsOnTheOpenBoxDialog) {
  GameScene& s = puzzle();
  openBox();
  // Nowhere the box accepts: the box hears the release and the key stays.
  drag(150, 400);
  EXPECT_TRUE(holdGuideShown()) << "the box heard the press";
  release(150, 400);
  EXPECT_FALSE(holdGuideShown());
  EXPECT_EQ(s.heldItem(), 1);
  EXPECT_EQ(s.item()->stat(), 0);
  // On the enlarge area (the picture's point over the slot): the item dialog, the key kept.
  drag(kSlotX, kSlotY + 100);
  // The finger is at y 1080, so the picture's point is at 980, the slot's own centre of pressing.
  release(kSlotX, kSlotY + 100);
  EXPECT_GT(s.item()->stat(), 0);
  EXPECT_EQ(s.heldItem(), 1);
  EXPECT_FALSE(holdGuideShown());
  closeItemDialog();
  // On the keyhole: the key opens the box; the closing layout at once, the save told only at the clear.
  ASSERT_EQ(main->saveDataManager->getStageStat(1), Tables::STEP_TAIKI);
  drag(kKeyholeFingerX, kKeyholeFingerY);
  release(kKeyholeFingerX, kKeyholeFingerY);
  EXPECT_EQ(s.heldItem(), 0);
  // The stage set changes phase in the release itself, while the saved state stays at STEP_TAIKI
  // until the clear is reported below.
  EXPECT_EQ(stageSet().phase(), STAGE_BASE::STAT_SCENARIO_2);
  EXPECT_EQ(main->saveDataManager->getStageStat(1), Tables::STEP_TAIKI);
  frames(40);
  auto comp = s.hako()->getChildByName("mc_dialog");
  ASSERT_TRUE(comp);
  // The report is set before the dialog closes, and the scene acts on it in the next frame: that
  // is where the save moves to STEP_CLEAR_TAIKI.
  s.hako()->notifyParentClear = 1;  // the complete button's report
  s.hako()->closeCommon();
  frames(1);
  EXPECT_EQ(main->saveDataManager->getStageStat(1), Tables::STEP_CLEAR_TAIKI);
  ASSERT_TRUE(runTo(GameScene::STAT_BOX_END_DELAY, 20));
}

TEST_F(Puzzle, AnItemThatOpensTheBoxSwitchesTheLayoutAtTheDropAndAgainAtTheClear) {
  // With cm true the phase passes through two values: STAT_SCENARIO_2 at the drop, then
  // STAT_SCENARIO_CM once the clear is reported.
  GameScene& s = puzzle(true);
  openBox();
  drag(kKeyholeFingerX, kKeyholeFingerY);
  release(kKeyholeFingerX, kKeyholeFingerY);
  EXPECT_EQ(stageSet().phase(), STAGE_BASE::STAT_SCENARIO_2) << "the closing layout at the drop";
  frames(40);
  s.hako()->notifyParentClear = 1;
  s.hako()->closeCommon();
  frames(1);
  EXPECT_EQ(stageSet().phase(), STAGE_BASE::STAT_SCENARIO_CM) << "the interlude's at the clear";
  ASSERT_TRUE(runTo(GameScene::STAT_SCENARIO_CM, 60));
}

TEST_F(Puzzle, AnItemPickedUpInTheBoxReplacesTheHeldOne) {
  GameScene& s = puzzle();
  openBox();
  // The value is the item number, not a yes or no: 2 replaces the held key, item 1. The scene sets
  // it back to 0 so the pickup is handled once.
  s.hako()->notifyParentItemGetFlg = 2;
  frames(1);
  EXPECT_EQ(s.heldItem(), 2);
  EXPECT_GT(s.item()->stat(), 0);
  EXPECT_EQ(s.hako()->notifyParentItemGetFlg, 0);
}

// A source size with the scale and the size expected after fitting. The longer side decides: 130
// by 100 gives 65 / 130 = 0.5, hence 65 by 50.
struct FitCase {
  int width, height;
  double scale;
  int shownWidth, shownHeight;
};

class Fitting : public SceneTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(Fitting, APictureIsFittedIntoSixtyFivePixels) {
  const FitCase& c = GetParam();
  play();
  const std::string size = std::to_string(c.width) + ", " + std::to_string(c.height);
  // Defines the bitmap under the name that changeItemBmp("FIT", 1) looks up, so the name here and
  // the two arguments there must change together.
  load(R"({"symbols": {"BMP_ITEM_FIT_1": {"kind": "bitmap", "width": )" + std::to_string(c.width) +
       R"(, "height": )" + std::to_string(c.height) + R"(, "items": [{"rect": [0, 0, )" + size +
       R"(], "fill": "ink"}]}}})");
  auto picture = std::make_shared<ItemMC>();
  picture->changeItemBmp("FIT", 1);
  EXPECT_EQ(picture->itemNo(), 1);
  EXPECT_DOUBLE_EQ(picture->scaleOfPicture(), c.scale);
  ASSERT_TRUE(picture->picture()->bitmapData);
  EXPECT_EQ(picture->picture()->bitmapData->width(), c.shownWidth);
  EXPECT_EQ(picture->picture()->bitmapData->height(), c.shownHeight);
  // The offset is minus half the shown size, not the source size: 200 by 150 is shown as 64 by 48
  // and placed at (-32, -24).
  EXPECT_DOUBLE_EQ(picture->picture()->x, -c.shownWidth / 2.0) << "centred";
  EXPECT_DOUBLE_EQ(picture->picture()->y, -c.shownHeight / 2.0);
  picture->remove();
}

// The 200 wide case expects 0.32 although 65 / 200 is 0.325, so the scale is cut to hundredths.
// The last two cases show that pictures already within 65 pixels keep scale 1 and are not
// enlarged.
INSTANTIATE_TEST_SUITE_P(Scene, Fitting,
                         ::testing::Values(FitCase{130, 100, 0.5, 65, 50}, FitCase{200, 150, 0.32, 64, 48},
                                           FitCase{100, 100, 0.65, 65, 65}, FitCase{65, 10, 1, 65, 10},
                                           FitCase{64, 64, 1, 64, 64}));

// No bitmap is defined for this name, so the picture has no data, yet the item number is kept:
// holding an item does not depend on its picture.
TEST_F(SceneTest, AMissingPictureShowsNothingButTheSlotHoldsTheItem) {
  GameScene& s = play();
  s.slot()->setItem("NONE", 3);
  EXPECT_EQ(s.heldItem(), 3);
  EXPECT_FALSE(s.slot()->picture()->picture()->bitmapData);
}

}  // namespace
}  // namespace scenetest
