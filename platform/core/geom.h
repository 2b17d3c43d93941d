/*
 * Value types for 2D geometry and colour. Matrix maps points and composes transforms, and
 * applyToRect feeds the mapped corners to a BoundsBuilder to get an upright box. ColorTransform
 * composes in the same outer-after-inner order, but clamps only when a channel value is finally
 * computed.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace rt {

struct Point {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  double left() const { return x; }
  double top() const { return y; }
  double right() const { return x + width; }
  double bottom() const { return y + height; }
  bool isEmpty() const { return width <= 0 || height <= 0; }
  // Left and top edges are inside, right and bottom are not, so rectangles that share an edge
  // never both claim a point. A 10 x 10 rect at the origin contains (0, 0) but not (10, 10).
  bool contains(double px, double py) const {
    return px >= x && px < x + width && py >= y && py < y + height;
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Accumulates points into a bounding box; empty until the first point.
class BoundsBuilder {
 public:
  void add(double px, double py) {
    minX_ = std::min(minX_, px);
    minY_ = std::min(minY_, py);
    maxX_ = std::max(maxX_, px);
    maxY_ = std::max(maxY_, py);
    any_ = true;
  }
  // An empty rect still counts: its corners are added and the builder stops being empty.
  void add(const Rect& r) {
    add(r.x, r.y);
    add(r.right(), r.bottom());
  }
  bool empty() const { return !any_; }
  // The zero rect for no points keeps the starting infinities from leaking out.
  Rect rect() const { return any_ ? Rect{minX_, minY_, maxX_ - minX_, maxY_ - minY_} : Rect{}; }

 private:
  // Infinities of opposite sign let the first point set both minimum and maximum.
  double minX_ = std::numeric_limits<double>::infinity();
  double minY_ = std::numeric_limits<double>::infinity();
  double maxX_ = -std::numeric_limits<double>::infinity();
  double maxY_ = -std::numeric_limits<double>::infinity();
  bool any_ = false;
};

// 2D affine matrix in the (a b c d tx ty) form: x' = a x + c y + tx, y' = b x + d y + ty.
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  // Scale, then rotate (degrees, positive clockwise on screen), then translate.
  static Matrix fromTransform(double x, double y, double scaleX, double scaleY, double rotationDeg) {
    Matrix m;
    if (rotationDeg == 0) {
      m.a = scaleX;
      m.d = scaleY;
    } else {
      const double r = rotationDeg * M_PI / 180.0;
      // With y pointing down, a positive angle turns clockwise: at 90 degrees and scaleX 2, the
      // point (1, 0) goes to about (0, 2).
      const double cs = std::cos(r), sn = std::sin(r);
      m.a = cs * scaleX;
      m.b = sn * scaleX;
      m.c = -sn * scaleY;
      m.d = cs * scaleY;
    }
    m.tx = x;
    m.ty = y;
    return m;
  }

  Point apply(double px, double py) const { return {a * px + c * py + tx, b * px + d * py + ty}; }
  Point apply(Point p) const { return apply(p.x, p.y); }

  // this after other: first `other`, then `this`.
  Matrix operator*(const Matrix& o) const {
    // Order matters: a move by 10 times a scale by 2 sends x = 1 to 12, while the reverse product
    // sends it to 22.
    return {a * o.a + c * o.b,       b * o.a + d * o.b,       a * o.c + c * o.d,
            b * o.c + d * o.d,       a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }

  bool invertible() const { return a * d - b * c != 0; }
  Matrix inverted() const {
    const double det = a * d - b * c;
    // A singular matrix, such as one with a zero scale, yields all zeros and so maps every point
    // to the origin; check invertible() where that matters.
    if (det == 0) return Matrix{0, 0, 0, 0, 0, 0};
    Matrix m;
    m.a = d / det;
    m.b = -b / det;
    m.c = -c / det;
    m.d = a / det;
    // Uses the inverse's own a to d, so these must be set first. For scale 2 and tx 10 the inverse
    // has a = 0.5 and tx = -5, which takes 12 back to 1.
    m.tx = -(m.a * tx + m.c * ty);
    m.ty = -(m.b * tx + m.d * ty);
    return m;
  }

  Rect applyToRect(const Rect& r) const {
    BoundsBuilder bb;
    // All four corners are needed, because under rotation any of them can be the extreme. A 10 x
    // 10 square turned 45 degrees gives a box about 14.14 wide.
    bb.add(apply(r.x, r.y).x, apply(r.x, r.y).y);
    Point p2 = apply(r.right(), r.y), p3 = apply(r.x, r.bottom()), p4 = apply(r.right(), r.bottom());
    bb.add(p2.x, p2.y);
    bb.add(p3.x, p3.y);
    bb.add(p4.x, p4.y);
    return bb.rect();
  }
  friend bool operator==(const Matrix&, const Matrix&) = default;
};

// Multipliers and offsets per channel; offsets in 0..255 units. Alpha lives apart, on the object.
struct ColorTransform {
  double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
  double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

  bool isIdentity() const {
    return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && alphaMultiplier == 1 &&
           redOffset == 0 && greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
  }
  // this applied after `inner`.
  ColorTransform concat(const ColorTransform& inner) const {
    ColorTransform r;
    r.redMultiplier = redMultiplier * inner.redMultiplier;
    r.greenMultiplier = greenMultiplier * inner.greenMultiplier;
    r.blueMultiplier = blueMultiplier * inner.blueMultiplier;
    r.alphaMultiplier = alphaMultiplier * inner.alphaMultiplier;
    // The inner offset is scaled by the outer multiplier. Inner 0.5 and +20 under outer 2 and +10
    // gives multiplier 1 and offset 50, so 100 becomes 150. Nothing is clamped in between, so the
    // result can differ from applying the two in turn when the inner one leaves 0..255.
    r.redOffset = redMultiplier * inner.redOffset + redOffset;
    r.greenOffset = greenMultiplier * inner.greenOffset + greenOffset;
    r.blueOffset = blueMultiplier * inner.blueOffset + blueOffset;
    r.alphaOffset = alphaMultiplier * inner.alphaOffset + alphaOffset;
    return r;
  }
  // Channel values in 0..255.
  double red(double v) const { return std::clamp(v * redMultiplier + redOffset, 0.0, 255.0); }
  double green(double v) const { return std::clamp(v * greenMultiplier + greenOffset, 0.0, 255.0); }
  double blue(double v) const { return std::clamp(v * blueMultiplier + blueOffset, 0.0, 255.0); }
  double alpha(double v) const { return std::clamp(v * alphaMultiplier + alphaOffset, 0.0, 255.0); }
  friend bool operator==(const ColorTransform&, const ColorTransform&) = default;
};

}  // namespace rt
