/*
 * Holds pixel images in cairo surfaces and lets them be edited by pixel, by rectangle or by
 * drawing. Callers pass colours as plain ARGB, while the surface stores them premultiplied by
 * alpha, so pixel access converts both ways. Direct access to the memory follows one order: flush
 * the surface, touch the data, then call markDirty() after a write. Bitmap shows such an image as
 * a display object and passes its version along when painting.
 */
#include "platform/display/bitmap.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/display/render.h"

namespace rt {

namespace {
// Scales each channel by alpha, rounded to nearest: 0x80FF4000 becomes 0x80802000, since 255 * 128
// / 255 is 128 and 64 * 128 / 255 is about 32.
inline uint32_t premultiply(uint32_t argb) {
  const uint32_t a = argb >> 24;
  if (a == 255) return argb;
  if (a == 0) return 0;
  auto ch = [&](int shift) { return (((argb >> shift) & 0xff) * a + 127) / 255; };
  return (a << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}
// Undoes premultiply() as far as rounding allows: 0x80802000 gives 0x80FF4000 again, but at low
// alpha detail is lost, and at alpha 0 the colour is gone. The clamp covers channels larger than
// their alpha.
inline uint32_t unpremultiply(uint32_t p) {
  const uint32_t a = p >> 24;
  if (a == 255) return p;
  if (a == 0) return 0;
  auto ch = [&](int shift) { return std::min<uint32_t>(255, (((p >> shift) & 0xff) * 255 + a / 2) / a); };
  return (a << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}
}  // namespace

// Sizes below 1 are raised to 1. An opaque bitmap gets full alpha here and on later pixel writes
// and fills, whatever alpha the caller gives.
BitmapData::BitmapData(int w, int h, bool transparent, uint32_t fill)
    : width_(std::max(1, w)), height_(std::max(1, h)), transparent_(transparent) {
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
  if (!transparent_) fill |= 0xff000000u;
  fillRect(rect(), fill);
}

BitmapData::~BitmapData() { cairo_surface_destroy(surface_); }

std::shared_ptr<BitmapData> BitmapData::fromPng(const std::string& path) {
  cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
  // On failure cairo returns an error surface, not null, so the status is tested and the surface
  // is still destroyed.
  if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(png);
    return nullptr;
  }
  auto bd = create(cairo_image_surface_get_width(png), cairo_image_surface_get_height(png), true, 0);
  cairo_t* cr = cairo_create(bd->surface_);
  cairo_set_source_surface(cr, png, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(png);
  bd->markDirty();
  return bd;
}

void BitmapData::markDirty() {
  cairo_surface_mark_dirty(surface_);
  // While locks_ is not 0, edits leave the version unchanged.
  if (locks_ == 0) ++version_;
}

uint32_t BitmapData::getPixel32(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
  return unpremultiply(p);
}

void BitmapData::setPixel32(int x, int y, uint32_t argb) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  if (!transparent_) argb |= 0xff000000u;
  cairo_surface_flush(surface_);
  unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  *reinterpret_cast<uint32_t*>(data + y * stride + x * 4) = premultiply(argb);
  markDirty();
}

void BitmapData::fillRect(const Rect& r, uint32_t argb) {
  if (!transparent_) argb |= 0xff000000u;
  // Edges are rounded down and clipped to the bitmap: a rect from x 1.5 to 3.5 fills columns 1 and
  // 2.
  const int x0 = std::max(0, int(std::floor(r.x))), y0 = std::max(0, int(std::floor(r.y)));
  const int x1 = std::min(width_, int(std::floor(r.right()))), y1 = std::min(height_, int(std::floor(r.bottom())));
  cairo_surface_flush(surface_);
  unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  const uint32_t p = premultiply(argb);
  for (int y = y0; y < y1; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    // When the clipped rect is empty x1 may be less than x0; the max turns that into an empty
    // range.
    std::fill(row + x0, row + std::max(x0, x1), p);
  }
  markDirty();
}

void BitmapData::copyPixels(const BitmapData& src, const Rect& sr, Point dest) {
  cairo_t* cr = cairo_create(surface_);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  // The offset puts source point sr.x on dest.x: with sr.x 10 and dest.x 4 the source shifts by
  // -6. The SOURCE operator replaces pixels, alpha included, instead of blending.
  cairo_set_source_surface(cr, src.surface_, dest.x - sr.x, dest.y - sr.y);
  cairo_rectangle(cr, dest.x, dest.y, sr.width, sr.height);
  cairo_fill(cr);
  cairo_destroy(cr);
  markDirty();
}

std::shared_ptr<BitmapData> BitmapData::clone() const {
  auto c = create(width_, height_, transparent_, 0);
  c->copyPixels(*this, rect(), {0, 0});
  return c;
}

void BitmapData::draw(DisplayObject& source, const Matrix& m, bool smoothing) {
  cairo_t* cr = cairo_create(surface_);
  cairo_matrix_t cm{m.a, m.b, m.c, m.d, m.tx, m.ty};
  cairo_set_matrix(cr, &cm);
  RenderContext ctx;
  ctx.cr = cr;
  ctx.smoothing = smoothing;
  // Only m places the source; its own transform is left out.
  renderTree(source, ctx, /*applyOwnTransform=*/false);
  cairo_destroy(cr);
  markDirty();
}

void BitmapData::draw(const BitmapData& source, const Matrix& m, bool smoothing) {
  cairo_t* cr = cairo_create(surface_);
  cairo_matrix_t cm{m.a, m.b, m.c, m.d, m.tx, m.ty};
  cairo_set_matrix(cr, &cm);
  cairo_set_source_surface(cr, source.surface_, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), smoothing ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  // Unlike copyPixels(), this blends over the existing pixels, as cairo's default operator does.
  cairo_paint(cr);
  cairo_destroy(cr);
  markDirty();
}

int BitmapData::threshold(const BitmapData& src, const Rect& sr, Point dp, Compare op, uint32_t thr,
                          uint32_t colour, uint32_t mask, bool copySource) {
  int changed = 0;
  // Threshold and pixel are masked alike, then compared as unsigned numbers. With mask 0xFF000000,
  // threshold 0x80000000 and Less, pixel 0x40FFFFFF becomes 0x40000000 and passes, so only alpha
  // counts.
  const uint32_t t = thr & mask;
  const int sx0 = int(sr.x), sy0 = int(sr.y), w = int(sr.width), h = int(sr.height);
  for (int yy = 0; yy < h; ++yy) {
    for (int xx = 0; xx < w; ++xx) {
      const int sx = sx0 + xx, sy = sy0 + yy;
      if (sx < 0 || sy < 0 || sx >= src.width_ || sy >= src.height_) continue;
      const int dx = int(dp.x) + xx, dy = int(dp.y) + yy;
      // Positions outside either bitmap are skipped and not counted.
      if (dx < 0 || dy < 0 || dx >= width_ || dy >= height_) continue;
      const uint32_t sp = src.getPixel32(sx, sy);
      const uint32_t v = sp & mask;
      bool pass = false;
      switch (op) {
        case Compare::Less: pass = v < t; break;
        case Compare::LessEqual: pass = v <= t; break;
        case Compare::Greater: pass = v > t; break;
        case Compare::GreaterEqual: pass = v >= t; break;
        case Compare::Equal: pass = v == t; break;
        case Compare::NotEqual: pass = v != t; break;
      }
      if (pass) {
        setPixel32(dx, dy, colour);
        ++changed;
      } else if (copySource) {
        // Copied pixels do not add to the result, which counts only those set to colour.
        setPixel32(dx, dy, sp);
      }
    }
  }
  return changed;
}

bool BitmapData::savePng(const std::string& path) const {
  cairo_surface_flush(surface_);
  return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

Rect Bitmap::contentBounds() const {
  if (!bitmapData) return {};
  return bitmapData->rect();
}

bool Bitmap::hitContent(double lx, double ly) const {
  // Tests the image's box, so transparent pixels count as hits; the right and bottom edges lie
  // outside.
  return bitmapData && lx >= 0 && ly >= 0 && lx < bitmapData->width() && ly < bitmapData->height();
}

void Bitmap::drawContent(RenderContext& ctx) {
  if (!bitmapData) return;
  paintSurface(ctx, bitmapData->surface(), bitmapData->width(), bitmapData->height(), smoothing, bitmapData->version());
}

}  // namespace rt
