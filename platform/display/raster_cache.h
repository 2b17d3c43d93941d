#pragma once

#include <cstddef>
#include <cstdint>

typedef struct _cairo cairo_t;

namespace rt {

class Graphics;
struct RenderContext;

// Vector drawings kept as device-space rasters, keyed by the drawing's stamp, the linear part of the
// device matrix, the sub-pixel offset (in sixteenths) and the colour transform. Every eligible draw goes
// through a raster, fresh or kept, so the output never depends on what the cache holds. Opaque draws only
// (opacity is per fill, which a raster cannot reproduce); the least recently used rasters go first.
bool drawCached(const Graphics& g, RenderContext& ctx);

// Coverage masks (A8, device space) of single fills and strokes of drawings under an opacity below
// one. cairo composites a translucent fill or stroke through its coverage as a mask, so painting the
// same solid source through a kept coverage sets the same pixels as the fill or stroke itself: what the
// cache holds never shows. The key: the drawing's stamp, the element, fill or line, the linear part of
// the device matrix, the exact sub-pixel offset and the device scale (lines that keep their width).
struct CoverageKey {
  uint64_t stamp;
  uint32_t element;
  bool line;
  double xx, yx, xy, yy;
  double fx, fy;  // the device origin's offset from the whole pixel (ix, iy) it is drawn at
  double deviceScale;
  bool operator==(const CoverageKey&) const = default;
};
// Builds the part's path on cr (whose matrix is set), with the fill rule or the line style it is drawn with.
using ShapeFn = void (*)(cairo_t* cr, const void* arg);
// Paints cr's source through the kept coverage of key, drawn at whole pixel (ix, iy). A coverage is kept
// the second time its key is seen (a drawing that moves each frame keeps nothing); false when there is
// none to paint through or the part crosses the target's clip, and the caller fills or strokes directly.
bool paintCoverage(const CoverageKey& key, cairo_t* cr, double ix, double iy, ShapeFn shape, const void* arg);
void clearRasterCache();
size_t rasterCacheBytes();

}  // namespace rt
