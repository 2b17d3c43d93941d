#pragma once

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstring>
#include <vector>

namespace bench {

// The frame's 640 x 1120 surface and the screen buffer it is presented to (a copy), as a window would.
struct FrameBuffers {
  static constexpr int kW = 640, kH = 1120;
  cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
  std::vector<unsigned char> screen = std::vector<unsigned char>(size_t{kW} * kH * 4);
  FrameBuffers() = default;
  FrameBuffers(const FrameBuffers&) = delete;
  FrameBuffers& operator=(const FrameBuffers&) = delete;
  ~FrameBuffers() { cairo_surface_destroy(frame); }
  void present() {
    cairo_surface_flush(frame);
    std::memcpy(screen.data(), cairo_image_surface_get_data(frame), screen.size());
    benchmark::DoNotOptimize(screen.data());
  }
};

// Runs one frame; out of line so that `valgrind --tool=callgrind --toggle-collect='*oneFrame*'` counts
// the frames alone.
template <class F>
[[gnu::noinline]] void oneFrame(const F& frame) {
  frame();
}

// A loop over frames: the benchmark's, or a fixed count.
struct Frames {
  benchmark::State* state = nullptr;
  int count = 0;
  template <class F>
  void run(const F& frame) {
    if (state)
      for (auto _ : *state) oneFrame(frame);
    else
      for (int i = 0; i < count; ++i) oneFrame(frame);
  }
};

}  // namespace bench
