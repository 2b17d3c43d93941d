// The shipped art walked through the classes: every layout and item picture built from assets/ by
// its registered name finds what the classes look up, and the library has missed nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/library/class_registry.h"
#include "save/Pro.h"
#include "save/Tables.h"
#include "stage/ItemBase.h"
#include "stage/StageBase.h"
#include "support/runtime_fixture.h"
#include "frame/frame_fixture.h"
#include "sound/MySoundManager.h"
#include "sound/SoundMaster.h"

namespace {

// Runs against the started program and its own library, with no generated drawings to fall back
// on.
class StageWalk : public frametest::MainTest {
 protected:
  void SetUp() override {
    MainTest::SetUp();
    start();
    frames(2);
  }
  std::string missing() {
    std::string s;
    // Joins the names for a failure message; GoogleTest evaluates the streamed text only when the
    // check fails.
    for (const std::string& m : lib().missing()) s += m + " ";
    return s;
  }
  // A sound has to be both in the library and registered with the sound manager, as music or as an
  // effect. The two checks report separately.
  void expectSound(const std::string& id, bool music) {
    EXPECT_TRUE(lib().has(id, rt::SymbolKind::Sound)) << id;
    const MySoundManager& sm = *main->soundMaster->sm;
    EXPECT_TRUE(music ? sm.bgm(id) != nullptr : sm.se(id) != nullptr) << id << " registered";
  }
};

TEST_F(StageWalk, EveryLayoutBuiltByItsNameFindsWhatTheSetLooksUp) {
  Tables& tables = *main->dataTable;
  // Shared by the buttons of all layouts, so its absence stops the test before the walk.
  ASSERT_TRUE(lib().has("hitAreaDummyBmp", rt::SymbolKind::Bitmap)) << "the buttons' touch rectangle";
  for (const char* se : {"SE_DOOR_OPEN_CLOSE", "SE_BUTTON", "SE_OPEN_WOOD_BOX"}) expectSound(se, false);
  for (int stageNo = 1; stageNo <= tables.stageNum(); ++stageNo) {
    const std::string tag = tables.getStageTag(stageNo);
    SCOPED_TRACE(tag);
    ASSERT_TRUE(lib().has("STAGE_" + tag, rt::SymbolKind::Clip));
    // The art names the class it is built as, and this has to equal the registered name exactly:
    // STAGE_UMBRELLA links to src.stage.stages.STAGE_UMBRELLA.
    EXPECT_EQ(lib().clipDef("STAGE_" + tag)->className, "src.stage.stages.STAGE_" + tag) << "the art's class link";
    auto set = std::dynamic_pointer_cast<STAGE_BASE>(rt::ClassRegistry::instance().create("src.stage.stages.STAGE_" + tag));
    ASSERT_TRUE(set);
    stage().addChild(set);
    set->checkAllSetMC();
    set->checkClientTalkMax(stageNo);
    for (auto phase : {&STAGE_BASE::scenario1Deployment, &STAGE_BASE::scenarioBoxDeployment, &STAGE_BASE::cmDeployment,
                       &STAGE_BASE::scenario2Deployment, &STAGE_BASE::scenario3Deployment}) {
      ((*set).*phase)();
      frames(1);
      // Counts host children whether visible or not, so both a missing pose and a sixth one fail.
      int hosts = 0;
      for (int n = 1; n <= Pro::MC_TYPE_MAX; ++n) hosts += set->getChildByName("mc_host" + std::to_string(n)) != nullptr;
      EXPECT_EQ(hosts, 5);
    }
    set->startFadeStageBGM();
    expectSound(main->pro->playedBGM(), true);
    set->startFadeAfterBGM();
    expectSound(main->pro->playedBGM(), true);
    set->randHostDisp();
    set->remove();
    // The list is not cleared between stages, so one miss also fails the stages after it; the
    // first trace names the culprit.
    EXPECT_TRUE(lib().missing().empty()) << missing();
  }
}

TEST_F(StageWalk, EveryItemPictureBuiltByItsNameFindsItsParts) {
  Tables& tables = *main->dataTable;
  std::vector<std::string> drawn, undrawn;
  for (const ItemPictureRow& row : itemPictureRows()) {
    const std::string symbol = "ITEM_" + std::string(row.tag) + "_" + std::to_string(row.no);
    (lib().has(symbol, rt::SymbolKind::Clip) ? drawn : undrawn).push_back(symbol);
  }
  // Skips only while no picture at all is drawn. Once one exists, every row of the picture table
  // must have its own.
  if (drawn.empty()) GTEST_SKIP() << "the item pictures are not drawn yet";
  EXPECT_TRUE(undrawn.empty()) << undrawn.front() << " and " << undrawn.size() - 1 << " more not drawn";
  int rows = 0;
  for (int stageNo = 1; stageNo <= tables.stageNum(); ++stageNo) {
    const std::string tag = tables.getStageTag(stageNo);
    for (int no = 1; no <= Tables::ITEM_TYPE_MAX; ++no) {
      // An empty name marks a slot without an item, which needs no picture.
      if (tables.getItemName(tag, no).empty()) continue;
      ++rows;
      const std::string symbol = "ITEM_" + tag + "_" + std::to_string(no);
      SCOPED_TRACE(symbol);
      ASSERT_TRUE(lib().has(symbol, rt::SymbolKind::Clip));
      EXPECT_EQ(lib().clipDef(symbol)->className, "src.stage.item." + symbol);
      auto item = std::dynamic_pointer_cast<ITEM_BASE>(rt::ClassRegistry::instance().create("src.stage.item." + symbol));
      ASSERT_TRUE(item);
      stage().addChild(item);
      item->itemReset();
      frames(1);
      auto itemMC = item->child<rt::MovieClip>("mc_item");
      ASSERT_TRUE(itemMC);
      // Only turning items need the two labelled sides, and after itemReset() they must stand on
      // the surface.
      if (std::dynamic_pointer_cast<ItemTurning>(item)) {
        EXPECT_EQ(itemMC->currentFrameLabel(), "ITEM_SURFACE");
        EXPECT_GT(itemMC->frameOfLabel("ITEM_BACK"), 0);
      }
      item->play_loop();
      item->remove();
      EXPECT_TRUE(lib().missing().empty()) << missing();
    }
  }
  // Guards against a walk that skips items unnoticed. The number has to change along with the item
  // table.
  EXPECT_EQ(rows, 22);
}

}  // namespace
