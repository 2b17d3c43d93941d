/*
 * Checks a cache that hands out library images in plain, scaled, grey and single-colour forms, and
 * a teardown that takes display trees apart. The cache tests load a small symbol set and query a
 * new cache, in which name, scale, form and colour decide whether two requests share an entry. The
 * teardown tests build trees by hand and then look at parents, playback and pixel references. Both
 * groups use the runtime fixtures but share no objects with each other.
 */
#include <gtest/gtest.h>

#include "frame/BitmapDataMaster.h"
#include "frame/McInBmpDisposer.h"
#include "platform/display/bitmap.h"
#include "platform/text/text_field.h"
#include "support/runtime_fixture.h"
#include "support/test_context.h"

namespace {
// The odd sides of BMP_WIDE bring out rounding, and BMP_TALL is far higher than wide. BMP_EDGE has
// no fill because its test paints the four pixels itself. SHAPE_ONLY exists but is no bitmap.
const char* kArt = R"({"symbols": {
  "BMP_WIDE": {"kind": "bitmap", "width": 101, "height": 51, "items": [{"rect": [0, 0, 101, 51], "fill": "#0a141f"}]},
  "BMP_TALL": {"kind": "bitmap", "width": 3, "height": 40, "items": [{"rect": [0, 0, 3, 40], "fill": "#336699"}]},
  "BMP_EDGE": {"kind": "bitmap", "width": 4, "height": 1},
  "SHAPE_ONLY": {"kind": "shape", "items": [{"rect": [0, 0, 10, 10], "fill": "#000000"}]}
}})";
}  // namespace

class BitmapCache : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    load(kArt);
    // Every test starts with a new cache, so the entry counts below include that test's requests
    // alone.
    cache = std::make_shared<BitmapDataMaster>(nullptr);
  }
  std::shared_ptr<BitmapDataMaster> cache;
};

TEST_F(BitmapCache, KeysOfTheThreeForms) {
  EXPECT_EQ(BitmapDataMaster::sizeKey("BMP_ITEM_DREAM_1", 1), "BMP_ITEM_DREAM_1_SIZE_100");
  EXPECT_EQ(BitmapDataMaster::sizeKey("A", 0.5), "A_SIZE_50");
  EXPECT_EQ(BitmapDataMaster::sizeKey("A", 0.57), "A_SIZE_56.99999999999999") << "scale x 100 in the number-to-text form";
  // The colour is written in decimal: 0xffffff is 16777215.
  EXPECT_EQ(BitmapDataMaster::silhouetteKey("A", 0xffffff, 1), "A_SIZE_100_COLOR_SILHOUETTE_16777215");
  EXPECT_EQ(BitmapDataMaster::glayKey("A", 2), "A_SIZE_200_COLOR_FILTER_GLAY");
}

TEST_F(BitmapCache, ScaleOneIsTheLibraryImageAndScaledCopiesAreKept) {
  auto a = cache->getGameBmp("BMP_WIDE");
  auto b = cache->getGameBmp("BMP_WIDE", 1);
  ASSERT_TRUE(a);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, lib().bitmapData("BMP_WIDE")) << "no copy at scale 1";

  auto half = cache->getGameBmp("BMP_WIDE", 0.5);
  ASSERT_TRUE(half);
  // Halves round up: 101 x 0.5 = 50.5 gives 51, and 51 x 0.5 = 25.5 gives 26.
  EXPECT_EQ(half->width(), 51);
  EXPECT_EQ(half->height(), 26);
  EXPECT_EQ(cache->getGameBmp("BMP_WIDE", 0.5), half);
  // Leaving the scale out and passing 1 share one entry; the half-size copy is the second.
  EXPECT_EQ(cache->entries().size(), 2u);
}

TEST_F(BitmapCache, MissingNamesGiveNullSilentlyAndAreTriedAgain) {
  testing_support::CapturedLog log;
  EXPECT_FALSE(cache->getGameBmp("NO_SUCH"));
  EXPECT_FALSE(cache->getGameBmp("SHAPE_ONLY")) << "a symbol that is not a bitmap";
  EXPECT_FALSE(cache->getGameBmpSilhouette("NO_SUCH", 0xff0000));
  EXPECT_FALSE(cache->getGameBmpColorFilter("NO_SUCH"));
  EXPECT_TRUE(log.lines.empty());
  // The name enters the library after the first failed request, so a cache that trusted its stored
  // null would keep failing here.
  load(R"({"symbols": {"NO_SUCH": {"kind": "bitmap", "width": 2, "height": 2}}})");
  EXPECT_TRUE(cache->getGameBmp("NO_SUCH")) << "a stored null does not stop a later lookup";
}

TEST_F(BitmapCache, GreyAndSilhouetteKeepAlphaAndAreSeparateEntries) {
  auto source = lib().bitmapData("BMP_EDGE");
  // This paints the library's own image, so it must happen before the cache derives anything from
  // it. The pixels are an opaque colour, half-transparent white, fully clear and opaque black.
  source->setPixel32(0, 0, 0xff0a141f);  // red 10, green 20, blue 31
  source->setPixel32(1, 0, 0x80ffffff);
  source->setPixel32(2, 0, 0x00000000);
  source->setPixel32(3, 0, 0xff000000);

  auto grey = cache->getGameBmpColorFilter("BMP_EDGE");
  ASSERT_TRUE(grey);
  EXPECT_NE(grey, source);
  EXPECT_EQ(grey->getPixel32(0, 0), 0xff141414u) << "61 / 3 = 20, fraction cut";
  // The shift leaves just the alpha byte, which the grey filter must not change.
  EXPECT_EQ(grey->getPixel32(1, 0) >> 24, 0x80u);
  EXPECT_EQ(grey->getPixel32(2, 0), 0u);

  auto sil = cache->getGameBmpSilhouette("BMP_EDGE", 0xff0000);
  ASSERT_TRUE(sil);
  EXPECT_EQ(sil->getPixel32(0, 0), 0xffff0000u);
  EXPECT_EQ(sil->getPixel32(1, 0), 0x80ff0000u) << "alpha 128 stays 128";
  // A clear pixel stays clear and does not turn red, otherwise the silhouette would be a filled
  // rectangle.
  EXPECT_EQ(sil->getPixel32(2, 0), 0u);
  EXPECT_EQ(source->getPixel32(0, 0), 0xff0a141fu) << "the library image is never drawn into";

  // The plain image was never requested here; the grey and silhouette calls store it on their way.
  EXPECT_EQ(cache->entries().size(), 3u) << "plain, grey and silhouette of one name and scale";
  EXPECT_EQ(cache->getGameBmpSilhouette("BMP_EDGE", 0xff0000), sil);
  // The colour belongs to the key, so green gets an image of its own instead of the red one.
  EXPECT_NE(cache->getGameBmpSilhouette("BMP_EDGE", 0x00ff00), sil);
}

TEST_F(BitmapCache, SilhouetteColoursEveryRowOfATallImage) {
  auto sil = cache->getGameBmpSilhouette("BMP_TALL", 0x00ff00);
  ASSERT_TRUE(sil);
  // With 40 rows and 3 columns, a fill that mixed up height and width would leave the lower rows
  // uncoloured. Column 2 is the last one, so the right edge is covered too.
  for (int y = 0; y < sil->height(); ++y) EXPECT_EQ(sil->getPixel32(2, y), 0xff00ff00u) << "row " << y;
}

class Disposer : public testing_support::RuntimeTest {
 protected:
  std::shared_ptr<McInBmpDisposer> disposer = std::make_shared<McInBmpDisposer>();
};

// clip holds box, and box holds a bitmap and a text. After one call every level must be detached,
// not just the top. other stays outside the tree and shows the same pixels.
TEST_F(Disposer, DepthFirstTeardownInOrder) {
  auto parent = std::make_shared<rt::Sprite>();
  auto clip = std::make_shared<rt::MovieClip>();
  auto box = std::make_shared<rt::Sprite>();
  auto pixels = rt::BitmapData::create(2, 2);
  auto holder = std::make_shared<rt::Bitmap>(pixels);
  auto other = std::make_shared<rt::Bitmap>(pixels);
  auto text = std::make_shared<rt::TextField>();
  parent->addChild(clip);
  clip->addChild(box);
  box->addChild(holder);
  box->addChild(text);
  // Started explicitly so that the check below proves the teardown stopped it.
  clip->play();

  disposer->deleteDisplayObject(clip);
  EXPECT_FALSE(clip->isPlaying());
  EXPECT_EQ(holder->bitmapData, nullptr);
  EXPECT_EQ(holder->parent(), nullptr);
  EXPECT_EQ(text->parent(), nullptr);
  EXPECT_EQ(box->parent(), nullptr);
  EXPECT_EQ(clip->parent(), nullptr);
  EXPECT_EQ(other->bitmapData, pixels) << "pixels that another holder shows are only let go, never freed";
  // Still readable, and still the opaque white that create filled in.
  EXPECT_EQ(pixels->getPixel32(0, 0), 0xffffffffu);
}

TEST_F(Disposer, KeepsAHolderInPlaceAndTakesLeavesOutRegardless) {
  auto parent = std::make_shared<rt::Sprite>();
  auto holder = std::make_shared<rt::MovieClip>();
  auto placeholder = std::make_shared<rt::Shape>();
  // This sibling puts holder at index 1, so the check below shows that its place in the parent is
  // kept.
  parent->addChild(std::make_shared<rt::Sprite>());
  parent->addChild(holder);
  holder->addChild(placeholder);
  // With false the container itself stays attached, but its children are still removed.
  disposer->deleteDisplayObject(holder, false);
  EXPECT_EQ(holder->parent(), parent.get());
  EXPECT_EQ(parent->getChildIndex(holder.get()), 1);
  EXPECT_EQ(holder->numChildren(), 0);

  auto text = std::make_shared<rt::TextField>();
  parent->addChild(text);
  disposer->deleteDisplayObject(text, false);
  EXPECT_EQ(text->parent(), nullptr) << "a leaf leaves its parent whatever the flag";
  disposer->deleteDisplayObject(nullptr);
}

// A pass removes one child, and the passes are capped: 600 - 500 leaves 100 still attached when
// the call returns.
TEST_F(Disposer, FiveHundredPassesPerContainer) {
  auto big = std::make_shared<rt::Sprite>();
  for (int i = 0; i < 600; ++i) big->addChild(std::make_shared<rt::Shape>());
  disposer->deleteDisplayObject(big);
  EXPECT_EQ(big->numChildren(), 100);
}
