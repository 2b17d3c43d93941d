// The cost of the busiest real screen: the play scene of the doll stage with its box dialog open over
// the shop and the conversation window typing, a frame being a tick, a render into a 640 x 1120
// surface and a present (a copy to a screen buffer). Next to it, the same frames drawn the direct way
// from a flattened copy of the display list: the tree is walked once a frame while recording (before
// timing), each visible object's device matrix, opacity and what it draws kept; each frame then
// replays that list with plain cairo and Pango, vector drawings rasterised once per look and painted
// as sprites (as bench_frame's "sprites" way), bitmaps painted through their matrix, texts shown from
// kept layouts (set again when the typed text grows).
//
//   bench_play                       both ways, Google Benchmark, and the ratio
//   bench_play --frames N ours|direct   N frames of one way, for callgrind --toggle-collect='*oneFrame*'
//   bench_play --png DIR             writes DIR/play_ours.png and DIR/play_direct.png of one frame
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "frame/GameDriver.h"
#include "platform/app/driver.h"
#include "platform/app/runtime.h"
#include "platform/display/bitmap.h"
#include "platform/display/movie_clip.h"
#include "platform/display/stage.h"
#include "platform/text/fonts.h"
#include "platform/text/text_field.h"
#include "screens/ConversationWindow.h"
#include "tools/bench_frames.h"
#include "tools/bench_report.h"

namespace {

using bench::Frames;
using Buffers = bench::FrameBuffers;

constexpr int kW = Buffers::kW, kH = Buffers::kH;
// Frames recorded for the direct way, replayed in turn: four seconds of play.
constexpr int kRecorded = 96;
const char* kSpeaker = "ヒナ";
const char* kLine =
    "この人形たち、祖母が毎年ひな祭りに飾っていたものなんです。箱の蓋の絵をそろえると開くと聞きました。";

// The game, brought headless to the doll stage's box dialog by the stage's own driver script: its lines
// up to the tap that opens the box's close view of 24 cards (the busiest view of the dialog).
class Game {
 public:
  Game() {
    dataDir_ = std::filesystem::temp_directory_path() / ("bench_play_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dataDir_);
    rt::RuntimeOptions ro;
    ro.headless = true;
    ro.assetDir = MIRTE_DEFAULT_ASSET_DIR;
    ro.dataDir = dataDir_.string();
    runtime_ = std::make_unique<rt::Runtime>(ro);
    driver_ = std::make_unique<rt::Driver>(*runtime_);
    rt::AppOptions options;
    options.headless = true;
    options.server = "http://127.0.0.1:9/";  // nothing listens: no request leaves the machine
    const std::string fault = attachGame(*runtime_, *driver_, options);
    if (!fault.empty()) die("the game could not start: " + fault);
    std::ifstream in(std::string(MIRTE_SOURCE_DIR) + "/tests/e2e/boxes/doll.script");
    if (!in) die("no doll script");
    std::string line;
    bool opened = false;
    while (!opened && std::getline(in, line)) {
      if (line.rfind("expect", 0) == 0) continue;
      if (!driver_->runLine(line)) die(driver_->error());
      opened = line.find("mc_kakudai1HitArea") != std::string::npos;
    }
    if (!opened || !driver_->runLine("wait 12") ||
        !driver_->runLine("expect-prop GameScene/pop_hako/mc_dialog/mc_hako/mc_kakudai1 visible true"))
      die("the box's close view did not open: " + driver_->error());
    window_ = std::dynamic_pointer_cast<ConversationWindow>(driver_->find("GameScene/mc_window"));
    if (!window_) die("no conversation window");
  }
  ~Game() {
    window_.reset();
    runtime_->post({rt::InputEvent::Quit});
    while (!runtime_->quitRequested() && runtime_->inputPending()) runtime_->runTurn(false);
    driver_.reset();
    runtime_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }
  // One tick: the window types on (a finished line starts again), then the runtime's turn.
  void tick() {
    if (!window_->isWriteStart()) {
      window_->resetWriteConfig();
      window_->writeSet(kSpeaker, kLine);
      window_->writeStart();
    }
    window_->play_loop();
    runtime_->runTurn();
  }
  rt::Runtime& runtime() { return *runtime_; }

 private:
  [[noreturn]] static void die(const std::string& why) {
    std::fprintf(stderr, "bench_play: %s\n", why.c_str());
    std::exit(1);
  }
  std::filesystem::path dataDir_;
  std::unique_ptr<rt::Runtime> runtime_;
  std::unique_ptr<rt::Driver> driver_;
  std::shared_ptr<ConversationWindow> window_;
};

Game& game() {
  static Game g;
  return g;
}

void oursFrames(Frames frames) {
  Game& g = game();
  Buffers b;
  frames.run([&] {
    g.tick();
    cairo_t* cr = cairo_create(b.frame);
    g.runtime().render(cr, rt::Matrix{}, 1);
    cairo_destroy(cr);
    b.present();
  });
}

// ---- the flattened display list ----------------------------------------------------------------

// A vector drawing rasterised once: pixel (0, 0) lies on device pixel (ix + x0, iy + y0) of a draw
// whose device origin is (ix + fraction).
struct Look {
  cairo_surface_t* surface = nullptr;
  int x0 = 0, y0 = 0;
};

// A text field's kept layout, set again when its text changes.
struct TextSlot {
  PangoLayout* layout = nullptr;
  std::string text;
};

struct Op {
  enum Kind { Raster, Picture, Text } kind;
  double alpha = 1;
  // Raster: the look and where its pixel (0, 0) goes.
  const Look* look = nullptr;
  int x = 0, y = 0;
  // Picture and Text: the device matrix.
  cairo_matrix_t m{};
  cairo_surface_t* picture = nullptr;
  cairo_filter_t filter = CAIRO_FILTER_GOOD;
  // Text: the slot, the text, its colour, the field's box.
  size_t slot = 0;
  std::string text;
  double r = 0, g = 0, b = 0;
  double boxW = 0, boxH = 0;
};

class Flattened {
 public:
  ~Flattened() {
    for (auto& [key, look] : looks_) cairo_surface_destroy(look.surface);
    for (cairo_surface_t* s : tinted_) cairo_surface_destroy(s);
    for (TextSlot& s : slots_) g_object_unref(s.layout);
  }

  // Records the tree as it draws now, as one more frame.
  void record(rt::Stage& stage) {
    frames_.emplace_back();
    walk(stage, rt::Matrix{}, rt::ColorTransform{}, 1, frames_.back());
    stageColour_ = stage.color;
  }

  size_t objects(size_t frame) const { return frames_[frame].size(); }
  size_t frameCount() const { return frames_.size(); }
  size_t skippedMasks() const { return skippedMasks_; }

  void draw(size_t frame, cairo_t* cr) {
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgb(cr, ((stageColour_ >> 16) & 0xff) / 255.0, ((stageColour_ >> 8) & 0xff) / 255.0,
                         (stageColour_ & 0xff) / 255.0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    for (const Op& op : frames_[frame]) {
      switch (op.kind) {
        case Op::Raster:
          cairo_set_source_surface(cr, op.look->surface, op.x, op.y);
          paint(cr, op.alpha);
          break;
        case Op::Picture:
          cairo_set_matrix(cr, &op.m);
          cairo_set_source_surface(cr, op.picture, 0, 0);
          cairo_pattern_set_filter(cairo_get_source(cr), op.filter);
          paint(cr, op.alpha);
          cairo_identity_matrix(cr);
          break;
        case Op::Text: {
          TextSlot& slot = slots_[op.slot];
          if (slot.text != op.text) {
            slot.text = op.text;
            pango_layout_set_text(slot.layout, slot.text.data(), static_cast<int>(slot.text.size()));
          }
          cairo_save(cr);
          cairo_set_matrix(cr, &op.m);
          cairo_rectangle(cr, 0, 0, op.boxW, op.boxH);
          cairo_clip(cr);
          cairo_set_source_rgba(cr, op.r, op.g, op.b, op.alpha);
          cairo_move_to(cr, 2, 2);
          pango_cairo_show_layout(cr, slot.layout);
          cairo_restore(cr);
          break;
        }
      }
    }
  }

 private:
  static void paint(cairo_t* cr, double alpha) {
    if (alpha < 1)
      cairo_paint_with_alpha(cr, alpha);
    else
      cairo_paint(cr);
  }

  // The walk follows the renderer's rules: hidden objects, masks and objects scaled to nothing are
  // left out, opacity and colour multiply down the tree.
  void walk(rt::DisplayObject& o, const rt::Matrix& device, const rt::ColorTransform& parentColour,
            double parentAlpha, std::vector<Op>& out) {
    const rt::ColorTransform colour = parentColour.concat(o.colorTransform);
    const double alpha = parentAlpha * o.alpha;
    if (alpha <= 0 && colour.alphaOffset <= 0) return;
    if (o.mask()) ++skippedMasks_;
    content(o, device, colour, alpha, out);
    if (!o.isContainer()) return;
    for (const auto& c : static_cast<rt::DisplayObjectContainer&>(o).children()) {
      if (!c->visible || c->isMaskOfSomething() || !c->matrix().invertible()) continue;
      walk(*c, device * c->matrix(), colour, alpha, out);
    }
  }

  void content(rt::DisplayObject& o, const rt::Matrix& device, const rt::ColorTransform& colour, double alpha,
               std::vector<Op>& out) {
    const rt::Graphics* graphics = nullptr;
    if (auto* shape = dynamic_cast<rt::Shape*>(&o)) graphics = &shape->graphics;
    if (auto* sprite = dynamic_cast<rt::Sprite*>(&o)) graphics = &sprite->graphics;
    if (graphics && !graphics->empty()) {
      const double ix = std::floor(device.tx), iy = std::floor(device.ty);
      Op op{Op::Raster};
      op.alpha = alpha;
      op.look = &look(*graphics, device, device.tx - ix, device.ty - iy, colour);
      op.x = static_cast<int>(ix) + op.look->x0;
      op.y = static_cast<int>(iy) + op.look->y0;
      out.push_back(op);
    } else if (auto* bitmap = dynamic_cast<rt::Bitmap*>(&o); bitmap && bitmap->bitmapData) {
      Op op{Op::Picture};
      op.m = {device.a, device.b, device.c, device.d, device.tx, device.ty};
      op.filter = bitmap->smoothing ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST;
      op.alpha = alpha;
      rt::ColorTransform tint = colour;
      tint.alphaMultiplier = 1;
      if (tint.isIdentity()) {
        op.picture = bitmap->bitmapData->surface();
        op.alpha *= colour.alphaMultiplier;
      } else {
        op.picture = tintedCopy(*bitmap, colour);
      }
      out.push_back(op);
    } else if (auto* field = dynamic_cast<rt::TextField*>(&o)) {
      std::string text = field->text();
      if (text.empty()) return;
      Op op{Op::Text};
      op.m = {device.a, device.b, device.c, device.d, device.tx, device.ty};
      op.slot = slot(*field);
      op.text = std::move(text);
      const uint32_t c = field->defaultTextFormat.color;
      op.r = colour.red((c >> 16) & 0xff) / 255.0;
      op.g = colour.green((c >> 8) & 0xff) / 255.0;
      op.b = colour.blue(c & 0xff) / 255.0;
      op.alpha = colour.alpha(255) / 255.0 * alpha;
      op.boxW = field->fieldWidth();
      op.boxH = field->fieldHeight();
      out.push_back(op);
    }
  }

  const Look& look(const rt::Graphics& g, const rt::Matrix& device, double fx, double fy,
                   const rt::ColorTransform& colour) {
    const std::array<double, 15> key{static_cast<double>(g.stamp()), device.a, device.b, device.c, device.d, fx, fy,
                                     colour.redMultiplier, colour.greenMultiplier, colour.blueMultiplier,
                                     colour.alphaMultiplier, colour.redOffset, colour.greenOffset,
                                     colour.blueOffset, colour.alphaOffset};
    auto [it, fresh] = looks_.try_emplace(key);
    if (!fresh) return it->second;
    // The drawing's device box at the origin, with room for joins and caps beyond the path.
    const rt::Rect lb = rt::Matrix{device.a, device.b, device.c, device.d, fx, fy}.applyToRect(g.bounds());
    Look& l = it->second;
    l.x0 = static_cast<int>(std::floor(lb.x)) - 4;
    l.y0 = static_cast<int>(std::floor(lb.y)) - 4;
    const int w = static_cast<int>(std::ceil(lb.right())) + 4 - l.x0, h = static_cast<int>(std::ceil(lb.bottom())) + 4 - l.y0;
    l.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, w), std::max(1, h));
    cairo_t* cr = cairo_create(l.surface);
    cairo_matrix_t m{device.a, device.b, device.c, device.d, fx - l.x0, fy - l.y0};
    cairo_set_matrix(cr, &m);
    rt::RenderContext ctx;
    ctx.cr = cr;
    ctx.colour = colour;
    ctx.colour.alphaMultiplier = 1;
    ctx.colour.alphaOffset = 0;
    g.drawDirect(ctx);
    cairo_destroy(cr);
    return l;
  }

  cairo_surface_t* tintedCopy(rt::Bitmap& bitmap, const rt::ColorTransform& colour) {
    const int w = bitmap.bitmapData->width(), h = bitmap.bitmapData->height();
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    rt::RenderContext ctx;
    ctx.cr = cr;
    ctx.colour = colour;
    bitmap.drawContent(ctx);
    cairo_destroy(cr);
    tinted_.push_back(s);
    return s;
  }

  size_t slot(const rt::TextField& field) {
    auto [it, fresh] = slotOf_.try_emplace(&field, slots_.size());
    if (!fresh) return it->second;
    PangoLayout* layout = pango_layout_new(rt::fonts::context());
    PangoFontDescription* fd = rt::fonts::description(field.defaultTextFormat.size, field.defaultTextFormat.bold);
    pango_layout_set_font_description(layout, fd);
    pango_font_description_free(fd);
    if (field.wordWrap || field.defaultTextFormat.align != rt::TextAlign::Left) {
      pango_layout_set_width(layout, static_cast<int>((field.fieldWidth() - 4) * PANGO_SCALE));
      pango_layout_set_wrap(layout, PANGO_WRAP_CHAR);
    }
    pango_layout_set_alignment(layout, field.defaultTextFormat.align == rt::TextAlign::Center  ? PANGO_ALIGN_CENTER
                                       : field.defaultTextFormat.align == rt::TextAlign::Right ? PANGO_ALIGN_RIGHT
                                                                                                : PANGO_ALIGN_LEFT);
    pango_layout_set_spacing(layout, static_cast<int>(field.defaultTextFormat.leading * PANGO_SCALE));
    slots_.push_back({layout, {}});
    return it->second;
  }

  std::vector<std::vector<Op>> frames_;
  std::map<std::array<double, 15>, Look> looks_;
  std::vector<cairo_surface_t*> tinted_;
  std::vector<TextSlot> slots_;
  std::unordered_map<const rt::TextField*, size_t> slotOf_;
  uint32_t stageColour_ = 0;
  size_t skippedMasks_ = 0;
};

Flattened& flattened() {
  static Flattened* f = [] {
    auto* out = new Flattened;
    Game& g = game();
    for (int i = 0; i < kRecorded; ++i) {
      g.tick();
      out->record(g.runtime().stage());
    }
    return out;
  }();
  return *f;
}

void directFrames(Frames frames) {
  Flattened& f = flattened();
  Buffers b;
  size_t frame = 0;
  frames.run([&] {
    cairo_t* cr = cairo_create(b.frame);
    f.draw(frame, cr);
    frame = (frame + 1) % f.frameCount();
    cairo_destroy(cr);
    b.present();
  });
}

// One frame both ways: the last recorded frame drawn directly and by the runtime as it stands.
bool writePngs(const std::string& dir) {
  Flattened& f = flattened();
  const size_t last = f.frameCount() - 1;
  Buffers ours, direct;
  cairo_t* cr = cairo_create(ours.frame);
  game().runtime().render(cr, rt::Matrix{}, 1);
  cairo_destroy(cr);
  cr = cairo_create(direct.frame);
  f.draw(last, cr);
  cairo_destroy(cr);
  ours.present();
  direct.present();
  size_t differ = 0;
  for (size_t i = 0; i < ours.screen.size(); i += 4)
    differ += std::memcmp(&ours.screen[i], &direct.screen[i], 4) != 0;
  std::printf("%zu objects drawn, %zu of %d pixels differ between the two renders\n", f.objects(last), differ, kW * kH);
  if (f.skippedMasks()) std::printf("note: %zu masked objects drawn unmasked by the direct way\n", f.skippedMasks());
  return cairo_surface_write_to_png(ours.frame, (dir + "/play_ours.png").c_str()) == CAIRO_STATUS_SUCCESS &&
         cairo_surface_write_to_png(direct.frame, (dir + "/play_direct.png").c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "--png") return writePngs(argv[2]) ? 0 : 1;
  if (argc >= 4 && std::string(argv[1]) == "--frames") {
    const int n = std::atoi(argv[2]);
    const std::string way = argv[3];
    if (way == "direct") {
      flattened();
      directFrames(Frames{nullptr, n});
    } else {
      oursFrames(Frames{nullptr, n});
    }
    return 0;
  }
  flattened();  // set up before either way is timed
  benchmark::RegisterBenchmark("direct/play", [](benchmark::State& st) { directFrames(Frames{&st}); })
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("ours/play", [](benchmark::State& st) { oursFrames(Frames{&st}); })
      ->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (reporter.time.count("ours/play") && reporter.time.count("direct/play"))
    std::printf("play frame %.3f ms, direct %.3f ms, ratio %.2f (CPU %.3f ms against %.3f ms, ratio %.2f)\n",
                reporter.time["ours/play"] / 1000, reporter.time["direct/play"] / 1000,
                reporter.time["ours/play"] / reporter.time["direct/play"], reporter.cpu["ours/play"] / 1000,
                reporter.cpu["direct/play"] / 1000, reporter.cpu["ours/play"] / reporter.cpu["direct/play"]);
  return 0;
}
