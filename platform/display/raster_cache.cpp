#include "platform/display/raster_cache.h"

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <list>
#include <unordered_map>

#include "platform/display/display_object.h"
#include "platform/display/graphics.h"

namespace rt {

namespace {

constexpr size_t kBudgetBytes = 160u << 20;
constexpr double kMaxArea = 640.0 * 1120.0 * 2.5;

struct Key {
  uint64_t stamp;
  double xx, yx, xy, yy;
  int fx, fy;
  ColorTransform ct;
  bool operator==(const Key& o) const {
    return stamp == o.stamp && xx == o.xx && yx == o.yx && xy == o.xy && yy == o.yy && fx == o.fx && fy == o.fy && ct == o.ct;
  }
};

struct KeyHash {
  size_t operator()(const Key& k) const {
    size_t h = std::hash<uint64_t>()(k.stamp);
    auto mix = [&](double v) { h ^= std::hash<double>()(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(k.xx);
    mix(k.yx);
    mix(k.xy);
    mix(k.yy);
    mix(k.fx * 17 + k.fy);
    mix(k.ct.redMultiplier + k.ct.greenMultiplier * 3 + k.ct.blueMultiplier * 7 + k.ct.redOffset * 11 +
        k.ct.greenOffset * 13 + k.ct.blueOffset * 17);
    return h;
  }
};

struct Entry {
  cairo_surface_t* surface = nullptr;
  int ox = 0, oy = 0;
  size_t bytes = 0;
  bool opaque = false;  // every pixel fully covered: painted as a copy
  std::list<Key>::iterator lru;
};

bool fullyOpaque(cairo_surface_t* s) {
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* d = cairo_image_surface_get_data(s);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(d + y * stride);
    for (int x = 0; x < w; ++x)
      if ((row[x] >> 24) != 0xff) return false;
  }
  return true;
}

struct Cache {
  std::unordered_map<Key, Entry, KeyHash> map;
  std::list<Key> lru;  // most recent first
  size_t bytes = 0;
  ~Cache() { clear(); }
  void clear() {
    for (auto& [k, e] : map) cairo_surface_destroy(e.surface);
    map.clear();
    lru.clear();
    bytes = 0;
  }
  void evict() {
    while (bytes > kBudgetBytes && !lru.empty()) {
      auto it = map.find(lru.back());
      bytes -= it->second.bytes;
      cairo_surface_destroy(it->second.surface);
      map.erase(it);
      lru.pop_back();
    }
  }
};

Cache& cache() {
  static Cache c;
  return c;
}

}  // namespace

void clearRasterCache() { cache().clear(); }
size_t rasterCacheBytes() { return cache().bytes; }

bool drawCached(const Graphics& g, RenderContext& ctx) {
  const ColorTransform& ct = ctx.colour;
  if (ctx.alpha != 1 || ct.alphaMultiplier != 1 || ct.alphaOffset != 0) return false;
  cairo_t* cr = ctx.cr;
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  const Rect b = g.bounds();
  if (b.width <= 0 && b.height <= 0) return false;
  // Device bounds of the drawing at the origin (linear part only).
  const Matrix lin{m.xx, m.yx, m.xy, m.yy, 0, 0};
  const Rect lb = lin.applyToRect(b);
  if (lb.width * lb.height > kMaxArea || !std::isfinite(lb.width) || !std::isfinite(lb.height)) return false;
  double ix = std::floor(m.x0), iy = std::floor(m.y0);
  int fx = static_cast<int>(std::lround((m.x0 - ix) * 16)), fy = static_cast<int>(std::lround((m.y0 - iy) * 16));
  if (fx == 16) fx = 0, ix += 1;
  if (fy == 16) fy = 0, iy += 1;
  Key key{g.stamp(), m.xx, m.yx, m.xy, m.yy, fx, fy, ct};
  Cache& c = cache();
  auto it = c.map.find(key);
  if (it == c.map.end()) {
    const double qx = fx / 16.0, qy = fy / 16.0;
    // Coverage never reaches beyond the geometry's extents (strokes included), so no margin is needed.
    const int x0 = static_cast<int>(std::floor(lb.x + qx)), y0 = static_cast<int>(std::floor(lb.y + qy));
    const int x1 = static_cast<int>(std::ceil(lb.right() + qx)), y1 = static_cast<int>(std::ceil(lb.bottom() + qy));
    const int w = std::max(1, x1 - x0), h = std::max(1, y1 - y0);
    cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* rc = cairo_create(surf);
    cairo_matrix_t rm{m.xx, m.yx, m.xy, m.yy, qx - x0, qy - y0};
    cairo_set_matrix(rc, &rm);
    RenderContext sub = ctx;
    sub.cr = rc;
    g.drawDirect(sub);
    cairo_destroy(rc);
    Entry e;
    e.surface = surf;
    e.opaque = fullyOpaque(surf);
    e.ox = x0;
    e.oy = y0;
    e.bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    c.lru.push_front(key);
    e.lru = c.lru.begin();
    c.bytes += e.bytes;
    it = c.map.emplace(key, e).first;
  } else {
    c.lru.splice(c.lru.begin(), c.lru, it->second.lru);
  }
  cairo_surface_t* surf = it->second.surface;
  const int ox = it->second.ox, oy = it->second.oy;
  const bool opaque = it->second.opaque;
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, surf, ix + ox, iy + oy);
  if (opaque) {
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_rectangle(cr, ix + ox, iy + oy, cairo_image_surface_get_width(surf), cairo_image_surface_get_height(surf));
    cairo_fill(cr);
  } else {
    cairo_paint(cr);
  }
  cairo_restore(cr);
  c.evict();
  return true;
}

}  // namespace rt
