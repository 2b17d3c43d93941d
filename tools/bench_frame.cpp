// The cost of one headless frame (tick, draw, present) of N objects through the display list, next to
// the same frame drawn straight with cairo and Pango into the same surface and presented the same way,
// in two direct ways: every path filled and stroked each frame ("vector"), and each distinct look
// rasterised once and painted as a sprite ("sprites", the faster and the one the ratio is taken
// against). Scenes: 50, 200 and 800 objects (tiles, gems, bitmaps, spinning clips), and a mix of 200
// rotated objects, a third of them half transparent, under ten lines of Japanese text.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/app/runtime.h"
#include "tools/bench_frames.h"
#include "tools/bench_report.h"
#include "platform/display/bitmap.h"
#include "platform/display/movie_clip.h"
#include "platform/library/library.h"
#include "platform/text/fonts.h"
#include "platform/text/text_field.h"

namespace {

using bench::Frames;
using Buffers = bench::FrameBuffers;

constexpr int kW = Buffers::kW, kH = Buffers::kH;

// The direct way repeats these sizes and colours by hand in tilePath, gemPath, fillAndStroke and
// direct, so a change here must be made there too. The spinner turns from 0 to 330 degrees over
// frames 1 to 12, 30 degrees a frame.
const char* kSymbols = R"({"symbols": {
  "Tile": {"kind": "shape", "items": [{"rect": [-20, -20, 40, 40], "r": 6, "fill": "#8b5e3c", "stroke": "#2b2e36", "width": 2}]},
  "Gem": {"kind": "shape", "items": [{"poly": [0, -18, 16, 0, 0, 18, -16, 0], "fill": "#005752", "stroke": "#2b2e36", "width": 2}]},
  "Pic": {"kind": "bitmap", "width": 48, "height": 48, "items": [{"circle": [24, 24, 20], "fill": "#eb6100", "stroke": "#2b2e36", "width": 2}]},
  "Spinner": {"kind": "clip", "frames": 12, "layers": [{"keys": [
     {"frame": 1, "tween": true, "place": [{"symbol": "Gem", "name": "g", "rotation": 0}]},
     {"frame": 12, "place": [{"symbol": "Gem", "name": "g", "rotation": 330}]}]}]}
}})";

const char* kLines[10] = {
    "いらっしゃいませ。古道具屋へようこそ。", "この箱はどうやって開けるのでしょう。", "黒猫が棚の上からこちらを見ている。",
    "祖母の形見の小箱なんです。",             "鍵穴がどこにも見当たらない。",       "少し時間をいただけますか。",
    "蓋の模様に何か仕掛けがありそうだ。",     "カチリと小さな音がした。",           "ありがとうございました。",
    "またのお越しをお待ちしております。"};

// makeScene casts n % 4 to this type, so the four values must stay 0 to 3.
enum Kind { Tile, PicKind, Spinner, Gem };

// One scene, as both ways draw it.
struct Item {
  // Rotation is in degrees, alpha runs from 0 to 1.
  Kind kind;
  double x, y, rotation, alpha;
};
struct Scene {
  std::vector<Item> items;
  bool text = false;
};

// Lays the items out row by row in a grid, the kinds taking turns, with nothing random, so each
// way draws the same scene.
Scene makeScene(int count, bool mix) {
  Scene s;
  s.text = mix;
  const int cols = count <= 50 ? 5 : count <= 200 ? 10 : 20;
  // The inner division rounds the rows up. For 200 items: 10 columns, 20 rows, cells of 60 by 54,
  // and the first item at (50, 47).
  const double dx = 600.0 / cols, dy = 1080.0 / ((count + cols - 1) / cols);
  for (int n = 0; n < count; ++n) {
    Item it;
    it.kind = static_cast<Kind>(n % 4);
    it.x = 20 + dx / 2 + (n % cols) * dx;
    it.y = 20 + dy / 2 + (n / cols) * dy;
    // Whole degrees below 360, such as 47 for n = 11 (407 - 360); the sprite way relies on this
    // for its integer keys.
    it.rotation = mix ? (n * 37) % 360 : 0;
    it.alpha = mix && n % 3 == 0 ? 0.6 : 1;
    s.items.push_back(it);
  }
  return s;
}


// Our way: the display list of the scene, ticked and rendered by the runtime.
void ours(Frames frames, int count, bool mix) {
  const Scene s = makeScene(count, mix);
  rt::RuntimeOptions o;
  o.headless = true;
  rt::Runtime r(o);
  r.library().loadText(kSymbols, "bench.json");
  // Added first so that it lies beneath everything else.
  auto bg = std::make_shared<rt::Shape>();
  bg->graphics.beginFill(0xf2ebde);
  bg->graphics.drawRect(0, 0, kW, kH);
  r.stage().addChild(bg);
  for (const Item& it : s.items) {
    std::shared_ptr<rt::DisplayObject> d;
    switch (it.kind) {
      case Tile: d = r.library().create("Tile"); break;
      case PicKind: d = std::make_shared<rt::Bitmap>(r.library().bitmapData("Pic")); break;
      case Spinner: d = r.library().createClip("Spinner"); break;
      case Gem: d = r.library().create("Gem"); break;
    }
    d->x = it.x;
    d->y = it.y;
    d->rotation = it.rotation;
    d->alpha = it.alpha;
    r.stage().addChild(d);
  }
  if (s.text) {
    for (int i = 0; i < 10; ++i) {
      auto t = std::make_shared<rt::TextField>();
      rt::TextFormat f;
      f.size = 28;
      t->setTextFormat(f);
      t->setAutoSize(rt::AutoSize::Left);
      t->setText(kLines[i]);
      t->x = 24;
      t->y = 620 + i * 44;
      r.stage().addChild(t);
    }
  }
  // All building is done by here, so the measured loop holds only the tick, the drawing and the
  // copy to the screen.
  Buffers b;
  frames.run([&] {
    r.runTurn();
    // A new context each frame, as in the direct way, so both bear the same cost.
    cairo_t* cr = cairo_create(b.frame);
    r.render(cr, rt::Matrix{}, 1);
    cairo_destroy(cr);
    b.present();
  });
}

// The direct way: the same shapes, bitmap, transforms, opacity and text, drawn straight each frame.
void tilePath(cairo_t* cr) {
  const double x = -20, y = -20, w = 40, h = 40, r = 6;
  // Keeps the first arc from being joined to an earlier point. The arcs after it are joined by
  // straight lines, which make the four sides.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -std::numbers::pi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, std::numbers::pi / 2);
  cairo_arc(cr, x + r, y + h - r, r, std::numbers::pi / 2, std::numbers::pi);
  cairo_arc(cr, x + r, y + r, r, std::numbers::pi, 3 * std::numbers::pi / 2);
  cairo_close_path(cr);
}
// Centred on the origin, so that a rotation turns it in place.
void gemPath(cairo_t* cr) {
  cairo_move_to(cr, 0, -18);
  cairo_line_to(cr, 16, 0);
  cairo_line_to(cr, 0, 18);
  cairo_line_to(cr, -16, 0);
  cairo_close_path(cr);
}
void fillAndStroke(cairo_t* cr, uint32_t fill, double alpha) {
  // Splits 0xRRGGBB into parts from 0 to 1: 0x8b5e3c gives 139, 94 and 60, each over 255.
  cairo_set_source_rgba(cr, ((fill >> 16) & 0xff) / 255.0, ((fill >> 8) & 0xff) / 255.0, (fill & 0xff) / 255.0, alpha);
  // The path is kept for the stroke below; a plain fill would clear it.
  cairo_fill_preserve(cr);
  cairo_set_source_rgba(cr, 0x2b / 255.0, 0x2e / 255.0, 0x36 / 255.0, alpha);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

// A look drawn once into a surface just large enough for it; ox, oy: where its origin falls there.
struct Sprite {
  // Not freed by the struct itself, so copies share it; direct() destroys the surfaces at its end.
  cairo_surface_t* surface = nullptr;
  double ox = 0, oy = 0;
};
// Works in two passes: the outline is measured on a throwaway surface, then drawn on one of the
// size found.
Sprite sprite(Kind kind, double rotation) {
  auto path = [&](cairo_t* cr) {
    // Restoring undoes the rotation but leaves the path, which is not part of cairo's saved state.
    cairo_save(cr);
    cairo_rotate(cr, rotation * std::numbers::pi / 180);
    if (kind == Tile) tilePath(cr);
    else gemPath(cr);
    cairo_restore(cr);
  };
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* sc = cairo_create(scratch);
  path(sc);
  // Must equal the width fillAndStroke uses, or the outline would be cut off at the sprite's edge.
  cairo_set_line_width(sc, 2);
  double x1, y1, x2, y2;
  cairo_stroke_extents(sc, &x1, &y1, &x2, &y2);
  cairo_destroy(sc);
  cairo_surface_destroy(scratch);
  Sprite out;
  // Rounded outwards to whole pixels. An upright tile with its outline reaches from -21 to 21, so
  // the origin falls at 21 in a surface 42 pixels wide.
  out.ox = -std::floor(x1);
  out.oy = -std::floor(y1);
  out.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::ceil(x2) - std::floor(x1)),
                                           static_cast<int>(std::ceil(y2) - std::floor(y1)));
  cairo_t* cr = cairo_create(out.surface);
  cairo_translate(cr, out.ox, out.oy);
  path(cr);
  // Drawn opaque; an item's own alpha is applied when the sprite is painted.
  fillAndStroke(cr, kind == Tile ? 0x8b5e3c : 0x005752, 1);
  cairo_destroy(cr);
  return out;
}

void direct(Frames frames, int count, bool mix, bool sprites) {
  const Scene s = makeScene(count, mix);
  // Sprites of every look the scene shows, by kind and whole degrees of rotation.
  std::map<std::pair<int, int>, Sprite> looks;
  if (sprites) {
    for (const Item& it : s.items) {
      if (it.kind == PicKind) continue;
      // A spinner shows 12 angles in a round, so all of them are made ahead and none inside the
      // measured loop.
      const int turns = it.kind == Spinner ? 12 : 1;
      for (int t = 0; t < turns; ++t) {
        const int deg = static_cast<int>(it.rotation) + 30 * t;
        // Spinners are filed under Gem, as both look the same at the same angle. A rotation of 350
        // at step 1 gives 380, filed under 20.
        auto& slot = looks[{it.kind == Spinner ? Gem : it.kind, deg % 360}];
        // The surface is null only when the map has just made the entry, so a shared look is drawn
        // once.
        if (!slot.surface) slot = sprite(it.kind == Tile ? Tile : Gem, deg);
      }
    }
  }
  cairo_surface_t* pic = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 48, 48);
  {
    cairo_t* pc = cairo_create(pic);
    cairo_arc(pc, 24, 24, 20, 0, 2 * std::numbers::pi);
    fillAndStroke(pc, 0xeb6100, 1);
    cairo_destroy(pc);
  }
  // Laid out once, so a frame pays only for showing the text.
  std::vector<PangoLayout*> layouts;
  if (s.text) {
    PangoFontDescription* fd = rt::fonts::description(28, false);
    for (const char* line : kLines) {
      PangoLayout* l = pango_layout_new(rt::fonts::context());
      pango_layout_set_font_description(l, fd);
      pango_layout_set_text(l, line, -1);
      layouts.push_back(l);
    }
    // Each layout holds its own copy of the description.
    pango_font_description_free(fd);
  }
  Buffers b;
  int frame = 0;
  frames.run([&] {
    // Returns to 0 on every twelfth frame, in step with the spinner's 12-frame clip.
    const double spin = 30.0 * (frame++ % 12);
    cairo_t* cr = cairo_create(b.frame);
    // SOURCE replaces the pixels outright, so nothing of the last frame remains; OVER is then set
    // again for blending.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_rgb(cr, 0xf2 / 255.0, 0xeb / 255.0, 0xde / 255.0);
    cairo_rectangle(cr, 0, 0, kW, kH);
    cairo_fill(cr);
    for (const Item& it : s.items) {
      if (sprites && it.kind != PicKind) {
        // The same sum as in the preparation above, so the look is always found: 350 + 330 = 680
        // gives 320.
        const int deg = static_cast<int>(it.rotation + (it.kind == Spinner ? spin : 0)) % 360;
        const Sprite& look = looks[{it.kind == Spinner ? Gem : it.kind, deg}];
        // The surface is placed by its top left corner, so taking off the offsets brings its
        // origin onto the item's position.
        cairo_set_source_surface(cr, look.surface, it.x - look.ox, it.y - look.oy);
        if (it.alpha < 1) cairo_paint_with_alpha(cr, it.alpha);
        else cairo_paint(cr);
        continue;
      }
      cairo_save(cr);
      cairo_translate(cr, it.x, it.y);
      if (it.rotation != 0) cairo_rotate(cr, it.rotation * std::numbers::pi / 180);
      switch (it.kind) {
        case Tile: tilePath(cr); fillAndStroke(cr, 0x8b5e3c, it.alpha); break;
        case Gem: gemPath(cr); fillAndStroke(cr, 0x005752, it.alpha); break;
        case Spinner:
          // Added to the item's own rotation about the same centre, which is why the sprite way
          // can simply sum the two angles.
          cairo_rotate(cr, spin * std::numbers::pi / 180);
          gemPath(cr);
          fillAndStroke(cr, 0x005752, it.alpha);
          break;
        case PicKind:
          // Placed by its top left corner at the item's position, while tiles and gems are centred
          // on theirs.
          cairo_set_source_surface(cr, pic, 0, 0);
          if (it.alpha < 1) cairo_paint_with_alpha(cr, it.alpha);
          else cairo_paint(cr);
          break;
      }
      cairo_restore(cr);
    }
    for (size_t i = 0; i < layouts.size(); ++i) {
      cairo_set_source_rgb(cr, 0x2b / 255.0, 0x2e / 255.0, 0x36 / 255.0);
      // The same lines as in ours(), 44 apart from 620, with 2 added each way: the fourth starts
      // at 620 + 132 + 2 = 754.
      cairo_move_to(cr, 24 + 2, 620 + static_cast<double>(i) * 44 + 2);
      pango_cairo_show_layout(cr, layouts[i]);
    }
    cairo_destroy(cr);
    b.present();
  });
  for (PangoLayout* l : layouts) g_object_unref(l);
  // Gems and spinners share entries, so going through the map frees each surface once.
  for (auto& [key, look] : looks) cairo_surface_destroy(look.surface);
  cairo_surface_destroy(pic);
}

struct Case {
  // Becomes the second half of names such as "ours/mix", by which results are looked up and
  // --frames picks a case.
  const char* name;
  int count;
  bool mix;
};
constexpr Case kCases[] = {{"50", 50, false}, {"200", 200, false}, {"800", 800, false}, {"mix", 200, true}};

}  // namespace

int main(int argc, char** argv) {
  // --frames N [WAY/CASE]: no benchmark, N frames of each way and case (or of the one named), for
  // counting instructions under callgrind.
  if (argc >= 3 && std::string(argv[1]) == "--frames") {
    // Text that is not a number gives 0: the scenes are built but no frame is run.
    const int n = std::atoi(argv[2]);
    const std::string only = argc >= 4 ? argv[3] : "";
    for (const Case& c : kCases) {
      // With no name given everything runs; a name that matches nothing runs nothing, and the exit
      // code is still 0.
      auto wanted = [&](const char* way) { return only.empty() || only == std::string(way) + "/" + c.name; };
      if (wanted("vector")) direct(Frames{nullptr, n}, c.count, c.mix, false);
      if (wanted("sprites")) direct(Frames{nullptr, n}, c.count, c.mix, true);
      if (wanted("ours")) ours(Frames{nullptr, n}, c.count, c.mix);
    }
    return 0;
  }
  for (const Case& c : kCases) {
    // The names built here must match those looked up after the run.
    benchmark::RegisterBenchmark((std::string("vector/") + c.name).c_str(),
                                 [c](benchmark::State& st) { direct(Frames{&st}, c.count, c.mix, false); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("sprites/") + c.name).c_str(),
                                 [c](benchmark::State& st) { direct(Frames{&st}, c.count, c.mix, true); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("ours/") + c.name).c_str(),
                                 [c](benchmark::State& st) { ours(Frames{&st}, c.count, c.mix); })
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const Case& c : kCases) {
    const std::string v = std::string("vector/") + c.name, d = std::string("sprites/") + c.name,
                      o = std::string("ours/") + c.name;
    // A filter on the command line can leave some ways out; a case is reported only if all three
    // were measured.
    if (!reporter.time.count(v) || !reporter.time.count(d) || !reporter.time.count(o)) continue;
    // Dividing by 1000 turns the microseconds set at registration into milliseconds. "direct" in
    // this line is the sprite way, so a ratio of 2 means ours takes twice as long as sprites.
    std::printf("%-4s frame %.3f ms, direct %.3f ms (vector %.3f ms), ratio %.2f (to vector %.2f)\n", c.name,
                reporter.time[o] / 1000, reporter.time[d] / 1000, reporter.time[v] / 1000, reporter.time[o] / reporter.time[d],
                reporter.time[o] / reporter.time[v]);
  }
  return 0;
}
