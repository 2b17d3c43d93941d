#pragma once

#include <cairo.h>

#include <cstdint>

#include "platform/display/display_object.h"

namespace rt {

// Sets a solid source colour through the accumulated colour transform and opacity.
inline void setSourceColour(cairo_t* cr, uint32_t rgb, double alpha, const RenderContext& ctx) {
  const ColorTransform& ct = ctx.colour;
  const double r = ct.red((rgb >> 16) & 0xff) / 255.0;
  const double g = ct.green((rgb >> 8) & 0xff) / 255.0;
  const double b = ct.blue(rgb & 0xff) / 255.0;
  const double a = ct.alpha(alpha * 255.0) / 255.0 * ctx.alpha;
  cairo_set_source_rgba(cr, r, g, b, a);
}

}  // namespace rt
