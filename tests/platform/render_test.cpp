/*
 * Draws scenes, shapes and bitmaps and compares the resulting pixels, either with stored golden
 * images or with values that follow from the colours used. Scene tests step the runtime and save a
 * screenshot; smaller ones draw the stage into a bitmap and read single pixels. The last test
 * works on bare cairo surfaces and holds the cached way of drawing against the direct one, so the
 * raster cache is shared state that it clears before each comparison.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "platform/display/bitmap.h"
#include "platform/display/movie_clip.h"
#include "platform/display/raster_cache.h"
#include "support/golden.h"
#include "support/runtime_fixture.h"

using testing_support::RuntimeTest;

class Render : public RuntimeTest {
 protected:
  // Starts with the project's assets instead of the base fixture's setup, because the golden tests
  // create shipped symbols by name.
  void SetUp() override { makeRuntime(std::string(MIRTE_SOURCE_DIR) + "/assets"); }
  // Opened as binary, so the bytes are compared without any newline conversion.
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
  // No frame runs between the two shots, so any difference would come from drawing or encoding the
  // image and not from the animation.
  ASSERT_TRUE(rt->screenshot(b));
  EXPECT_EQ(slurp(a), slurp(b));
  EXPECT_TRUE(testing_support::matchesGolden(a, "demo_scene.png"));
}

// The art of the demo and of the frame, each clip on its own after a few frames, pixel for pixel.
TEST_F(Render, LibraryClipsMatchTheirGoldens) {
  struct Case {
    const char* symbol;
    const char* golden;  // under golden/library/, with the frame count appended
    // Each count is a run of its own from the start, not a further step of the previous one.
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
      // A new runtime for every count gives an empty stage and a clock at its start, so no picture
      // depends on the one before it.
      makeRuntime(std::string(MIRTE_SOURCE_DIR) + "/assets");
      stage().addChild(lib().create(c.symbol));
      frames(n);
      // Symbol DemoLamp after 12 frames, for instance, is compared with library/demo_lamp_12.png.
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
  // Each shot goes to a new opaque black bitmap, so the expected values are the white square
  // blended over black.
  auto shot = [&] {
    auto out = rt::BitmapData::create(640, 1120, false, 0);
    out->draw(stage());
    return out;
  };
  EXPECT_EQ(shot()->getPixel(50, 50), 0xffffffu);
  s->alpha = 0.5;
  // Half of 255 is 127.5, so either rounding is accepted. One channel is enough, as white over
  // black is grey.
  EXPECT_NEAR(double(shot()->getPixel(50, 50) & 0xff), 128, 1);
  s->alpha = 1;
  s->colorTransform.redMultiplier = 0;
  EXPECT_EQ(shot()->getPixel(50, 50), 0x00ffffu);
  // Put back to neutral, so the mask check below sees white again.
  s->colorTransform = {};
  auto m = std::make_shared<rt::Shape>();
  // The mask is filled with black, yet the masked square stays white inside it: the mask gives
  // only its area and its colour is not painted.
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
  // A cairo ARGB surface stores colour multiplied by alpha, where red ff at alpha 80 is held as
  // 80. The accessors convert both ways, so the caller gets ff back.
  EXPECT_EQ(bd->getPixel32(1, 1), 0x80ff0000u) << "unpremultiplied in, unpremultiplied out";
  // Reading outside the 4 by 4 area gives 0 and is not an error.
  EXPECT_EQ(bd->getPixel32(9, 9), 0u);
  bd->fillRect({2, 2, 2, 2}, 0xff00ff00);
  EXPECT_EQ(bd->getPixel32(3, 3), 0xff00ff00u);
  auto copy = rt::BitmapData::create(4, 4, true, 0);
  copy->copyPixels(*bd, {2, 2, 2, 2}, {0, 0});
  // The block from (2,2) went to the origin, so (1,1) holds what was (3,3) in the source.
  EXPECT_EQ(copy->getPixel32(1, 1), 0xff00ff00u);
  // The stamp: every pixel whose source alpha exceeds 0x7f takes the colour.
  auto src = rt::BitmapData::create(4, 4, true, 0);
  src->setPixel32(0, 0, 0xffffffff);
  src->setPixel32(1, 0, 0x40ffffff);
  auto dst = rt::BitmapData::create(4, 4, true, 0xff000000);
  // The last argument limits the comparison to the alpha bits. Pixel (0,0) has ff, which is above
  // 7f; pixel (1,0) has 40, so its white colour does not count; the rest have 0. The result is the
  // number of pixels changed.
  int n = dst->threshold(*src, src->rect(), {0, 0}, rt::BitmapData::Compare::Greater, 0x7f000000, 0xff123456, 0xff000000);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(dst->getPixel32(0, 0), 0xff123456u);
  EXPECT_EQ(dst->getPixel32(1, 0), 0xff000000u);
  // Two bitmaps share one buffer; it lives while either holds it.
  auto shared = rt::BitmapData::create(2, 2, true, 0xffffffff);
  auto b1 = std::make_shared<rt::Bitmap>(shared), b2 = std::make_shared<rt::Bitmap>(shared);
  // Takes away the local reference, and the next line that of b1, which leaves b2 as the only
  // holder.
  shared.reset();
  b1->bitmapData.reset();
  ASSERT_TRUE(b2->bitmapData);
  EXPECT_EQ(b2->bitmapData->getPixel32(0, 0), 0xffffffffu);
  // A smoothed, scaled draw into a new bitmap.
  auto big = rt::BitmapData::create(8, 8, true, 0);
  // The 2 by 2 source at scale 4 covers the whole 8 by 8 target, and (4,4) lies well away from its
  // edges.
  big->draw(*b2->bitmapData, rt::Matrix{4, 0, 0, 4, 0, 0});
  EXPECT_EQ(big->getPixel32(4, 4), 0xffffffffu);
}

// A child scaled to nothing (a pop-in's first frame) draws nothing, and what follows it still draws.
TEST_F(Render, AChildScaledToNothingLeavesTheRestOfTheFrameDrawn) {
  // A scale of 0 on one axis is enough to make the matrix impossible to invert, so both a point
  // and a flat line are tried. Cairo puts a context given such a matrix into an error state in
  // which later drawing does nothing, so the collapsed child must not hand it on.
  for (double sx : {0.0, 1.0}) {
    // Both passes use the same stage, so the shapes of the first must go.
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

// A drawing under an opacity below one is painted through kept coverage masks from its second sight
// on; every pixel must be the one a direct fill and stroke gives, whatever the shape, transform,
// opacity and background. In a fresh group (a masked object's) cairo rounds the first fill another
// way: drawings there are filled directly.
TEST(TranslucentDrawing, KeptCoverageGivesTheDirectPixelsByteForByte) {
  using Draw = void (*)(rt::Graphics&);
  // The lambdas capture nothing and so convert to plain function pointers. Each one fills an empty
  // Graphics; between them they cover fills, strokes, caps, joins, holes and strokes that ignore
  // the scale.
  const std::pair<const char*, Draw> shapes[] = {
      {"rect", [](rt::Graphics& g) { g.beginFill(0x8b5e3c); g.drawRect(-20.3, -11.7, 40.6, 23.1); }},
      {"rect on whole pixels", [](rt::Graphics& g) { g.beginFill(0x005752); g.drawRect(-20, -10, 40, 20); }},
      {"rounded tile, stroked", [](rt::Graphics& g) {
         g.lineStyle(2, 0x2b2e36);
         g.beginFill(0x8b5e3c);
         g.drawRoundRect(-20, -20, 40, 40, 12);
       }},
      {"gem, stroked", [](rt::Graphics& g) {
         g.lineStyle(3, 0x2b2e36, 0.7, false, rt::LineScaleMode::Normal, rt::CapsStyle::None, rt::JointStyle::Miter);
         g.beginFill(0x005752, 0.8);
         g.moveTo(0, -18); g.lineTo(16, 0); g.lineTo(0, 18); g.lineTo(-16, 0); g.closePath();
       }},
      {"circle", [](rt::Graphics& g) { g.beginFill(0xeb6100); g.drawCircle(0.4, 0.2, 19.6); }},
      {"hairline", [](rt::Graphics& g) { g.lineStyle(0, 0x2b2e36); g.moveTo(-30, -5); g.lineTo(30, 7); }},
      {"square caps, bevel joins", [](rt::Graphics& g) {
         g.lineStyle(5, 0x335577, 1, false, rt::LineScaleMode::Normal, rt::CapsStyle::Square, rt::JointStyle::Bevel);
         g.moveTo(-25, 10); g.lineTo(0, -15); g.lineTo(25, 10);
       }},
      {"width kept whatever the scale", [](rt::Graphics& g) {
         g.lineStyle(2, 0x802020, 1, false, rt::LineScaleMode::None);
         g.drawEllipse(-25, -12, 50, 24);
       }},
      {"path with arcs and a hole", [](rt::Graphics& g) {
         g.beginFill(0x556b2f);
         g.drawSvgPath("M-20,-20 L20,-20 A20,20 0 0 1 20,20 Q0,30 -20,20 Z M-8,-8 L8,-8 L8,8 L-8,8 Z");
       }},
      {"two elements", [](rt::Graphics& g) {
         // The half-transparent circle lies over the square, so a wrong order or a lost fill
         // opacity would change the pixels.
         g.beginFill(0xf2ebde);
         g.drawRect(-24, -24, 48, 48);
         g.lineStyle(4, 0xeb6100);
         g.beginFill(0x2b2e36, 0.5);
         g.drawCircle(0, 0, 14);
       }},
  };
  // In turn: a whole-pixel offset, a sub-pixel offset, a turn of 30 degrees, uneven scaling and a
  // steeper turn, then a shape cut by the surface edge.
  const rt::Matrix transforms[] = {
      {1, 0, 0, 1, 60, 60},
      {1, 0, 0, 1, 60.37, 59.81},
      {0.866, 0.5, -0.5, 0.866, 61.13, 60.5},
      {1.7, 0, 0, 0.6, 60.25, 60.75},
      {0.42, -0.9, 0.9, 0.42, 59.9, 61.06},
      {1, 0, 0, 1, 4.6, 3.3},  // partly off the surface
  };
  const double opacities[] = {0.6, 0.3, 0.05, 0.93};
  // A background that is neither empty nor flat: every channel and the alpha vary.
  auto background = [](cairo_surface_t* s) {
    // Cairo asks for a flush before its pixels are touched directly, and for the matching
    // mark_dirty afterwards.
    cairo_surface_flush(s);
    auto* p = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
    // The stride is in bytes, so dividing by 4 gives the pixels of a row, any padding included.
    const int n = cairo_image_surface_get_stride(s) / 4 * cairo_image_surface_get_height(s);
    for (int i = 0; i < n; ++i) {
      // Alpha runs from 0x80 to 0xff. The unsigned product wraps, which scatters the colour bits
      // of neighbouring pixels.
      const uint32_t a = 0x80 + (i * 7 % 0x80), v = (i * 2654435761u) >> 8;
      // Scales each channel by alpha, as the premultiplied format needs, so none exceeds it. Pixel
      // 1 has alpha 0x87, or 135, and its red 0x9e becomes 158 * 135 / 255 = 83.
      auto ch = [&](int sh) { return ((v >> sh) & 0xff) * a / 255; };
      p[i] = a << 24 | ch(16) << 16 | ch(8) << 8 | ch(0);
    }
    cairo_surface_mark_dirty(s);
  };
  // Draws one shape once on a newly made surface and returns its raw bytes. Both ways of drawing
  // go through here, so the choice between drawDirect and draw is the only difference between the
  // images compared.
  auto render = [&](const rt::Graphics& g, const rt::Matrix& m, double alpha, bool grouped, bool direct) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 120, 120);
    background(s);
    cairo_t* cr = cairo_create(s);
    if (grouped) cairo_push_group(cr);
    // The fields of cairo_matrix_t are in the order xx, yx, xy, yy, x0, y0, which matches a, b, c,
    // d, tx, ty.
    cairo_matrix_t cm{m.a, m.b, m.c, m.d, m.tx, m.ty};
    cairo_set_matrix(cr, &cm);
    rt::RenderContext ctx;
    ctx.cr = cr;
    ctx.alpha = alpha;
    // Tells draw whether the target already holds a picture. A pushed group starts out empty, so
    // it is false there.
    ctx.drawnTarget = !grouped;
    if (direct)
      g.drawDirect(ctx);
    else
      g.draw(ctx);
    if (grouped) {
      cairo_identity_matrix(cr);
      cairo_pop_group_to_source(cr);
      cairo_paint(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(s);
    // Copied out before the surface is destroyed, since its data pointer dies with it.
    std::vector<unsigned char> px(cairo_image_surface_get_data(s),
                                  cairo_image_surface_get_data(s) + cairo_image_surface_get_stride(s) * 120);
    cairo_surface_destroy(s);
    return px;
  };
  for (const auto& [name, draw] : shapes) {
    // One Graphics serves all combinations of a shape, so its drawing is the same throughout.
    rt::Graphics g;
    draw(g);
    for (const rt::Matrix& m : transforms) {
      for (double alpha : opacities) {
        for (bool grouped : {false, true}) {
          // Makes the counting of sights start afresh for each combination; otherwise masks kept
          // by an earlier one could already be in use at the first sight.
          rt::clearRasterCache();
          const auto want = render(g, m, alpha, grouped, true);
          // The first sight meets an empty cache, the second is where masks begin to be used, and
          // the third draws with masks that are already kept.
          for (int sight = 1; sight <= 3; ++sight) {
            const auto have = render(g, m, alpha, grouped, false);
            size_t differ = 0;
            int most = 0;
            for (size_t i = 0; i < want.size(); ++i) {
              differ += have[i] != want[i];
              // The bytes are promoted to int before the subtraction, so a negative difference is
              // kept and abs gives its true size.
              most = std::max(most, std::abs(have[i] - want[i]));
            }
            EXPECT_EQ(differ, 0u) << "off by up to " << most << ": " << name << ", matrix " << m.a << " " << m.b << " " << m.c << " " << m.d << " " << m.tx << " " << m.ty
                << ", opacity " << alpha << (grouped ? ", in a group" : "") << ", sight " << sight;
          }
          // Without this check the comparison could pass with the cache never used. Grouped
          // drawing is left out because it is filled directly and need not keep anything.
          if (!grouped) {
            EXPECT_GT(rt::rasterCacheBytes(), 1000u) << name << ": the coverage of a drawing seen twice is kept";
          }
        }
      }
    }
  }
}
