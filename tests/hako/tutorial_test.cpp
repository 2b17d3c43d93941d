// The tutorial box built by its registered name from the shipped art, stepped as the box dialog
// steps it, with the key dragged from a stand-in of the item slot by presses, moves and releases
// at stage points through the headless runtime.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hako/HAKO_TUTORIAL.h"
#include "hako/hako_fixture.h"
#include "platform/core/event.h"
#include "platform/display/sprite.h"
#include "platform/library/class_registry.h"
#include "save/Pro.h"
#include "save/SaveDataManager.h"
#include "stage/stage_fixture.h"

namespace {

// The item slot below the box.
constexpr rt::Rect kSlot{270, 960, 100, 100};
// The slot's enlarge area, which the scene tests with the dragged picture 100 pixels above the finger.
constexpr rt::Rect kEnlarge{400, 960, 100, 100};
constexpr double kLeeway = 100;

bool inside(const rt::Rect& r, double x, double y) { return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height; }

class TutorialBox : public hakotest::BoxTest {
 protected:
  void dropInput() override { pointer.clear(); }

  void build() {
    place("src.stage.hako.HAKO_TUTORIAL");
    if (!box) return;
    // The scene's part: the held key in the slot, pointer codes latched for its next step.
    slotItem = HAKO_TUTORIAL::ITEM_KEY;
    auto latch = [this](int code) {
      return [this, code](rt::Event& e) {
        pointerCode = code;
        pointerPoint = {e.stageX, e.stageY};
      };
    };
    pointer.emplace_back(stage().addEventListener(rt::EventType::MOUSE_DOWN, latch(kDown)));
    pointer.emplace_back(stage().addEventListener(rt::EventType::MOUSE_MOVE, latch(kMove)));
    pointer.emplace_back(stage().addEventListener(rt::EventType::MOUSE_UP, latch(kUp)));
  }

  // One frame: the scene acts on its latched pointer code, then the dialog steps the box and reads
  // (and zeroes) its reports.
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      frames(1);
      scenePointer();
      standby.push_back(box->play_loop());
      openStarts += box->notifyParentOpenStartFlg;
      openEnds += box->notifyParentOpenEndFlg;
      box->notifyParentOpenStartFlg = box->notifyParentOpenEndFlg = box->notifyParentItemGetFlg = 0;
    }
  }
  void scenePointer() {
    const int code = pointerCode;
    pointerCode = 0;
    if (code == kDown && slotItem && inside(kSlot, pointerPoint.x, pointerPoint.y)) {
      dragging = true;
      dragPoint = pointerPoint;
      box->isDownItem(slotItem, pointerPoint.x, pointerPoint.y);
    } else if (code == kMove && dragging) {
      dragPoint = {pointerPoint.x, pointerPoint.y - kLeeway};
      box->isMoveItem(slotItem, dragPoint.x, dragPoint.y);
    } else if (code == kUp && dragging) {
      dragging = false;
      if (inside(kEnlarge, dragPoint.x, dragPoint.y)) {
        box->isUpItem(slotItem, dragPoint.x, dragPoint.y);
      } else if (box->isHitTestItem(slotItem, dragPoint.x, dragPoint.y)) {
        if (box->notifyParentItemUseHakoOpen > 0) {
          box->hakoOpen();
          ++hakoOpens;
        }
        slotItem = 0;
      } else {
        box->isUpItem(slotItem, dragPoint.x, dragPoint.y);
      }
    }
  }
  // A drag from the slot's centre through the given finger points, released at the last.
  void drag(const std::vector<rt::Point>& path) {
    press(kSlot.x + kSlot.width / 2, kSlot.y + kSlot.height / 2);
    step();
    for (const rt::Point& p : path) {
      move(p.x, p.y);
      step();
    }
    release(path.back().x, path.back().y);
    step();
  }
  // The finger point that puts the dragged key on the keyhole's drop target.
  rt::Point onKeyhole() {
    const rt::Rect r = box->getChildByName("mc_item1HitArea")->getBounds(nullptr);
    return {r.x + r.width / 2, r.y + r.height / 2 + kLeeway};
  }
  bool shown(const std::string& name) {
    auto c = box->getChildByName(name);
    return c && c->visible;
  }
  int closedFrame() { return box->child<rt::MovieClip>("mc_close")->currentFrame(); }

  static constexpr int kDown = 1, kUp = 2, kMove = 3;
  std::vector<rt::ScopedConnection> pointer;
  int pointerCode = 0;
  rt::Point pointerPoint{0, 0};
  int slotItem = 0;
  bool dragging = false;
  rt::Point dragPoint{0, 0};
  std::vector<bool> standby;
  int openStarts = 0, openEnds = 0, hakoOpens = 0;
};

TEST_F(TutorialBox, BuiltByNameItHasNoZoomViewAndStandsClosedWithTheUseGuide) {
  build();
  EXPECT_EQ(box->symbolName(), "HAKO_TUTORIAL");
  EXPECT_TRUE(shown("mc_close"));
  EXPECT_EQ(closedFrame(), 1);
  EXPECT_FALSE(shown("mc_open"));
  EXPECT_FALSE(shown("mc_item1HitArea")) << "the drop target is hidden and still tested";
  EXPECT_TRUE(shown("mc_itemUse"));
  EXPECT_FALSE(shown("mc_itemExpansion"));
  for (const char* none : {"mc_kakudai1", "button_kakudaiClose", "button_gimicReset"})
    EXPECT_EQ(box->getChildByName(none), nullptr) << none;
  step(3);
  EXPECT_EQ(standby, (std::vector<bool>{true, true, true}));
  EXPECT_TRUE(sounds->take().empty());
  EXPECT_TRUE(lib().missing().empty());
}

TEST_F(TutorialBox, TheKeyOnTheKeyholeOpensTheBoxAfterFpsFramesOnceAndIsTakenOnce) {
  for (int fps : {24, 30}) {
    SCOPED_TRACE("fps " + std::to_string(fps));
    main->fps = fps;
    build();
    standby.clear();
    openStarts = openEnds = hakoOpens = 0;
    sounds->take();

    drag({{320, 900}, onKeyhole()});
    EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_KEY_OPEN"});
    EXPECT_EQ(hakoOpens, 1);
    EXPECT_EQ(slotItem, 0) << "the slot gives the key up";
    EXPECT_EQ(box->notifyParentItemUseHakoOpen, 1) << "stays 1; nothing acts on it again";
    EXPECT_EQ(openStarts, 1);
    EXPECT_EQ(closedFrame(), 2) << "the opening frame shows at once";
    EXPECT_FALSE(shown("mc_itemUse"));
    EXPECT_FALSE(shown("mc_itemExpansion"));
    EXPECT_FALSE(box->mouseEnabled || box->mouseChildren);

    // The release step already counted the first frame of the opening.
    int end = 1;
    while (openEnds == 0 && end < 3 * fps) {
      step();
      ++end;
    }
    EXPECT_EQ(end, fps) << "the open picture on the fps-th step from the drop";
    EXPECT_TRUE(shown("mc_open"));
    EXPECT_FALSE(shown("mc_close"));
    EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_OPEN_WOOD_BOX"});
    for (size_t i = 3; i < standby.size(); ++i) EXPECT_FALSE(standby[i]) << "step " << i;

    // A used key no longer passes the drop test, so nothing opens twice.
    EXPECT_FALSE(box->isHitTestItem(HAKO_TUTORIAL::ITEM_KEY, onKeyhole().x, onKeyhole().y - kLeeway));
    step(2 * fps);
    EXPECT_EQ(openStarts, 1);
    EXPECT_EQ(openEnds, 1);
    EXPECT_TRUE(sounds->take().empty());
    box->remove();
    box.reset();
    pointer.clear();
  }
}

TEST_F(TutorialBox, TheHoldGuideShowsWhileTheKeyIsHeldAndHidesOnEveryKindOfRelease) {
  build();
  const rt::Point missed{320, 260};  // the lid, above the keyhole's drop target
  const rt::Point enlarge{kEnlarge.x + 50, kEnlarge.y + 50 + kLeeway};
  // Released on the box but off the keyhole, then on the enlarge area: both leave the key usable.
  for (const rt::Point& release : {missed, enlarge}) {
    SCOPED_TRACE(release.y);
    press(kSlot.x + 50, kSlot.y + 50);
    step();
    EXPECT_TRUE(shown("mc_itemExpansion"));
    EXPECT_TRUE(shown("mc_itemUse"));
    move(release.x, release.y);
    step();
    EXPECT_TRUE(shown("mc_itemExpansion"));
    this->release(release.x, release.y);
    step();
    EXPECT_FALSE(shown("mc_itemExpansion"));
    EXPECT_TRUE(shown("mc_itemUse"));
    EXPECT_EQ(slotItem, HAKO_TUTORIAL::ITEM_KEY) << "the key stays in the slot";
    EXPECT_EQ(box->notifyParentItemUseHakoOpen, 0);
    EXPECT_EQ(closedFrame(), 1);
    EXPECT_TRUE(sounds->take().empty());
  }
  // A press beside the slot starts no drag and shows nothing.
  press(kSlot.x - 40, kSlot.y + 50);
  step();
  EXPECT_FALSE(shown("mc_itemExpansion"));
  release(kSlot.x - 40, kSlot.y + 50);
  step();

  // The dropped-again key still opens the box; closing and reopening the dialog keeps it open.
  drag({onKeyhole()});
  EXPECT_EQ(hakoOpens, 1);
  EXPECT_FALSE(shown("mc_itemExpansion"));
  step(main->fps);
  box->dispReset();
  step();
  EXPECT_TRUE(shown("mc_close")) << "the dialog's reopening shows the closed picture";
  EXPECT_EQ(closedFrame(), 2);
}

TEST_F(TutorialBox, AfterTheTutorialWasClearedNeitherGuideEverShowsAndTheKeyStillOpensIt) {
  main->saveDataManager->tutorialDisable();
  build();
  EXPECT_FALSE(shown("mc_itemUse"));
  press(kSlot.x + 50, kSlot.y + 50);
  step();
  EXPECT_FALSE(shown("mc_itemExpansion")) << "no hold guide while the key is held";
  move(320, 900);
  step();
  release(320, 900);
  step();
  EXPECT_FALSE(shown("mc_itemUse") || shown("mc_itemExpansion"));
  drag({onKeyhole()});
  EXPECT_EQ(hakoOpens, 1);
  step(main->fps);
  EXPECT_EQ(openEnds, 1);
  EXPECT_FALSE(shown("mc_itemUse") || shown("mc_itemExpansion"));
}

TEST_F(TutorialBox, OtherItemsAndPointsOffTheTargetAreRefusedAndMarkNothing) {
  build();
  const rt::Rect target = box->getChildByName("mc_item1HitArea")->getBounds(nullptr);
  EXPECT_GE(target.width, 80);
  EXPECT_GE(target.height, 80);
  struct Case {
    int item;
    double x, y;
  };
  const std::vector<Case> refused = {
      {2, target.x + 10, target.y + 10},                         // no drop target for item 2
      {0, target.x + 10, target.y + 10},                         // outside the item table
      {1, target.x - 2, target.y + 10},                          // just left of the target
      {1, target.x + 10, target.y + target.height + 2},          // just below it
  };
  for (const Case& c : refused) {
    SCOPED_TRACE("item " + std::to_string(c.item) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
    box->isDownItem(c.item, c.x, c.y);
    EXPECT_FALSE(box->isHitTestItem(c.item, c.x, c.y));
    EXPECT_FALSE(shown("mc_itemExpansion"));
  }
  EXPECT_EQ(box->notifyParentItemUseHakoOpen, 0);
  EXPECT_TRUE(sounds->take().empty());
  EXPECT_TRUE(shown("mc_itemUse"));
  EXPECT_TRUE(box->isHitTestItem(1, target.x + 1, target.y + 1)) << "the key still fits";
}

TEST_F(TutorialBox, OnATallScreenTheHoldGuideMovesDownOnceWithTheItemSlot) {
  // A display taller than the design stage: the item slot and the hold guide move down alike.
  const Pro design = *main->pro;
  *main->pro = Pro(main->displayWidth, 1270);
  const int shift = main->pro->dispCorrectionY();
  const double placed = lib().createClip("HAKO_TUTORIAL")->child<rt::DisplayObject>("mc_itemExpansion")->y;
  build();
  *main->pro = design;
  ASSERT_EQ(shift, 75);
  EXPECT_EQ(box->getChildByName("mc_itemExpansion")->y, placed + shift);
  box->dispReset();
  step(3);
  EXPECT_EQ(box->getChildByName("mc_itemExpansion")->y, placed + shift);
}

TEST_F(TutorialBox, NothingOfTheBoxStaysAliveAfterRemove) {
  build();
  std::weak_ptr<rt::DisplayObject> weakBox = box;
  std::weak_ptr<rt::DisplayObject> weakGuide = box->child<rt::DisplayObject>("mc_itemUse");
  std::weak_ptr<rt::DisplayObject> weakTarget = box->child<rt::DisplayObject>("mc_item1HitArea");
  drag({{320, 900}});
  box->remove();
  EXPECT_EQ(box->parent(), nullptr);
  box.reset();
  pointer.clear();
  frames(1);
  EXPECT_TRUE(weakBox.expired());
  EXPECT_TRUE(weakGuide.expired());
  EXPECT_TRUE(weakTarget.expired());
}

TEST_F(TutorialBox, TheLibraryHoldsEveryNameOfTheBoxAndItsPictures) {
  ASSERT_TRUE(lib().has("HAKO_TUTORIAL", rt::SymbolKind::Clip));
  EXPECT_EQ(lib().clipDef("HAKO_TUTORIAL")->className, "src.stage.hako.HAKO_TUTORIAL");
  build();
  for (const char* part : {"mc_close", "mc_open", "mc_item1HitArea", "mc_itemUse", "mc_itemExpansion"})
    EXPECT_NE(box->getChildByName(part), nullptr) << part;
  auto closed = box->child<rt::MovieClip>("mc_close");
  ASSERT_TRUE(closed);
  EXPECT_EQ(closed->totalFrames(), 2);
  for (const char* bmp : {"BMP_HINT_TUTORIAL", "BMP_ANSER_TUTORIAL", "BMP_SELECT_HAKO_TUTORIAL", "BMP_HAKO_TUTORIAL"})
    EXPECT_TRUE(lib().has(bmp, rt::SymbolKind::Bitmap)) << bmp;
  for (const char* se : {"SE_KEY_OPEN", "SE_OPEN_WOOD_BOX"}) {
    EXPECT_TRUE(lib().has(se, rt::SymbolKind::Sound)) << se;
    EXPECT_NE(main->soundMaster->sm->se(se), nullptr) << se;
  }
  EXPECT_TRUE(lib().missing().empty());
}

}  // namespace
