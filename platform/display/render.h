#pragma once

#include <cstdint>

#include "platform/display/display_object.h"

typedef struct _cairo_surface cairo_surface_t;

namespace rt {

// Draws obj and its subtree into ctx.cr, whose matrix maps obj's parent space to the device (or obj's
// own space when applyOwnTransform is false, as BitmapData::draw wants).
void renderTree(DisplayObject& obj, RenderContext ctx, bool applyOwnTransform = true);

// Paints an image surface at the origin through the context's colour transform and opacity.
void paintSurface(RenderContext& ctx, cairo_surface_t* surface, int w, int h, bool smoothing, uint64_t version);

}  // namespace rt
