#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "platform/display/bitmap.h"
#include "platform/display/movie_clip.h"
#include "support/golden.h"
#include "support/runtime_fixture.h"

using testing_support::RuntimeTest;

class Render : public RuntimeTest {
 protected:
  void SetUp() override { makeRuntime(std::string(MIRTE_SOURCE_DIR) + "/assets"); }
  static std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

TEST_F(Render, DemoSceneMatchesItsGoldenAndIsIdenticalFromRunToRun) {
  auto scene = lib().createClip("DemoScene");
  stage().addChild(scene);
  frames(5);
  const std::string a = testing_support::tempPath("demo_a.png"), b = testing_support::tempPath("demo_b.png");
  ASSERT_TRUE(rt->screenshot(a));
  ASSERT_TRUE(rt->screenshot(b));
  EXPECT_EQ(slurp(a), slurp(b));
  EXPECT_TRUE(testing_support::matchesGolden(a, "demo_scene.png"));
}

// The art of the demo and of the frame, each clip on its own after a few frames, pixel for pixel.
TEST_F(Render, LibraryClipsMatchTheirGoldens) {
  struct Case {
    const char* symbol;
    const char* golden;  // under golden/library/, with the frame count appended
    std::vector<int> frames;
  } cases[] = {
      {"DemoScene", "demo_scene", {1, 6, 12}},
      {"DemoLamp", "demo_lamp", {1, 6, 12, 18, 24}},
      {"DemoCat", "demo_cat", {1}},
      {"LoadingPawPrint", "loading_paw_print", {1}},
      {"LoadingCover", "loading_cover", {1}},
      {"loading_肉球アニメ", "loading_paw_anime", {1, 6, 12, 18}},
      {"LoadingInterNotice", "loading_inter_notice", {1, 2, 3}},
      {"LoadingIn", "loading_in", {1, 2, 3, 6, 9}},
      {"JishaHaikei", "jisha_haikei", {1}},
      {"JishaCloseBtn", "jisha_close_btn", {1}},
      {"JishaTitle", "jisha_title", {1}},
  };
  for (const Case& c : cases) {
    for (int n : c.frames) {
      makeRuntime(std::string(MIRTE_SOURCE_DIR) + "/assets");
      stage().addChild(lib().create(c.symbol));
      frames(n);
      const std::string name = std::string(c.golden) + "_" + std::to_string(n) + ".png";
      const std::string png = testing_support::tempPath(name);
      ASSERT_TRUE(rt->screenshot(png));
      EXPECT_TRUE(testing_support::matchesGolden(png, "library/" + name, 0)) << c.symbol << " after " << n << " frames";
    }
  }
}

TEST_F(Render, AlphaColourTransformAndMaskChangeThePixels) {
  auto s = std::make_shared<rt::Shape>();
  s->graphics.beginFill(0xffffff);
  s->graphics.drawRect(0, 0, 100, 100);
  stage().addChild(s);
  auto bd = rt::BitmapData::create(640, 1120, false, 0);
  auto shot = [&] {
    auto out = rt::BitmapData::create(640, 1120, false, 0);
    out->draw(stage());
    return out;
  };
  EXPECT_EQ(shot()->getPixel(50, 50), 0xffffffu);
  s->alpha = 0.5;
  EXPECT_NEAR(double(shot()->getPixel(50, 50) & 0xff), 128, 1);
  s->alpha = 1;
  s->colorTransform.redMultiplier = 0;
  EXPECT_EQ(shot()->getPixel(50, 50), 0x00ffffu);
  s->colorTransform = {};
  auto m = std::make_shared<rt::Shape>();
  m->graphics.beginFill(0);
  m->graphics.drawRect(0, 0, 50, 50);
  stage().addChild(m);
  s->setMask(m);
  auto out = shot();
  EXPECT_EQ(out->getPixel(25, 25), 0xffffffu);
  EXPECT_EQ(out->getPixel(75, 75), 0x000000u) << "outside the mask";
}

TEST(BitmapDataOps, PixelsFillCopyThresholdAndSharing) {
  auto bd = rt::BitmapData::create(4, 4, true, 0x00000000);
  bd->setPixel32(1, 1, 0x80ff0000);
  EXPECT_EQ(bd->getPixel32(1, 1), 0x80ff0000u) << "unpremultiplied in, unpremultiplied out";
  EXPECT_EQ(bd->getPixel32(9, 9), 0u);
  bd->fillRect({2, 2, 2, 2}, 0xff00ff00);
  EXPECT_EQ(bd->getPixel32(3, 3), 0xff00ff00u);
  auto copy = rt::BitmapData::create(4, 4, true, 0);
  copy->copyPixels(*bd, {2, 2, 2, 2}, {0, 0});
  EXPECT_EQ(copy->getPixel32(1, 1), 0xff00ff00u);
  // The stamp: every pixel whose source alpha exceeds 0x7f takes the colour.
  auto src = rt::BitmapData::create(4, 4, true, 0);
  src->setPixel32(0, 0, 0xffffffff);
  src->setPixel32(1, 0, 0x40ffffff);
  auto dst = rt::BitmapData::create(4, 4, true, 0xff000000);
  int n = dst->threshold(*src, src->rect(), {0, 0}, rt::BitmapData::Compare::Greater, 0x7f000000, 0xff123456, 0xff000000);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(dst->getPixel32(0, 0), 0xff123456u);
  EXPECT_EQ(dst->getPixel32(1, 0), 0xff000000u);
  // Two bitmaps share one buffer; it lives while either holds it.
  auto shared = rt::BitmapData::create(2, 2, true, 0xffffffff);
  auto b1 = std::make_shared<rt::Bitmap>(shared), b2 = std::make_shared<rt::Bitmap>(shared);
  shared.reset();
  b1->bitmapData.reset();
  ASSERT_TRUE(b2->bitmapData);
  EXPECT_EQ(b2->bitmapData->getPixel32(0, 0), 0xffffffffu);
  // A smoothed, scaled draw into a new bitmap.
  auto big = rt::BitmapData::create(8, 8, true, 0);
  big->draw(*b2->bitmapData, rt::Matrix{4, 0, 0, 4, 0, 0});
  EXPECT_EQ(big->getPixel32(4, 4), 0xffffffffu);
}

// A child scaled to nothing (a pop-in's first frame) draws nothing, and what follows it still draws.
TEST_F(Render, AChildScaledToNothingLeavesTheRestOfTheFrameDrawn) {
  for (double sx : {0.0, 1.0}) {
    stage().removeChildren();
    auto collapsed = std::make_shared<rt::Shape>();
    collapsed->graphics.beginFill(0xff0000);
    collapsed->graphics.drawRect(0, 0, 100, 100);
    collapsed->scaleX = sx;
    collapsed->scaleY = 0;
    auto after = std::make_shared<rt::Shape>();
    after->graphics.beginFill(0xffffff);
    after->graphics.drawRect(200, 0, 100, 100);
    stage().addChild(collapsed);
    stage().addChild(after);
    auto out = rt::BitmapData::create(640, 1120, false, 0);
    out->draw(stage());
    EXPECT_EQ(out->getPixel(250, 50), 0xffffffu) << "scaleX " << sx;
    EXPECT_EQ(out->getPixel(50, 50), 0x000000u) << "scaleX " << sx;
  }
}
