#pragma once

#include <cstddef>

namespace rt {

class Graphics;
struct RenderContext;

// Vector drawings kept as device-space rasters, keyed by the drawing's stamp, the linear part of the
// device matrix, the sub-pixel offset (in sixteenths) and the colour transform. Every eligible draw goes
// through a raster, fresh or kept, so the output never depends on what the cache holds. Opaque draws only
// (opacity is per fill, which a raster cannot reproduce); the least recently used rasters go first.
bool drawCached(const Graphics& g, RenderContext& ctx);
void clearRasterCache();
size_t rasterCacheBytes();

}  // namespace rt
