// The shipped stage art as the player sees it, kept as golden images: the five phases of three
// layouts through their classes, and sheets of the 22 item pictures (fronts, the two backs, the
// four zoomed views). MIRTE_UPDATE_GOLDEN=1 rewrites them; look at them when they change.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frame/frame_fixture.h"
#include "platform/display/sprite.h"
#include "platform/library/class_registry.h"
#include "save/Tables.h"
#include "stage/ItemBase.h"
#include "stage/StageBase.h"
#include "support/golden.h"
#include "support/temp_dir.h"

namespace {

using testing_support::matchesGolden;

class StageGolden : public frametest::MainTest {
 protected:
  void SetUp() override {
    MainTest::SetUp();
    start();
    frames(2);
    // A plain sheet over the title, so that only the art under test shows.
    sheet = std::make_shared<rt::Sprite>();
    auto paper = std::make_shared<rt::Shape>();
    paper->graphics.beginFill(0xe8dfcf);
    paper->graphics.drawRect(0, 0, 640, 1120);
    sheet->addChild(paper);
    stage().addChild(sheet);
  }
  void TearDown() override {
    stage().removeChild(sheet);
    MainTest::TearDown();
  }
  ::testing::AssertionResult shot(const std::string& golden) {
    const std::string png = (tmp.path() / std::filesystem::path(golden).filename()).string();
    if (!rt->screenshot(png)) return ::testing::AssertionFailure() << "no screenshot " << png;
    return matchesGolden(png, golden);
  }
  // The item picture of the tag, built by its registered name and reset as the item dialog shows it.
  std::shared_ptr<ITEM_BASE> item(const std::string& tag) {
    auto p = std::dynamic_pointer_cast<ITEM_BASE>(
        rt::ClassRegistry::instance().create("src.stage.item.ITEM_" + tag + "_1"));
    if (p) {
      sheet->addChild(p);
      p->itemReset();
    }
    return p;
  }
  // Scales and moves the object so that its bounds fit the cell, centred.
  static void fit(rt::DisplayObject& o, double x, double y, double w, double h) {
    const rt::Rect b = o.getBounds(o.parent());
    if (b.width <= 0 || b.height <= 0) return;
    const double s = std::min(w / b.width, h / b.height);
    o.scaleX = o.scaleY = s;
    const rt::Rect c = o.getBounds(o.parent());
    o.x += x + (w - c.width) / 2 - c.x;
    o.y += y + (h - c.height) / 2 - c.y;
  }
  std::vector<std::string> itemTags() {
    std::vector<std::string> tags;
    Tables& tables = *main->dataTable;
    for (int no = 1; no <= tables.stageNum(); ++no)
      if (!tables.getItemName(tables.getStageTag(no), 1).empty()) tags.push_back(tables.getStageTag(no));
    return tags;
  }

  testsupport::TempDir tmp;
  std::shared_ptr<rt::Sprite> sheet;
};

TEST_F(StageGolden, TheFivePhasesOfTutorialUmbrellaAndLast) {
  for (const std::string tag : {"TUTORIAL", "UMBRELLA", "LAST"}) {
    SCOPED_TRACE(tag);
    auto set = std::dynamic_pointer_cast<STAGE_BASE>(rt::ClassRegistry::instance().create("src.stage.stages.STAGE_" + tag));
    ASSERT_TRUE(set);
    sheet->addChild(set);
    set->checkAllSetMC();
    int phase = 0;
    for (auto layout : {&STAGE_BASE::scenario1Deployment, &STAGE_BASE::scenarioBoxDeployment, &STAGE_BASE::cmDeployment,
                        &STAGE_BASE::scenario2Deployment, &STAGE_BASE::scenario3Deployment}) {
      ((*set).*layout)();
      frames(1);
      EXPECT_TRUE(shot("stage/" + tag + "_phase" + std::to_string(++phase) + ".png"));
    }
    set->remove();
    sheet->removeChild(set);
  }
}

TEST_F(StageGolden, TheItemPicturesOnTwoSheets) {
  const std::vector<std::string> tags = itemTags();
  ASSERT_EQ(tags.size(), 22u);
  // Sheet 1: the 22 fronts and the backs of the two turning pictures, four to a row.
  std::vector<std::shared_ptr<ITEM_BASE>> shown;
  int cell = 0;
  auto place = [&](const std::shared_ptr<ITEM_BASE>& p) {
    fit(*p, 8 + (cell % 4) * 156, 8 + (cell / 4) * 184, 144, 172);
    ++cell;
    shown.push_back(p);
  };
  for (const std::string& tag : tags) {
    auto p = item(tag);
    ASSERT_TRUE(p) << tag;
    place(p);
  }
  for (const std::string tag : {"ENERGY", "MONEY"}) {
    auto p = item(tag);
    ASSERT_TRUE(p);
    auto face = p->child<rt::MovieClip>("mc_item");
    ASSERT_TRUE(face);
    face->gotoAndStop(std::string_view("ITEM_BACK"));
    place(p);
  }
  frames(1);
  EXPECT_TRUE(shot("stage/items_sheet.png"));
  for (auto& p : shown) {
    p->remove();
    sheet->removeChild(p);
  }
  // Sheet 2: the four zoomed views, two to a row.
  cell = 0;
  shown.clear();
  for (const std::string tag : {"FAILED", "HAND", "HATE", "MEMORY"}) {
    auto p = item(tag);
    ASSERT_TRUE(p);
    auto view = p->child<rt::MovieClip>("mc_kakudai1");
    ASSERT_TRUE(view);
    view->visible = true;
    if (auto face = p->child<rt::DisplayObject>("mc_item")) face->visible = false;
    fit(*p, 8 + (cell % 2) * 316, 8 + (cell / 2) * 556, 308, 548);
    ++cell;
    shown.push_back(p);
  }
  frames(1);
  EXPECT_TRUE(shot("stage/items_zoomed.png"));
  for (auto& p : shown) p->remove();
}

}  // namespace
