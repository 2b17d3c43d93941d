#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/display/bitmap.h"
#include "platform/display/movie_clip.h"

class Main;

// Library bitmaps by linkage name, each built once (plain at a scale, grey, or as a one-colour
// silhouette) and shared for the whole run. Callers never draw into a returned image. A name the
// library lacks gives null, silently, and is looked up again at the next request.
class BitmapDataMaster : public rt::MovieClip {
 public:
  explicit BitmapDataMaster(Main* main);

  rt::BitmapDataPtr getGameBmp(std::string_view name, double scale = 1);
  rt::BitmapDataPtr getGameBmpSilhouette(std::string_view name, uint32_t colour, double scale = 1);
  rt::BitmapDataPtr getGameBmpColorFilter(std::string_view name, double scale = 1);

  // The source itself when both factors are 1, else a new transparent image of the scaled size
  // (rounded up) with the source drawn in, smoothed. Null when the scaled size is empty.
  static rt::BitmapDataPtr resizeBitmap(const rt::BitmapDataPtr& source, double widthFactor, double heightFactor);
  // A new copy in which every pixel that is not fully transparent takes the mean of its red, green
  // and blue (cut to a whole number) in all three, keeping its alpha.
  static rt::BitmapDataPtr glayFilter(const rt::BitmapDataPtr& image);

  // The cache keys.
  static std::string sizeKey(std::string_view name, double scale);
  static std::string silhouetteKey(std::string_view name, uint32_t colour, double scale);
  static std::string glayKey(std::string_view name, double scale);

  const std::map<std::string, rt::BitmapDataPtr, std::less<>>& entries() const { return gameBitmaps; }

 private:
  static rt::BitmapDataPtr silhouetteFilter(const rt::BitmapDataPtr& image, uint32_t colour);
  rt::BitmapDataPtr cached(const std::string& key) const;

  Main* main;
  std::map<std::string, rt::BitmapDataPtr, std::less<>> gameBitmaps;
};
