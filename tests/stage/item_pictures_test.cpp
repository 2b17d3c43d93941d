/*
 * Puts turning, zooming and still item pictures on a headless stage, taps them and checks the face
 * or view shown, the sounds started and the log when a part is absent. The order in a tap matters:
 * the stage gets the press and release first, then play_loop() runs the picture's step, and only
 * after that is the result read. The sound watch forgets what it has handed out, so every check of
 * it covers just the time since the check before. The last test needs no taps; it walks the data
 * table and creates each row's class by name.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "input/MyClickManager.h"
#include "platform/library/class_registry.h"
#include "save/Tables.h"
#include "stage/ItemBase.h"
#include "stage/stage_fixture.h"

namespace {

class ItemPictures : public stagetest::StageTest {
 protected:
  template <class T>
  std::shared_ptr<T> show(const std::string& symbol) {
    auto item = std::make_shared<T>(symbol);
    // The taps in tapAndStep() go to this same point, so the two places must change together.
    item->x = 320;
    item->y = 560;
    item->itemReset();
    stage().addChild(item);
    frames(3);
    return item;
  }
  // A tap on the picture's centre and the dialog's next step of it.
  void tapAndStep(ITEM_BASE& item) {
    tap(320, 560);
    item.play_loop();
  }
  // The item must have a clip named mc_item, so this cannot be used on ITEM_TEST_BARE.
  std::string face(const rt::DisplayObjectContainer& item) {
    return item.child<rt::MovieClip>("mc_item")->currentFrameLabel();
  }
};

TEST_F(ItemPictures, ATurningPictureTurnsBothWaysWithTheButtonSound) {
  auto item = show<ItemTurning>("ITEM_TEST_TURN");
  frames(5);
  EXPECT_EQ(face(*item), "ITEM_SURFACE") << "a new picture stays on its front";
  tapAndStep(*item);
  EXPECT_EQ(face(*item), "ITEM_BACK");
  EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_BUTTON"});
  EXPECT_TRUE(shown(*item->child<rt::MovieClip>("mc_item"), "mc_back"));
  frames(5);
  EXPECT_EQ(face(*item), "ITEM_BACK") << "it holds on its back";

  // Closed and opened again: the same picture, still on its back.
  stage().removeChild(item);
  frames(2);
  stage().addChild(item);
  item->play_loop();
  EXPECT_EQ(face(*item), "ITEM_BACK");
  tapAndStep(*item);
  EXPECT_EQ(face(*item), "ITEM_SURFACE");
  EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_BUTTON"});

  // Puts the face on a frame that is neither front nor back, to show that the sound does not
  // depend on a turn.
  item->child<rt::MovieClip>("mc_item")->gotoAndStop(3);
  tapAndStep(*item);
  EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_BUTTON"}) << "the unlabelled frame still sounds";
  EXPECT_EQ(item->child<rt::MovieClip>("mc_item")->currentFrame(), 3) << "and does not turn";
  item->play_loop();
  EXPECT_TRUE(sounds->take().empty()) << "no tap, nothing";

  // Holds the clip across remove(), so its address is still a valid key when the click manager is
  // asked for its record.
  auto itemMC = item->child<rt::DisplayObject>("mc_item");
  item->remove();
  EXPECT_EQ(item->parent(), nullptr);
  EXPECT_EQ(main->myClickManager->recordOf(itemMC.get()), nullptr);
}

TEST_F(ItemPictures, AZoomingPictureZoomsInAndOutAndKeepsItsZoom) {
  auto item = show<ItemZooming>("ITEM_TEST_ZOOM");
  EXPECT_TRUE(shown(*item, "mc_item"));
  EXPECT_FALSE(shown(*item, "mc_kakudai1")) << "the first look starts plain";
  EXPECT_TRUE(shown(*item, "mc_kakudai1HitArea"));
  tapAndStep(*item);
  EXPECT_FALSE(shown(*item, "mc_item"));
  EXPECT_TRUE(shown(*item, "mc_kakudai1"));
  EXPECT_FALSE(shown(*item, "mc_kakudai1HitArea"));
  EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_BUTTON"});

  stage().removeChild(item);
  // Added back without another itemReset(), so the zoom seen next is state the picture kept
  // itself.
  stage().addChild(item);
  item->play_loop();
  EXPECT_TRUE(shown(*item, "mc_kakudai1")) << "left zoomed, shown zoomed again";
  tapAndStep(*item);
  EXPECT_TRUE(shown(*item, "mc_item"));
  EXPECT_FALSE(shown(*item, "mc_kakudai1"));
  EXPECT_TRUE(shown(*item, "mc_kakudai1HitArea"));
  EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_BUTTON"});
  item->remove();
}

TEST_F(ItemPictures, StillPicturesAreInert) {
  auto item = show<ItemStill>("ITEM_TEST_STILL");
  EXPECT_FALSE(item->mouseEnabled || item->mouseChildren);
  // Drops effects started earlier, so the empty result below speaks for this tap alone.
  sounds->take();
  tapAndStep(*item);
  EXPECT_TRUE(sounds->take().empty());
  EXPECT_TRUE(shown(*item, "mc_item"));
  item->remove();
}

TEST_F(ItemPictures, MissingPartsLogOneLineAndLeaveThePictureInert) {
  struct Case {
    const char* symbol;
    bool zooming;
    const char* missing;
  };
  for (const Case& c : {Case{"ITEM_TEST_BARE", false, "mc_item"}, Case{"ITEM_TEST_ZOOM_BROKEN", true, "mc_kakudai1HitArea"}}) {
    SCOPED_TRACE(c.symbol);
    log.lines.clear();
    std::shared_ptr<ITEM_BASE> item;
    if (c.zooming)
      item = show<ItemZooming>(c.symbol);
    else
      item = show<ItemTurning>(c.symbol);
    // A line counts when it has the error mark, the symbol and the part's name together. The log
    // was cleared before show(), which also runs three frames, so an error repeated on each frame
    // would give more than 1 and fail.
    int lines = 0;
    for (const std::string& l : log.lines)
      lines += l.find("<ERROR>") != std::string::npos && l.find(c.symbol) != std::string::npos &&
               l.find(c.missing) != std::string::npos;
    EXPECT_EQ(lines, 1) << log.all();
    sounds->take();
    tapAndStep(*item);
    EXPECT_TRUE(sounds->take().empty());
    if (c.zooming) {
      EXPECT_FALSE(shown(*item, "mc_kakudai1"));
    }
    item->remove();
  }
}

TEST_F(ItemPictures, EveryItemRowHasItsClassOfItsKind) {
  rt::ClassRegistry& registry = rt::ClassRegistry::instance();
  const std::vector<std::string> turning = {"ENERGY", "MONEY"};
  const std::vector<std::string> zooming = {"FAILED", "HAND", "HATE", "MEMORY"};
  auto in = [](const std::vector<std::string>& v, const std::string& t) { return std::find(v.begin(), v.end(), t) != v.end(); };
  int rows = 0;
  for (int stageNo = 1; stageNo <= main->dataTable->stageNum(); ++stageNo) {
    const std::string tag = main->dataTable->getStageTag(stageNo);
    for (int no = 1; no <= Tables::ITEM_TYPE_MAX; ++no) {
      // An empty name means the stage has no item under that number.
      if (main->dataTable->getItemName(tag, no).empty()) continue;
      ++rows;
      SCOPED_TRACE(tag);
      const std::string name = "src.stage.item.ITEM_" + tag + "_" + std::to_string(no);
      ASSERT_TRUE(registry.has(name));
      // One fixture symbol serves all the classes, because only the type of the created object is
      // checked.
      auto obj = registry.create(name, "ITEM_TEST_ZOOM");
      if (in(turning, tag))
        EXPECT_TRUE(std::dynamic_pointer_cast<ItemTurning>(obj));
      else if (in(zooming, tag))
        EXPECT_TRUE(std::dynamic_pointer_cast<ItemZooming>(obj));
      else
        EXPECT_TRUE(std::dynamic_pointer_cast<ItemStill>(obj));
      std::static_pointer_cast<ITEM_BASE>(obj)->remove();
    }
  }
  // Without this count an empty table would pass, as the loop would check nothing.
  EXPECT_EQ(rows, 22);
  EXPECT_TRUE(std::dynamic_pointer_cast<ITEM_BASE>(registry.create("ITEM_BASE")));
}

}  // namespace
