/*
 * Builds scaled, grey and one-colour versions of library bitmaps and keeps them in one map under
 * text keys. A request forms its key, returns a stored image if there is one, and otherwise builds
 * and stores it. The two coloured kinds start from the plain image at the same scale, so building
 * one also fills the plain entry. The filters write to a copy, which leaves the shared source
 * unchanged.
 */
#include "frame/BitmapDataMaster.h"

#include <cmath>

#include "context/GameContext.h"
#include "platform/app/runtime.h"
#include "platform/library/library.h"
#include "save/SaveValue.h"

BitmapDataMaster::BitmapDataMaster(Main* main_) : main(main_) {
  name = "bitmapDataMaster";
  mouseEnabled = false;
  mouseChildren = false;
}

std::string BitmapDataMaster::sizeKey(std::string_view n, double scale) {
  return std::string(n) + "_SIZE_" + numberToText(scale * 100);
}

std::string BitmapDataMaster::silhouetteKey(std::string_view n, uint32_t colour, double scale) {
  // The colour is written in decimal: 0xff0000 becomes 16711680. The whole value goes into the
  // key, although the filter uses only its low 24 bits.
  return sizeKey(n, scale) + "_COLOR_SILHOUETTE_" + std::to_string(colour);
}

std::string BitmapDataMaster::glayKey(std::string_view n, double scale) {
  return sizeKey(n, scale) + "_COLOR_FILTER_GLAY";
}

// Null means either no entry or an entry holding null, so a stored failure counts as a miss and is
// tried again.
rt::BitmapDataPtr BitmapDataMaster::cached(const std::string& key) const {
  auto it = gameBitmaps.find(key);
  return it == gameBitmaps.end() ? nullptr : it->second;
}

rt::BitmapDataPtr BitmapDataMaster::getGameBmp(std::string_view n, double scale) {
  const std::string key = sizeKey(n, scale);
  if (auto hit = cached(key)) return hit;
  rt::BitmapDataPtr image;
  auto* runtime = GameContext::currentRuntime();
  if (runtime && runtime->library().has(n, rt::SymbolKind::Bitmap))
    image = resizeBitmap(runtime->library().bitmapData(n), scale, scale);
  gameBitmaps[key] = image;
  return image;
}

rt::BitmapDataPtr BitmapDataMaster::getGameBmpSilhouette(std::string_view n, uint32_t colour, double scale) {
  const std::string key = silhouetteKey(n, colour, scale);
  if (auto hit = cached(key)) return hit;
  rt::BitmapDataPtr image = silhouetteFilter(getGameBmp(n, scale), colour);
  gameBitmaps[key] = image;
  return image;
}

rt::BitmapDataPtr BitmapDataMaster::getGameBmpColorFilter(std::string_view n, double scale) {
  const std::string key = glayKey(n, scale);
  if (auto hit = cached(key)) return hit;
  rt::BitmapDataPtr image = glayFilter(getGameBmp(n, scale));
  gameBitmaps[key] = image;
  return image;
}

rt::BitmapDataPtr BitmapDataMaster::resizeBitmap(const rt::BitmapDataPtr& source, double fx, double fy) {
  if (!source) return nullptr;
  if (fx == 1 && fy == 1) return source;
  const double w = std::ceil(source->width() * fx);
  const double h = std::ceil(source->height() * fy);
  // Written as a negation so that a NaN size fails too, and the upper bound is checked before the
  // casts to int. A 25 by 10 source at 0.5 gives 12.5 and 5, rounded up to 13 by 5.
  if (!(w >= 1 && h >= 1) || w > 16384 || h > 16384) return nullptr;
  auto out = rt::BitmapData::create(static_cast<int>(w), static_cast<int>(h), true, 0x00ffffff);
  rt::Matrix m;
  m.a = fx;
  m.d = fy;
  out->draw(*source, m, true);
  return out;
}

namespace {
// A copy of the image with every pixel that is not fully transparent mapped through fn.
template <class Fn>
rt::BitmapDataPtr mapOpaquePixels(const rt::BitmapDataPtr& image, Fn fn) {
  if (!image) return nullptr;
  auto out = image->clone();
  out->lock();
  for (int y = 0; y < out->height(); ++y)
    for (int x = 0; x < out->width(); ++x) {
      const uint32_t p = out->getPixel32(x, y);
      if ((p >> 24) == 0) continue;
      out->setPixel32(x, y, fn(p));
    }
  out->unlock();
  return out;
}
}  // namespace

rt::BitmapDataPtr BitmapDataMaster::glayFilter(const rt::BitmapDataPtr& image) {
  return mapOpaquePixels(image, [](uint32_t p) {
    // For 0x80643201 the sum is 100 + 50 + 1 = 151, the mean 50, and the result 0x80323232.
    const uint32_t mean = (((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff)) / 3;
    return (p & 0xff000000u) | (mean << 16) | (mean << 8) | mean;
  });
}

rt::BitmapDataPtr BitmapDataMaster::silhouetteFilter(const rt::BitmapDataPtr& image, uint32_t colour) {
  // Keeping the pixel's alpha preserves soft edges: 0x40123456 with colour 0xff0000 becomes
  // 0x40ff0000.
  return mapOpaquePixels(image, [colour](uint32_t p) { return (p & 0xff000000u) | (colour & 0xffffff); });
}
