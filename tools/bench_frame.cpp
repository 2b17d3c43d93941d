// The cost of one headless frame of a busy scene, next to a bare baseline in the same run:
// clearing and presenting one full 640 x 1120 frame buffer. Prints both and their ratio.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/app/runtime.h"
#include "platform/display/bitmap.h"
#include "platform/display/movie_clip.h"
#include "platform/library/library.h"

namespace {

struct Buffers {
  cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 1120);
  std::vector<unsigned char> screen = std::vector<unsigned char>(640 * 1120 * 4);
  ~Buffers() { cairo_surface_destroy(frame); }
  void present() {
    cairo_surface_flush(frame);
    std::memcpy(screen.data(), cairo_image_surface_get_data(frame), screen.size());
    benchmark::DoNotOptimize(screen.data());
  }
};

const char* kScene = R"({"symbols": {
  "Tile": {"kind": "shape", "items": [{"rect": [-20, -20, 40, 40], "r": 6, "fill": "#8b5e3c", "stroke": "#2b2e36", "width": 2}]},
  "Gem": {"kind": "shape", "items": [{"poly": [0, -18, 16, 0, 0, 18, -16, 0], "fill": "#005752", "stroke": "#2b2e36", "width": 2}]},
  "Pic": {"kind": "bitmap", "width": 48, "height": 48, "items": [{"circle": [24, 24, 20], "fill": "#eb6100", "stroke": "#2b2e36", "width": 2}]},
  "Spinner": {"kind": "clip", "frames": 12, "layers": [{"keys": [
     {"frame": 1, "tween": true, "place": [{"symbol": "Gem", "name": "g", "rotation": 0}]},
     {"frame": 12, "place": [{"symbol": "Gem", "name": "g", "rotation": 330}]}]}]}
}})";

void buildScene(rt::Runtime& r) {
  r.library().loadText(kScene, "bench.json");
  auto bg = std::make_shared<rt::Shape>();
  bg->graphics.beginFill(0xf2ebde);
  bg->graphics.drawRect(0, 0, 640, 1120);
  r.stage().addChild(bg);
  int n = 0;
  for (int row = 0; row < 20; ++row) {
    for (int col = 0; col < 10; ++col, ++n) {
      const double x = 40 + col * 62, y = 40 + row * 54;
      std::shared_ptr<rt::DisplayObject> o;
      if (n % 4 == 0) o = r.library().create("Tile");
      else if (n % 4 == 1) o = std::make_shared<rt::Bitmap>(r.library().bitmapData("Pic"));
      else if (n % 4 == 2) o = r.library().createClip("Spinner");
      else o = r.library().create("Gem");
      o->x = x;
      o->y = y;
      o->alpha = (n % 7 == 0) ? 0.6 : 1;
      r.stage().addChild(o);
    }
  }
}

void BM_Baseline(benchmark::State& state) {
  Buffers b;
  for (auto _ : state) {
    cairo_t* cr = cairo_create(b.frame);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    b.present();
  }
}

void BM_SceneFrame(benchmark::State& state) {
  rt::RuntimeOptions o;
  o.headless = true;
  rt::Runtime r(o);
  buildScene(r);
  Buffers b;
  for (auto _ : state) {
    r.runTurn();
    cairo_t* cr = cairo_create(b.frame);
    r.render(cr, rt::Matrix{}, 1);
    cairo_destroy(cr);
    b.present();
  }
  state.counters["objects"] = static_cast<double>(r.stage().numChildren());
}

class Collect : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> ns;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (auto& run : runs) ns[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

BENCHMARK(BM_Baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Collect reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (reporter.ns.count("BM_Baseline") && reporter.ns.count("BM_SceneFrame")) {
    const double base = reporter.ns["BM_Baseline"], frame = reporter.ns["BM_SceneFrame"];
    std::printf("frame %.3f ms, baseline %.3f ms, ratio %.2f\n", frame / 1000, base / 1000, frame / base);
  }
  return 0;
}
