// The asset library's JSON loader and validator, then what a built symbol does: every clip that
// loaded is placed on a headless stage and stepped a few frames, shapes, text fields and bitmaps
// are made, sounds synthesised, and the stage is drawn small.
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/app/runtime.h"
#include "platform/display/movie_clip.h"
#include "platform/display/stage.h"
#include "platform/library/library.h"

namespace {

constexpr size_t kPerKind = 6;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::quietLog();
  fuzzsupport::warmFonts();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  rt::Runtime runtime(fuzzsupport::headlessOptions());
  rt::Library& lib = runtime.library();
  const std::string dir = fuzzsupport::scratchDir().string();
  if (!lib.loadText(std::string(fuzzsupport::asText(data, size)), dir + "/fuzz.json", dir)) return 0;
  (void)lib.frameRate();

  size_t n = 0;
  for (const auto& name : lib.names(rt::SymbolKind::Clip)) {
    if (n++ == kPerKind) break;
    if (auto clip = lib.createClip(name)) runtime.stage().addChild(clip);
  }
  for (auto kind : {rt::SymbolKind::Shape, rt::SymbolKind::Text, rt::SymbolKind::Bitmap}) {
    n = 0;
    for (const auto& name : lib.names(kind)) {
      if (n++ == kPerKind) break;
      if (auto obj = lib.create(name)) runtime.stage().addChild(obj);
    }
  }
  n = 0;
  for (const auto& name : lib.names(rt::SymbolKind::Sound)) {
    if (n++ == kPerKind) break;
    (void)lib.sound(name);
  }
  runtime.runFrames(3);

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 112);
  cairo_t* cr = cairo_create(surface);
  rt::Matrix m;
  m.a = m.d = 0.1;
  runtime.render(cr, m, 0.1);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return 0;
}
