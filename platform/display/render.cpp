/*
 * Draws a display tree through cairo, each object's content first and then its children in list
 * order, so later children cover earlier ones. renderTree applies the root object's matrix and
 * hands over to drawSubtree, which recurses and accumulates colour transform and opacity on the
 * way down. A masked object goes into an offscreen group, which is then painted through the alpha
 * of its mask. paintSurface paints image surfaces, going through a small cache of tinted copies
 * when the colours change.
 */
#include "platform/display/render.h"

#include <cairo.h>

#include <list>
#include <tuple>

namespace rt {

namespace {

cairo_matrix_t toCairo(const Matrix& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }

void drawSubtree(DisplayObject& o, RenderContext& ctx, bool ownLook = true);

// The mask's drawing as an alpha pattern in device space.
cairo_pattern_t* maskPattern(DisplayObject& masked, DisplayObject& mask, const RenderContext& ctx) {
  cairo_t* cr = ctx.cr;
  // A mask outside the tree is placed as if it were a sibling of the masked object.
  Matrix global = mask.parent() ? mask.concatenatedMatrix()
                                : (masked.parent() ? masked.parent()->concatenatedMatrix() * mask.matrix()
                                                   : mask.matrix());
  cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
  // Set outright, not added to the current matrix, because the mask may sit elsewhere in the tree.
  cairo_matrix_t m = toCairo(ctx.rootToDevice * global);
  cairo_set_matrix(cr, &m);
  RenderContext mc = ctx;
  // The masked object's tint and opacity must not thin the mask; they are already in its content.
  mc.colour = ColorTransform{};
  mc.alpha = 1;
  mc.drawnTarget = false;
  // Draw the mask whatever its visibility and its role.
  mask.drawContent(mc);
  if (mask.isContainer()) {
    for (auto& c : static_cast<DisplayObjectContainer&>(mask).children()) {
      cairo_save(cr);
      cairo_matrix_t cm = toCairo(c->matrix());
      cairo_transform(cr, &cm);
      drawSubtree(*c, mc);
      cairo_restore(cr);
    }
  }
  cairo_identity_matrix(cr);
  return cairo_pop_group(cr);
}

// Draws o (already transformed into o's space) and its children. Without ownLook the object's own
// colour transform and opacity are left out (a bitmap draw of an object ignores them).
void drawSubtree(DisplayObject& o, RenderContext& ctx, bool ownLook) {
  RenderContext own = ctx;
  if (ownLook) {
    own.colour = ctx.colour.concat(o.colorTransform);
    own.alpha = ctx.alpha * o.alpha;
  }
  if (own.alpha <= 0 && own.colour.alphaOffset <= 0) return;

  cairo_t* cr = ctx.cr;
  const bool masked = o.mask() != nullptr;
  cairo_matrix_t userM;
  if (masked) {
    cairo_get_matrix(cr, &userM);
    // Pushing and popping the group under the identity matrix leaves its pattern in device space,
    // where maskPattern's result is too, so that the two line up.
    cairo_identity_matrix(cr);
    cairo_push_group(cr);
    cairo_set_matrix(cr, &userM);
    own.drawnTarget = false;
  }
  o.drawContent(own);
  if (o.isContainer()) {
    auto& kids = static_cast<DisplayObjectContainer&>(o).children();
    for (size_t i = 0; i < kids.size(); ++i) {
      DisplayObjectPtr c = kids[i];  // keep alive while drawing
      if (!c->visible || c->isMaskOfSomething()) continue;
      // A child scaled to nothing draws nothing; its transform would stop cairo drawing the frame.
      if (!c->matrix().invertible()) continue;
      cairo_save(cr);
      cairo_matrix_t cm = toCairo(c->matrix());
      cairo_transform(cr, &cm);
      drawSubtree(*c, own);
      cairo_restore(cr);
    }
  }
  if (masked) {
    cairo_identity_matrix(cr);
    cairo_pattern_t* content = cairo_pop_group(cr);
    cairo_pattern_t* mp = maskPattern(o, *o.mask(), ctx);
    cairo_set_source(cr, content);
    cairo_mask(cr, mp);
    cairo_pattern_destroy(mp);
    cairo_pattern_destroy(content);
    cairo_set_matrix(cr, &userM);
  }
}

// Colour-transformed copies of bitmaps, kept for a while since tints last many frames.
struct TintKey {
  // The address alone does not show a change of pixels; version has to differ for that.
  cairo_surface_t* surface;
  uint64_t version;
  ColorTransform ct;
  bool operator==(const TintKey& o) const { return surface == o.surface && version == o.version && ct == o.ct; }
};
struct TintEntry {
  TintKey key;
  cairo_surface_t* tinted;
};
std::list<TintEntry>& tintCache() {
  static std::list<TintEntry> cache;
  return cache;
}

// Returns a surface the cache owns, so the caller must not destroy it. A hit moves to the front,
// and past 64 entries the back one is released.
cairo_surface_t* tinted(cairo_surface_t* src, uint64_t version, const ColorTransform& ct) {
  auto& cache = tintCache();
  TintKey key{src, version, ct};
  for (auto it = cache.begin(); it != cache.end(); ++it) {
    if (it->key == key) {
      cache.splice(cache.begin(), cache, it);
      return cache.front().tinted;
    }
  }
  cairo_surface_flush(src);
  const int w = cairo_image_surface_get_width(src), h = cairo_image_surface_get_height(src);
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  const unsigned char* sd = cairo_image_surface_get_data(src);
  unsigned char* od = cairo_image_surface_get_data(out);
  const int ss = cairo_image_surface_get_stride(src), os = cairo_image_surface_get_stride(out);
  for (int y = 0; y < h; ++y) {
    const auto* sr = reinterpret_cast<const uint32_t*>(sd + y * ss);
    auto* orow = reinterpret_cast<uint32_t*>(od + y * os);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = sr[x];
      const double a = p >> 24;
      if (a == 0 && ct.alphaOffset <= 0) {
        orow[x] = 0;
        continue;
      }
      // Pixels are premultiplied, so colour is divided by alpha, transformed and multiplied again.
      // At alpha 128 a stored red of 64 becomes 127.5; if ct halves it and leaves alpha alone,
      // 63.75 is stored as 32.
      const double un = a > 0 ? 255.0 / a : 0;
      const double r = ct.red(((p >> 16) & 0xff) * un), g = ct.green(((p >> 8) & 0xff) * un),
                   b = ct.blue((p & 0xff) * un), na = ct.alpha(a);
      const double f = na / 255.0;
      orow[x] = (uint32_t(na + 0.5) << 24) | (uint32_t(r * f + 0.5) << 16) | (uint32_t(g * f + 0.5) << 8) |
                uint32_t(b * f + 0.5);
    }
  }
  cairo_surface_mark_dirty(out);
  cache.push_front({key, out});
  while (cache.size() > 64) {
    cairo_surface_destroy(cache.back().tinted);
    cache.pop_back();
  }
  return out;
}

}  // namespace

void paintSurface(RenderContext& ctx, cairo_surface_t* surface, int /*w*/, int /*h*/, bool smoothing, uint64_t version) {
  cairo_t* cr = ctx.cr;
  ColorTransform ct = ctx.colour;
  double alpha = ctx.alpha;
  if (ct.redMultiplier == 1 && ct.greenMultiplier == 1 && ct.blueMultiplier == 1 && ct.redOffset == 0 &&
      ct.greenOffset == 0 && ct.blueOffset == 0 && ct.alphaOffset == 0) {
    // Folded into the paint opacity, so a pure fade needs no copy: 0.5 under an opacity of 0.8
    // paints at 0.4. In the other branch tinted has applied it already.
    alpha *= ct.alphaMultiplier;
    cairo_set_source_surface(cr, surface, 0, 0);
  } else {
    cairo_set_source_surface(cr, tinted(surface, version, ct), 0, 0);
  }
  // The filter belongs to the source pattern, so it is set after the source.
  cairo_pattern_set_filter(cairo_get_source(cr), smoothing && ctx.smoothing ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  if (alpha >= 1)
    cairo_paint(cr);
  else
    cairo_paint_with_alpha(cr, alpha);
}

void renderTree(DisplayObject& obj, RenderContext ctx, bool applyOwnTransform) {
  // With applyOwnTransform false the object is drawn even if it is hidden or serves as a mask, and
  // without its own matrix, colour transform or opacity.
  if (applyOwnTransform && (!obj.visible || obj.isMaskOfSomething() || !obj.matrix().invertible())) return;
  cairo_t* cr = ctx.cr;
  cairo_save(cr);
  if (applyOwnTransform) {
    cairo_matrix_t cm = toCairo(obj.matrix());
    cairo_transform(cr, &cm);
  }
  drawSubtree(obj, ctx, applyOwnTransform);
  cairo_restore(cr);
}

}  // namespace rt
