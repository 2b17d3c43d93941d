#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/display_object.h"

typedef struct _cairo_surface cairo_surface_t;

namespace rt {

// A pixel buffer of 32-bit ARGB. Colours in the API are unpremultiplied 0xAARRGGBB; the buffer is
// kept premultiplied for cairo. Shared by reference: several Bitmaps may show one buffer, and it lives
// as long as anything holds it.
class BitmapData {
 public:
  BitmapData(int width, int height, bool transparent = true, uint32_t fillColour = 0xffffffff);
  ~BitmapData();
  BitmapData(const BitmapData&) = delete;
  BitmapData& operator=(const BitmapData&) = delete;

  static std::shared_ptr<BitmapData> create(int w, int h, bool transparent = true, uint32_t fill = 0xffffffff) {
    return std::make_shared<BitmapData>(w, h, transparent, fill);
  }
  // Reads a PNG file; null on failure.
  static std::shared_ptr<BitmapData> fromPng(const std::string& path);

  int width() const { return width_; }
  int height() const { return height_; }
  bool transparent() const { return transparent_; }
  Rect rect() const { return {0, 0, double(width_), double(height_)}; }

  uint32_t getPixel32(int x, int y) const;  // 0 outside
  uint32_t getPixel(int x, int y) const { return getPixel32(x, y) & 0xffffff; }
  void setPixel32(int x, int y, uint32_t argb);
  void setPixel(int x, int y, uint32_t rgb) { setPixel32(x, y, 0xff000000u | rgb); }
  void fillRect(const Rect& r, uint32_t argb);
  void copyPixels(const BitmapData& src, const Rect& srcRect, Point dest);
  std::shared_ptr<BitmapData> clone() const;

  // Draws a display object (with its transform composed with `m`) or another bitmap into this one.
  void draw(DisplayObject& source, const Matrix& m = {}, bool smoothing = true);
  void draw(const BitmapData& source, const Matrix& m = {}, bool smoothing = true);

  enum class Compare { Less, LessEqual, Greater, GreaterEqual, Equal, NotEqual };
  // For every pixel of srcRect in src: when (pixel & mask) compares true with (threshold & mask), the
  // destination pixel at destPoint + offset becomes `colour`; otherwise it keeps its value, or takes the
  // source pixel when copySource. Returns the number of pixels changed.
  int threshold(const BitmapData& src, const Rect& srcRect, Point destPoint, Compare op, uint32_t threshold,
                uint32_t colour = 0, uint32_t mask = 0xffffffff, bool copySource = false);

  // Holds screen updates of the shown bitmaps during a run of changes (the buffer is redrawn on unlock).
  void lock() { ++locks_; }
  void unlock() {
    if (locks_ > 0) --locks_;
    if (locks_ == 0) ++version_;
  }
  bool locked() const { return locks_ > 0; }

  // Raw access for the renderer and PNG output.
  cairo_surface_t* surface() const { return surface_; }
  // Marks direct changes of the surface.
  void markDirty();
  uint64_t version() const { return version_; }
  bool savePng(const std::string& path) const;

 private:
  int width_, height_;
  bool transparent_;
  cairo_surface_t* surface_;
  int locks_ = 0;
  uint64_t version_ = 0;
};

using BitmapDataPtr = std::shared_ptr<BitmapData>;

// Shows a BitmapData at its origin. Takes no touches itself.
class Bitmap : public DisplayObject {
 public:
  explicit Bitmap(BitmapDataPtr data = nullptr, bool smoothing_ = true)
      : bitmapData(std::move(data)), smoothing(smoothing_) {}
  BitmapDataPtr bitmapData;
  bool smoothing = true;

  Rect contentBounds() const override;
  bool hitContent(double lx, double ly) const override;
  void drawContent(RenderContext& ctx) override;
};

using BitmapPtr = std::shared_ptr<Bitmap>;

}  // namespace rt
