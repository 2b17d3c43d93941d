// Every stage's four pictures are in the shipped library, each defined once (the library refuses a
// name defined twice at load); each box's art file draws its own.
#include <gtest/gtest.h>

#include <string>

#include "frame/frame_fixture.h"
#include "platform/display/bitmap.h"
#include "save/Tables.h"

namespace {

class StageCards : public frametest::MainTest {};

TEST_F(StageCards, EveryStageHasItsFourPicturesOnceAndAtTheSizeTheirPlacesHold) {
  rt::Library whole;
  EXPECT_TRUE(whole.loadDirectory(frametest::assetDir()))
      << (whole.errors().empty() ? "" : whole.errors().front());
  start();
  Tables& tables = *main->dataTable;
  ASSERT_EQ(tables.stageNum(), 50);
  struct Place {
    const char* prefix;
    int width, height;  // 0: any height (a tall hint or answer scrolls in its mask)
  };
  for (int stageNo = 1; stageNo <= tables.stageNum(); ++stageNo) {
    const std::string tag = tables.getStageTag(stageNo);
    for (const Place& p : {Place{"BMP_HINT_", 560, 0}, Place{"BMP_ANSER_", 560, 0}, Place{"BMP_SELECT_HAKO_", 200, 150},
                           Place{"BMP_HAKO_", 400, 300}}) {
      const std::string name = p.prefix + tag;
      auto bmp = lib().bitmapData(name);
      ASSERT_TRUE(bmp) << name;
      EXPECT_EQ(bmp->width(), p.width) << name;
      if (p.height) {
        EXPECT_EQ(bmp->height(), p.height) << name;
      }
    }
  }
}

}  // namespace
