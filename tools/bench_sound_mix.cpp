// Mixing cost: N channels through the stream mixer, one device buffer (1024 frames) per iteration.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/core/clock.h"
#include "platform/sound/stream_mixer.h"
#include "platform/sound/synth.h"

namespace {

// Time stands still at 0, so nothing the mixer reads from this clock varies between iterations or
// runs.
class StillClock : public rt::Clock {
 public:
  double nowMs() const override { return 0; }
  int64_t wallMs() const override { return 0; }
};

void BM_MixChannels(benchmark::State& state) {
  StillClock clock;
  rt::StreamMixer mixer(clock);
  auto tone = rt::synthesize(nlohmann::json::parse(
      R"({"layers": [{"wave": "triangle", "freq": 440, "ms": 2000, "gain": 0.2}]})"));
  // Every channel starts from the one tone synthesized above, before timing begins.
  for (int i = 0; i < state.range(0); ++i) mixer.play(tone.sound, 0, 0.8, 1 << 20);
  // Two floats per frame, 2048 in all, allocated once so that the loop times no allocation.
  std::vector<float> out(1024 * 2);
  for (auto _ : state) {
    mixer.render(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
  // An item is one frame of one channel: 8 channels count 1024 * 8 = 8192 per iteration, which
  // keeps rates comparable across channel counts.
  state.SetItemsProcessed(state.iterations() * 1024 * state.range(0));
}
BENCHMARK(BM_MixChannels)->Arg(1)->Arg(8)->Arg(32)->Arg(64);

void BM_SynthesizeChime(benchmark::State& state) {
  // Parsed once here, so the loop times synthesis without the JSON parsing.
  const auto desc = nlohmann::json::parse(R"({"layers": [{"freq": 880, "ms": 1200,
      "partials": [[1, 0.5, 900], [2.76, 0.25, 400], [5.4, 0.12, 200]], "env": {"a": 1, "tau": 500}}]})");
  for (auto _ : state) benchmark::DoNotOptimize(rt::synthesize(desc));
}
BENCHMARK(BM_SynthesizeChime);

}  // namespace

BENCHMARK_MAIN();
