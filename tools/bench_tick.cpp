// The cost of one headless tick per object on a tree of 1,000 objects (50 sprites of 19 children:
// spinning clips and shapes, each sprite with an enter-frame listener), next to the direct way in the
// same run: a plain recursive walk that advances each object and calls each listener. Also prints the
// heap allocations a tick makes once the scene is steady.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>

#include "platform/app/runtime.h"
#include "tools/bench_report.h"
#include "platform/display/movie_clip.h"
#include "platform/library/library.h"

namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// The replaced new takes its memory from malloc, so free is the matching release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

constexpr int kObjects = 1000;

const char* kSymbols = R"({"symbols": {
  "Gem": {"kind": "shape", "items": [{"poly": [0, -18, 16, 0, 0, 18, -16, 0], "fill": "#005752"}]},
  "Spinner": {"kind": "clip", "frames": 12, "layers": [{"keys": [
     {"frame": 1, "tween": true, "place": [{"symbol": "Gem", "name": "g", "rotation": 0}]},
     {"frame": 12, "place": [{"symbol": "Gem", "name": "g", "rotation": 330}]}]}]}
}})";

struct Scene {
  rt::Runtime runtime;
  long listened = 0;
  Scene() : runtime(options()) {
    runtime.library().loadText(kSymbols, "bench.json");
    int n = 0;
    while (n < kObjects) {
      auto group = std::make_shared<rt::Sprite>();
      runtime.stage().addChild(group);
      group->addEventListener(rt::EventType::ENTER_FRAME, [this](rt::Event&) { ++listened; });
      ++n;
      for (int i = 0; i < 19 && n < kObjects; ++i, ++n) {
        if (i % 2 == 0) group->addChild(runtime.library().createClip("Spinner"));
        else group->addChild(runtime.library().create("Gem"));
      }
    }
  }
  static rt::RuntimeOptions options() {
    rt::RuntimeOptions o;
    o.headless = true;
    return o;
  }
};

// Objects in the tree, the stage and the clips' own children included.
int countTree(rt::DisplayObject& o) {
  int n = 1;
  if (o.isContainer())
    for (auto& c : static_cast<rt::DisplayObjectContainer&>(o).children()) n += countTree(*c);
  return n;
}

void walk(rt::DisplayObject& o) {
  o.advanceFrame();
  o.runPendingFrameScripts();
  if (o.isContainer())
    for (auto& c : static_cast<rt::DisplayObjectContainer&>(o).children()) walk(*c);
}

void BM_Direct(benchmark::State& state) {
  Scene s;
  rt::Event e(rt::EventType::ENTER_FRAME);
  for (auto _ : state) {
    walk(s.runtime.stage());
    for (auto& c : s.runtime.stage().children()) c->dispatchEvent(e);
  }
  state.counters["objects"] = countTree(s.runtime.stage());
  benchmark::DoNotOptimize(s.listened);
}

long g_tickAllocations = 0;

void BM_Tick(benchmark::State& state) {
  Scene s;
  for (int i = 0; i < 30; ++i) s.runtime.runTurn();  // steady: timelines running, buffers grown
  const long before = g_allocations.load();
  for (auto _ : state) s.runtime.runTurn();
  g_tickAllocations = (g_allocations.load() - before) / static_cast<long>(state.iterations());
  state.counters["objects"] = countTree(s.runtime.stage());
  state.counters["allocs/tick"] = static_cast<double>(g_tickAllocations);
}

}  // namespace

BENCHMARK(BM_Direct)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tick)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (reporter.time.count("BM_Direct") && reporter.time.count("BM_Tick")) {
    const double d = reporter.time["BM_Direct"] * 1000, t = reporter.time["BM_Tick"] * 1000;  // ns
    std::printf("tick %.1f ns/object, direct %.1f ns/object, ratio %.2f, %ld allocations a tick\n", t / kObjects,
                d / kObjects, t / d, g_tickAllocations);
  }
  return 0;
}
