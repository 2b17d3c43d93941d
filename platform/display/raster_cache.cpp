/*
 * Draws vector graphics through kept rasters, held in two least-recently-used caches that each
 * have a byte budget. drawCached looks up a finished colour raster, renders it on a miss, and
 * copies it to the target at a whole pixel. paintCoverage does the same with alpha masks of single
 * parts, but leaves a part to the caller the first time its key turns up. Both evict after
 * painting, because eviction may destroy the very surface being painted.
 */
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
constexpr size_t kCoverageBudgetBytes = 32u << 20;
// In device pixels: 1,792,000, or about 7 MB at four bytes each, so the colour budget holds some
// 23 rasters of the largest size.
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

// The alpha terms of the colour transform are left out because drawCached lets through one value
// of each. Since fx and fy lie in 0 to 15, fx * 17 + fy differs for each pair.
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

// ox and oy place the surface's top left corner relative to the whole pixel the drawing's origin
// falls in; lru points at this entry's own node in the recency list.
template <class K>
struct Entry {
  cairo_surface_t* surface = nullptr;
  int ox = 0, oy = 0;
  size_t bytes = 0;
  bool opaque = false;  // every pixel fully covered: painted as a copy
  typename std::list<K>::iterator lru;
};

// Reads pixels as 32-bit words with alpha in the top byte, so the surface must be ARGB32. The
// flush makes cairo finish pending drawing before its memory is read.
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

// The least recently used entries go first once the bytes pass the budget.
template <class K, class H>
struct Lru {
  // entryCost: what an entry counts before it holds a surface (coverage keys seen once).
  Lru(size_t budget, size_t entryCost) : budget(budget), entryCost(entryCost) {}
  std::unordered_map<K, Entry<K>, H> map;
  std::list<K> lru;  // most recent first
  size_t bytes = 0;
  size_t budget, entryCost;
  ~Lru() { clear(); }
  void clear() {
    for (auto& [k, e] : map) cairo_surface_destroy(e.surface);
    map.clear();
    lru.clear();
    bytes = 0;
  }
  // Ends any use of a reference from touch: if one entry alone exceeds the budget, even the newest
  // goes. Entries without a surface pass null to cairo_surface_destroy, which ignores it.
  void evict() {
    while (bytes > budget && !lru.empty()) {
      auto it = map.find(lru.back());
      bytes -= it->second.bytes;
      cairo_surface_destroy(it->second.surface);
      map.erase(it);
      lru.pop_back();
    }
  }
  // The entry of key, made most recent; a fresh one (null surface) when there was none.
  Entry<K>& touch(const K& key, bool& fresh) {
    auto it = map.find(key);
    fresh = it == map.end();
    if (fresh) {
      lru.push_front(key);
      it = map.emplace(key, Entry<K>{}).first;
      it->second.lru = lru.begin();
      it->second.bytes = entryCost;
      // Charging keys without a surface bounds their number too: at 256 bytes each, 32 MB is spent
      // after 131,072 of them.
      bytes += entryCost;
    } else {
      lru.splice(lru.begin(), lru, it->second.lru);
    }
    return it->second;
  }
  void add(Entry<K>& e, cairo_surface_t* surface, size_t size) {
    e.surface = surface;
    e.bytes += size;
    bytes += size;
  }
};

using Cache = Lru<Key, KeyHash>;

// A one-pixel target used to measure paths; cairo's fill and stroke extents ignore the surface
// size. Its state lasts between calls, so the user has to clear path and matrix afterwards.
cairo_t* scratchContext() {
  static cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  static cairo_t* cr = cairo_create(surf);
  return cr;
}

Cache& cache() {
  static Cache c(kBudgetBytes, 0);
  return c;
}

struct CoverageKeyHash {
  size_t operator()(const CoverageKey& k) const {
    size_t h = std::hash<uint64_t>()(k.stamp) ^ (size_t{k.element} << 1 | size_t{k.line});
    for (double v : {k.xx, k.yx, k.xy, k.yy, k.fx, k.fy, k.deviceScale})
      h ^= std::hash<double>()(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
  }
};

Lru<CoverageKey, CoverageKeyHash>& coverage() {
  static Lru<CoverageKey, CoverageKeyHash> c(kCoverageBudgetBytes, 256);
  return c;
}

}  // namespace

void clearRasterCache() {
  cache().clear();
  coverage().clear();
}
size_t rasterCacheBytes() { return cache().bytes + coverage().bytes; }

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
  // The finiteness tests are needed as well, because a NaN area compares false with the limit.
  if (lb.width * lb.height > kMaxArea || !std::isfinite(lb.width) || !std::isfinite(lb.height)) return false;
  // Splits the origin into a whole pixel and sixteenths. An x0 of 10.3 gives ix 10 and fx 5; 10.98
  // rounds to 16 sixteenths and becomes ix 11, fx 0; -0.25 gives ix -1 and fx 12.
  double ix = std::floor(m.x0), iy = std::floor(m.y0);
  int fx = static_cast<int>(std::lround((m.x0 - ix) * 16)), fy = static_cast<int>(std::lround((m.y0 - iy) * 16));
  if (fx == 16) fx = 0, ix += 1;
  if (fy == 16) fy = 0, iy += 1;
  // The whole pixel stays out of the key, so a drawing shifted by whole pixels reuses its raster.
  Key key{g.stamp(), m.xx, m.yx, m.xy, m.yy, fx, fy, ct};
  Cache& c = cache();
  bool fresh = false;
  auto& e = c.touch(key, fresh);
  if (fresh) {
    const double qx = fx / 16.0, qy = fy / 16.0;
    // Coverage never reaches beyond the geometry's extents (strokes included), so no margin is needed.
    const int x0 = static_cast<int>(std::floor(lb.x + qx)), y0 = static_cast<int>(std::floor(lb.y + qy));
    // With lb from -2.5 to 7.5 and fx 5, the raster spans -3 to 8, so w is 11 and the origin lands
    // at 3.3125 inside it.
    const int x1 = static_cast<int>(std::ceil(lb.right() + qx)), y1 = static_cast<int>(std::ceil(lb.bottom() + qy));
    const int w = std::max(1, x1 - x0), h = std::max(1, y1 - y0);
    cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* rc = cairo_create(surf);
    // Uses the rounded offset, not the exact one, so that draws sharing a key share the same
    // pixels.
    cairo_matrix_t rm{m.xx, m.yx, m.xy, m.yy, qx - x0, qy - y0};
    cairo_set_matrix(rc, &rm);
    RenderContext sub = ctx;
    sub.cr = rc;
    g.drawDirect(sub);
    cairo_destroy(rc);
    c.add(e, surf, static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    e.opaque = fullyOpaque(surf);
    e.ox = x0;
    e.oy = y0;
  }
  cairo_surface_t* surf = e.surface;
  const int ox = e.ox, oy = e.oy;
  const bool opaque = e.opaque;
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, surf, ix + ox, iy + oy);
  if (opaque) {
    // A plain paint with this operator would also clear what lies around the raster within the
    // clip; the rectangle confines it.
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

namespace rt {

bool paintCoverage(const CoverageKey& key, cairo_t* cr, double ix, double iy, ShapeFn shape, const void* arg) {
  auto& c = coverage();
  bool fresh = false;
  auto& e = c.touch(key, fresh);
  if (fresh) {  // seen once: drawn directly, kept when seen again
    c.evict();
    return false;
  }
  if (!e.surface) {
    // The part's device extents at the sub-pixel offset, with a pixel to spare.
    cairo_t* sc = scratchContext();
    cairo_matrix_t m{key.xx, key.yx, key.xy, key.yy, key.fx, key.fy};
    cairo_set_matrix(sc, &m);
    shape(sc, arg);
    double x1, y1, x2, y2;
    if (key.line) {
      cairo_stroke_extents(sc, &x1, &y1, &x2, &y2);
      // cairo gives stroke extents in user space, so the box is mapped to device space here.
      const Rect r = Matrix{m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}.applyToRect({x1, y1, x2 - x1, y2 - y1});
      x1 = r.x, y1 = r.y, x2 = r.right(), y2 = r.bottom();
    } else {
      cairo_identity_matrix(sc);  // the path stays where it is: its extents in device space
      cairo_fill_extents(sc, &x1, &y1, &x2, &y2);
    }
    // Must come before the early return, or the next part measured would add to this path.
    cairo_new_path(sc);
    cairo_identity_matrix(sc);
    if (!(x2 > x1 && y2 > y1) || !std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2) ||
        (x2 - x1) * (y2 - y1) > kMaxArea)
      return false;
    // Extents from 2.3 to 9.6 give x0 1 and w 10, covering pixels 1 to 10.
    const int x0 = static_cast<int>(std::floor(x1)) - 1, y0 = static_cast<int>(std::floor(y1)) - 1;
    const int w = static_cast<int>(std::ceil(x2)) + 1 - x0, h = static_cast<int>(std::ceil(y2)) + 1 - y0;
    cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* mc = cairo_create(surf);
    cairo_matrix_t mm{key.xx, key.yx, key.xy, key.yy, key.fx - x0, key.fy - y0};
    cairo_set_matrix(mc, &mm);
    shape(mc, arg);
    cairo_set_source_rgba(mc, 0, 0, 0, 1);
    if (key.line)
      cairo_stroke(mc);
    else
      cairo_fill(mc);
    cairo_destroy(mc);
    cairo_surface_flush(surf);
    c.add(e, surf, static_cast<size_t>(cairo_image_surface_get_stride(surf)) * static_cast<size_t>(h));
    e.ox = x0;
    e.oy = y0;
  }
  cairo_save(cr);
  cairo_identity_matrix(cr);
  // A part that crosses the target's clip is clipped by cairo before it is rasterised, which may round
  // its edges otherwise (strokes do): drawn directly.
  double cx1, cy1, cx2, cy2;
  // Reported in user space, hence the identity matrix set first.
  cairo_clip_extents(cr, &cx1, &cy1, &cx2, &cy2);
  const double x = ix + e.ox, y = iy + e.oy;
  const bool inside = x >= cx1 && y >= cy1 && x + cairo_image_surface_get_width(e.surface) <= cx2 &&
                      y + cairo_image_surface_get_height(e.surface) <= cy2;
  if (inside) cairo_mask_surface(cr, e.surface, x, y);
  cairo_restore(cr);
  c.evict();
  return inside;
}

}  // namespace rt
