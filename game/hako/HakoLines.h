#pragma once

#include <cstdint>

#include "platform/display/graphics.h"

// The line style of a box's drawing layer, set in one call.
struct HakoLineStyle {
  double thickness;
  uint32_t color;
  double alpha = 1;
  bool pixelHinting = true;
  rt::LineScaleMode scaleMode = rt::LineScaleMode::Normal;
  rt::CapsStyle caps = rt::CapsStyle::Round;
  rt::JointStyle joints = rt::JointStyle::Round;
  double miterLimit = 255;

  void apply(rt::Graphics& g) const { g.lineStyle(thickness, color, alpha, pixelHinting, scaleMode, caps, joints, miterLimit); }
};
