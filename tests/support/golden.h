/*
 * Compares a rendered PNG with a stored one, and supplies scratch paths for such output.
 * matchesGolden() loads both images with cairo and fails in turn on a missing golden, an
 * unreadable actual image, a different size, or channel values too far apart. In update mode it
 * copies the actual file over the golden and succeeds without comparing.
 */
#pragma once

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testing_support {

// Compares a PNG with a golden PNG under tests/data/golden/. With MIRTE_UPDATE_GOLDEN=1 in the
// environment the golden is (re)written instead. A channel may differ by `tolerance`.
inline ::testing::AssertionResult matchesGolden(const std::string& actualPng, const std::string& goldenName,
                                                int tolerance = 2) {
  const std::string golden = std::string(MIRTE_TEST_DATA_DIR) + "/golden/" + goldenName;
  // Only the exact value 1 switches to updating; an empty value or 0 compares as usual.
  if (const char* u = std::getenv("MIRTE_UPDATE_GOLDEN"); u && std::string(u) == "1") {
    std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
    std::filesystem::copy_file(actualPng, golden, std::filesystem::copy_options::overwrite_existing);
    return ::testing::AssertionSuccess() << "golden updated";
  }
  // On failure cairo returns a surface in an error state, not null, so the status tells, and both
  // can be destroyed on each path.
  cairo_surface_t* a = cairo_image_surface_create_from_png(actualPng.c_str());
  cairo_surface_t* g = cairo_image_surface_create_from_png(golden.c_str());
  auto cleanup = [&] {
    cairo_surface_destroy(a);
    cairo_surface_destroy(g);
  };
  if (cairo_surface_status(g) != CAIRO_STATUS_SUCCESS) {
    cleanup();
    return ::testing::AssertionFailure() << "no golden " << golden << " (run with MIRTE_UPDATE_GOLDEN=1)";
  }
  if (cairo_surface_status(a) != CAIRO_STATUS_SUCCESS) {
    cleanup();
    return ::testing::AssertionFailure() << "cannot read " << actualPng;
  }
  const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
  if (w != cairo_image_surface_get_width(g) || h != cairo_image_surface_get_height(g)) {
    cleanup();
    return ::testing::AssertionFailure() << "size differs from the golden";
  }
  // Both may come back as RGB24 or ARGB32: compare the four bytes as stored, ignoring alpha for RGB24.
  const bool alpha = cairo_image_surface_get_format(a) == CAIRO_FORMAT_ARGB32 &&
                     cairo_image_surface_get_format(g) == CAIRO_FORMAT_ARGB32;
  long differing = 0;
  int worst = 0;
  for (int y = 0; y < h; ++y) {
    // Rows are found by stride, which may be larger than four bytes times the width.
    auto* ra = cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a);
    auto* rg = cairo_image_surface_get_data(g) + y * cairo_image_surface_get_stride(g);
    for (int x = 0; x < w * 4; ++x) {
      if (!alpha && x % 4 == 3) continue;
      // With a tolerance of 2, 120 against 122 passes and 120 against 123 counts as differing.
      const int d = std::abs(int(ra[x]) - int(rg[x]));
      if (d > tolerance) ++differing;
      worst = std::max(worst, d);
    }
  }
  cleanup();
  if (differing) return ::testing::AssertionFailure() << differing << " channel values differ (worst " << worst << ") from " << golden;
  return ::testing::AssertionSuccess();
}

inline std::string tempPath(const std::string& name) {
  // The process id keeps test processes running side by side out of each other's files.
  auto dir = std::filesystem::temp_directory_path() / ("mirte-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

}  // namespace testing_support
