/*
 * Records vector drawing calls as a list of elements, each a style with its path commands, and
 * replays them into cairo for painting, bounds and hit tests. Drawing calls append to the last
 * element, and a change of style opens another. Writes go through one function that clones data
 * held by someone else, takes a fresh stamp and drops the cached bounds. Painting goes straight to
 * the target, through a cached raster, or through kept coverage for translucent colours, which is
 * keyed by the stamp.
 */
#include "platform/display/graphics.h"

#include <cairo.h>

#include <cctype>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/display/display_object.h"
#include "platform/display/paint.h"
#include "platform/display/raster_cache.h"

namespace rt {

namespace {
// One counter serves all Graphics, so equal stamps mean the same recorded data and a cached result
// cannot be taken for another drawing's.
uint64_t nextStamp() {
  static uint64_t stamp = 0;
  return ++stamp;
}
}  // namespace

Graphics::Graphics() : d_(std::make_shared<Data>()) { d_->stamp = nextStamp(); }

// Cloning comes before the new stamp, so the other holder keeps its commands, stamp and cached
// bounds. Change recorded commands only through here; otherwise bounds and stamp-keyed results go
// stale.
Graphics::Data& Graphics::mut() {
  if (d_.use_count() > 1) d_ = std::make_shared<Data>(*d_);
  d_->stamp = nextStamp();
  d_->boundsValid = false;
  return *d_;
}

void Graphics::clear() {
  mut().elements.clear();
  style_ = Element{};
  penX_ = penY_ = 0;
}

// Opens an element in the present style, starting where the pen stands: after lineTo(10, 5), a new
// line style begins with a move to 10, 5. At the origin no move is needed, as replay starts there
// by itself. The element must be in the list before push is called, because push asks current(),
// which would otherwise call back here without end.
void Graphics::startElement() {
  Element el = style_;
  el.cmds.clear();
  mut().elements.push_back(std::move(el));
  if (penX_ != 0 || penY_ != 0) push(Op::Move, penX_, penY_);
}

Graphics::Element& Graphics::current() {
  if (d_->elements.empty()) startElement();
  return mut().elements.back();
}

void Graphics::push(Op op, double a, double b, double c, double d, double e, double f) {
  current().cmds.push_back({op, {a, b, c, d, e, f}});
}

// The line style carries over, so shapes drawn after this are both filled and stroked if a line
// was set.
void Graphics::beginFill(uint32_t rgb, double alpha) {
  style_.fill = true;
  style_.fillRgb = rgb & 0xffffff;
  style_.fillAlpha = alpha;
  startElement();
}

// Later commands go to an unfilled element; those already recorded keep their fill.
void Graphics::endFill() {
  style_.fill = false;
  startElement();
}

void Graphics::lineStyle(double thickness, uint32_t rgb, double alpha, bool /*pixelHinting*/,
                         LineScaleMode scaleMode, CapsStyle caps, JointStyle joints, double miterLimit) {
  // A NaN or negative thickness turns the stroke off, while 0 gives a line one unit wide.
  style_.line = !(std::isnan(thickness) || thickness < 0);
  style_.lineWidth = thickness == 0 ? 1 : thickness;  // hairline
  style_.lineRgb = rgb & 0xffffff;
  style_.lineAlpha = alpha;
  style_.scaleMode = scaleMode;
  style_.caps = caps;
  style_.joints = joints;
  style_.miterLimit = miterLimit;
  startElement();
}

void Graphics::moveTo(double x, double y) {
  push(Op::Move, x, y);
  penX_ = x;
  penY_ = y;
}

void Graphics::lineTo(double x, double y) {
  push(Op::Line, x, y);
  penX_ = x;
  penY_ = y;
}

void Graphics::curveTo(double cx, double cy, double x, double y) {
  push(Op::Quad, cx, cy, x, y);
  penX_ = x;
  penY_ = y;
}

void Graphics::cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
  push(Op::Cubic, c1x, c1y, c2x, c2y, x, y);
  penX_ = x;
  penY_ = y;
}

void Graphics::closePath() { push(Op::Close); }

// opaqueDeviceRect recognises exactly this sequence of move, three lines and close. Recording a
// rectangle another way would lose it the direct fill.
void Graphics::drawRect(double x, double y, double w, double h) {
  push(Op::Move, x, y);
  push(Op::Line, x + w, y);
  push(Op::Line, x + w, y + h);
  push(Op::Line, x, y + h);
  push(Op::Close);
  penX_ = x;
  penY_ = y;
}

void Graphics::drawRoundRect(double x, double y, double w, double h, double ew, double eh) {
  if (std::isnan(eh)) eh = ew;
  // ew and eh are whole corner widths and heights, so 20 means a radius of 10; on a rectangle 12
  // wide it is cut to 6, where the two corners meet.
  double rx = std::min(ew / 2, w / 2), ry = std::min(eh / 2, h / 2);
  if (rx <= 0 || ry <= 0) {
    drawRect(x, y, w, h);
    return;
  }
  // Quarter ellipses as cubic curves.
  const double k = 0.5522847498;
  push(Op::Move, x + rx, y);
  push(Op::Line, x + w - rx, y);
  push(Op::Cubic, x + w - rx + rx * k, y, x + w, y + ry - ry * k, x + w, y + ry);
  push(Op::Line, x + w, y + h - ry);
  push(Op::Cubic, x + w, y + h - ry + ry * k, x + w - rx + rx * k, y + h, x + w - rx, y + h);
  push(Op::Line, x + rx, y + h);
  push(Op::Cubic, x + rx - rx * k, y + h, x, y + h - ry + ry * k, x, y + h - ry);
  push(Op::Line, x, y + ry);
  push(Op::Cubic, x, y + ry - ry * k, x + rx - rx * k, y, x + rx, y);
  push(Op::Close);
  penX_ = x + rx;
  penY_ = y;
}

void Graphics::drawEllipse(double x, double y, double w, double h) {
  // k equals 4/3 * tan(22.5 degrees), the same handle length that arcToCubics works out for a 90
  // degree segment.
  const double k = 0.5522847498;
  const double rx = w / 2, ry = h / 2, cx = x + rx, cy = y + ry;
  push(Op::Move, cx + rx, cy);
  push(Op::Cubic, cx + rx, cy + ry * k, cx + rx * k, cy + ry, cx, cy + ry);
  push(Op::Cubic, cx - rx * k, cy + ry, cx - rx, cy + ry * k, cx - rx, cy);
  push(Op::Cubic, cx - rx, cy - ry * k, cx - rx * k, cy - ry, cx, cy - ry);
  push(Op::Cubic, cx + rx * k, cy - ry, cx + rx, cy - ry * k, cx + rx, cy);
  push(Op::Close);
  penX_ = cx + rx;
  penY_ = cy;
}

void Graphics::drawCircle(double x, double y, double r) { drawEllipse(x - r, y - r, 2 * r, 2 * r); }

namespace {
// Reads numbers from path text, where spaces and commas both separate and may be left out when the
// next number starts by itself.
struct PathLexer {
  std::string_view s;
  size_t i = 0;
  void skip() {
    while (i < s.size() && (std::isspace(static_cast<unsigned char>(s[i])) || s[i] == ',')) ++i;
  }
  bool atNumber() {
    skip();
    return i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '-' || s[i] == '+' || s[i] == '.');
  }
  bool number(double& out) {
    skip();
    if (!atNumber()) return false;
    // strtod needs a terminated string, which a view does not promise, so at most 32 characters
    // are copied for it.
    std::string tmp(s.substr(i, 32));
    char* end = nullptr;
    out = std::strtod(tmp.c_str(), &end);
    if (end == tmp.c_str()) return false;
    // Advances by what strtod used, so "10-5" reads as 10 and then -5, and "1.5.5" as 1.5 and .5.
    i += static_cast<size_t>(end - tmp.c_str());
    return true;
  }
};

// Endpoint arc to centre form, drawn as cubic segments of at most 90 degrees.
void arcToCubics(double x0, double y0, double rx, double ry, double phiDeg, bool large, bool sweep, double x,
                 double y, const std::function<void(double, double, double, double, double, double)>& cubic) {
  // Without a radius there is no ellipse, so the arc becomes a straight line written as a cubic.
  if (rx == 0 || ry == 0) {
    cubic(x0, y0, x, y, x, y);
    return;
  }
  rx = std::fabs(rx);
  ry = std::fabs(ry);
  const double phi = phiDeg * M_PI / 180, cp = std::cos(phi), sp = std::sin(phi);
  const double dx = (x0 - x) / 2, dy = (y0 - y) / 2;
  // Half the chord, turned into the ellipse's own axes, where the centre can be found without the
  // rotation.
  const double x1 = cp * dx + sp * dy, y1 = -sp * dx + cp * dy;
  double lam = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
  // The radii are too short to span the end points, so both grow by the same factor. For ends 20
  // apart and radius 5, lam is 100 / 25 = 4 and the radius doubles to 10.
  if (lam > 1) {
    rx *= std::sqrt(lam);
    ry *= std::sqrt(lam);
  }
  double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
  double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
  // After that growth num should be 0 but rounding can leave it just below, and the square root
  // would then be NaN.
  double co = (den == 0) ? 0 : std::sqrt(std::max(0.0, num / den));
  // Two ellipses pass through both ends; the pair of flags picks which centre is used.
  if (large == sweep) co = -co;
  const double cxp = co * rx * y1 / ry, cyp = -co * ry * x1 / rx;
  const double cx = cp * cxp - sp * cyp + (x0 + x) / 2, cy = sp * cxp + cp * cyp + (y0 + y) / 2;
  auto ang = [](double ux, double uy, double vx, double vy) {
    double a = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    return a;
  };
  double t1 = ang(1, 0, (x1 - cxp) / rx, (y1 - cyp) / ry);
  double dt = ang((x1 - cxp) / rx, (y1 - cyp) / ry, (-x1 - cxp) / rx, (-y1 - cyp) / ry);
  // atan2 gives the short way round; a full turn is added or taken off when that goes against
  // sweep. With sweep set, -90 degrees becomes 270.
  if (!sweep && dt > 0) dt -= 2 * M_PI;
  if (sweep && dt < 0) dt += 2 * M_PI;
  // 270 degrees gives three pieces of 90, and 100 degrees gives two of 50.
  int n = static_cast<int>(std::ceil(std::fabs(dt) / (M_PI / 2)));
  if (n < 1) n = 1;
  const double seg = dt / n;
  const double k = 4.0 / 3.0 * std::tan(seg / 4);
  for (int s = 0; s < n; ++s) {
    double a1 = t1 + s * seg, a2 = a1 + seg;
    double c1 = std::cos(a1), s1 = std::sin(a1), c2 = std::cos(a2), s2 = std::sin(a2);
    // Takes a point of the unit circle to the ellipse: scaled by the radii, turned by phi, moved
    // to the centre.
    auto pt = [&](double px, double py) {
      return std::pair<double, double>{cp * rx * px - sp * ry * py + cx, sp * rx * px + cp * ry * py + cy};
    };
    auto p1 = pt(c1 - k * s1, s1 + k * c1);
    auto p2 = pt(c2 + k * s2, s2 - k * c2);
    auto p3 = pt(c2, s2);
    cubic(p1.first, p1.second, p2.first, p2.second, p3.first, p3.second);
  }
}
}  // namespace

// Appends a path in SVG syntax, starting from the present pen position. M, L, H, V, Q, C, A and Z
// are known, in both cases; any other letter or a missing number returns false, and what was
// recorded before it stays.
bool Graphics::drawSvgPath(std::string_view d) {
  PathLexer lx{d};
  char cmd = 0;
  double cx = penX_, cy = penY_, startX = cx, startY = cy;
  lx.skip();
  while (lx.i < d.size()) {
    lx.skip();
    if (lx.i >= d.size()) break;
    // Without a letter the last command repeats with new numbers. If those are missing, its
    // number() calls fail, so the loop cannot stand still.
    if (std::isalpha(static_cast<unsigned char>(d[lx.i]))) {
      cmd = d[lx.i++];
    } else if (cmd == 0) {
      return false;
    }
    const bool rel = std::islower(static_cast<unsigned char>(cmd));
    // In the relative form all points of a curve, control points included, count from where the
    // segment starts.
    const double ox = rel ? cx : 0, oy = rel ? cy : 0;
    double a, b, c, e, f, g, h;
    switch (std::toupper(static_cast<unsigned char>(cmd))) {
      case 'M':
        if (!lx.number(a) || !lx.number(b)) return false;
        cx = ox + a;
        cy = oy + b;
        moveTo(cx, cy);
        startX = cx;
        startY = cy;
        // Further pairs after a move are lines: "M0 0 10 0 10 10" is one move and two lines.
        cmd = rel ? 'l' : 'L';
        break;
      case 'L':
        if (!lx.number(a) || !lx.number(b)) return false;
        cx = ox + a;
        cy = oy + b;
        lineTo(cx, cy);
        break;
      case 'H':
        if (!lx.number(a)) return false;
        cx = ox + a;
        lineTo(cx, cy);
        break;
      case 'V':
        if (!lx.number(a)) return false;
        cy = oy + a;
        lineTo(cx, cy);
        break;
      case 'Q':
        if (!lx.number(a) || !lx.number(b) || !lx.number(c) || !lx.number(e)) return false;
        curveTo(ox + a, oy + b, ox + c, oy + e);
        cx = ox + c;
        cy = oy + e;
        break;
      case 'C':
        if (!lx.number(a) || !lx.number(b) || !lx.number(c) || !lx.number(e) || !lx.number(f) || !lx.number(g))
          return false;
        cubicCurveTo(ox + a, oy + b, ox + c, oy + e, ox + f, oy + g);
        cx = ox + f;
        cy = oy + g;
        break;
      case 'A': {
        double large, sweep;
        if (!lx.number(a) || !lx.number(b) || !lx.number(c) || !lx.number(large) || !lx.number(sweep) ||
            !lx.number(g) || !lx.number(h))
          return false;
        const double tx = ox + g, ty = oy + h;
        arcToCubics(cx, cy, a, b, c, large != 0, sweep != 0, tx, ty,
                    [&](double p, double q, double r, double s, double t, double u) { cubicCurveTo(p, q, r, s, t, u); });
        // Takes the end from the text, not from the last computed cubic, so rounding does not
        // build up in later relative commands.
        cx = tx;
        cy = ty;
        break;
      }
      case 'Z':
        closePath();
        cx = startX;
        cy = startY;
        // closePath leaves the pen alone, so it is put back here at the start of the subpath.
        penX_ = cx;
        penY_ = cy;
        cmd = 0;
        break;
      default:
        return false;
    }
    if (cmd == 0) {
      lx.skip();
      if (lx.i < d.size() && !std::isalpha(static_cast<unsigned char>(d[lx.i]))) return false;
    }
  }
  return true;
}

// Only builds the path, in object coordinates, replacing whatever path the context held. Filling,
// stroking and their settings are up to the caller.
void Graphics::replay(void* crv, const Element& el) const {
  cairo_t* cr = static_cast<cairo_t*>(crv);
  cairo_new_path(cr);
  double lastX = 0, lastY = 0;
  bool hasPoint = false;
  for (const Cmd& c : el.cmds) {
    switch (c.op) {
      case Op::Move:
        cairo_move_to(cr, c.v[0], c.v[1]);
        lastX = c.v[0];
        lastY = c.v[1];
        hasPoint = true;
        break;
      case Op::Line:
        // cairo would treat a line without a current point as a move, and the stretch from the
        // origin would be lost.
        if (!hasPoint) cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, c.v[0], c.v[1]);
        lastX = c.v[0];
        lastY = c.v[1];
        hasPoint = true;
        break;
      case Op::Quad: {
        if (!hasPoint) cairo_move_to(cr, 0, 0), lastX = lastY = 0;
        const double x0 = lastX, y0 = lastY;
        // A quadratic curve as a cubic: each handle lies two thirds of the way from its end to the
        // control point. Along one axis, 0 to 60 with control 30 gives handles at 20 and 40.
        cairo_curve_to(cr, x0 + 2.0 / 3.0 * (c.v[0] - x0), y0 + 2.0 / 3.0 * (c.v[1] - y0),
                       c.v[2] + 2.0 / 3.0 * (c.v[0] - c.v[2]), c.v[3] + 2.0 / 3.0 * (c.v[1] - c.v[3]), c.v[2], c.v[3]);
        lastX = c.v[2];
        lastY = c.v[3];
        hasPoint = true;
        break;
      }
      case Op::Cubic:
        if (!hasPoint) cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, c.v[0], c.v[1], c.v[2], c.v[3], c.v[4], c.v[5]);
        lastX = c.v[4];
        lastY = c.v[5];
        hasPoint = true;
        break;
      case Op::Close:
        cairo_close_path(cr);
        break;
      case Op::Arc:
        break;
    }
  }
}

namespace {
// A context used only for measuring and hit tests, which do not depend on the surface's size. It
// is shared and lives until the program ends, so its users leave it with an empty path.
cairo_t* scratch() {
  static cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  static cairo_t* cr = cairo_create(surf);
  return cr;
}
void applyLineStyle(cairo_t* cr, double width, CapsStyle caps, JointStyle joints, double miter) {
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, caps == CapsStyle::Round    ? CAIRO_LINE_CAP_ROUND
                         : caps == CapsStyle::Square ? CAIRO_LINE_CAP_SQUARE
                                                     : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, joints == JointStyle::Round   ? CAIRO_LINE_JOIN_ROUND
                          : joints == JointStyle::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                        : CAIRO_LINE_JOIN_MITER);
  cairo_set_miter_limit(cr, miter);
}
}  // namespace

// Measured on first use after a change and then kept with the data. Elements with neither fill nor
// line add nothing.
Rect Graphics::bounds() const {
  if (d_->boundsValid) return d_->bounds;
  cairo_t* cr = scratch();
  BoundsBuilder bb;
  for (const Element& el : d_->elements) {
    if (el.cmds.empty() || (!el.fill && !el.line)) continue;
    replay(cr, el);
    double x1, y1, x2, y2;
    cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    if (x2 < x1 || y2 < y1) continue;
    // cairo reports zeros for a path without drawn segments, such as the lone move a new element
    // may start with; it must not pull the origin into the bounds.
    if (x1 == 0 && y1 == 0 && x2 == 0 && y2 == 0 && el.cmds.size() < 2) continue;
    const double pad = el.line ? el.lineWidth / 2 : 0;
    bb.add(x1 - pad, y1 - pad);
    bb.add(x2 + pad, y2 + pad);
  }
  cairo_new_path(cr);
  d_->bounds = bb.rect();
  d_->boundsValid = true;
  return d_->bounds;
}

bool Graphics::hitTest(double lx, double ly) const {
  cairo_t* cr = scratch();
  bool hit = false;
  for (const Element& el : d_->elements) {
    if (el.cmds.empty()) continue;
    replay(cr, el);
    if (el.fill) {
      // The rule must match the one used for painting, so that a hole left by overlapping shapes
      // is not hit either.
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
      if (cairo_in_fill(cr, lx, ly)) hit = true;
    }
    if (!hit && el.line) {
      applyLineStyle(cr, el.lineWidth, el.caps, el.joints, el.miterLimit);
      if (cairo_in_stroke(cr, lx, ly)) hit = true;
    }
    if (hit) break;
  }
  cairo_new_path(cr);
  return hit;
}

// True for a single opaque, unstroked rectangle whose corners all land on whole device pixels. An
// element that began with a carried pen position has six commands and does not qualify.
bool Graphics::opaqueDeviceRect(const RenderContext& ctx) const {
  const ColorTransform& ct = ctx.colour;
  if (d_->elements.size() != 1 || ctx.alpha != 1 || ct.alphaMultiplier != 1 || ct.alphaOffset != 0) return false;
  const Element& el = d_->elements.front();
  if (!el.fill || el.line || el.fillAlpha != 1 || el.cmds.size() != 5) return false;
  const Op ops[] = {Op::Move, Op::Line, Op::Line, Op::Line, Op::Close};
  for (size_t i = 0; i < 5; ++i)
    if (el.cmds[i].op != ops[i]) return false;
  auto px = [&](size_t i) { return el.cmds[i].v[0]; };
  auto py = [&](size_t i) { return el.cmds[i].v[1]; };
  // The first edge may run across or down; either way the four points must form a rectangle
  // parallel to the axes.
  const bool across = py(0) == py(1) && px(1) == px(2) && py(2) == py(3) && px(3) == px(0);
  const bool down = px(0) == px(1) && py(1) == py(2) && px(2) == px(3) && py(3) == py(0);
  if (!across && !down) return false;
  cairo_matrix_t m;
  cairo_get_matrix(ctx.cr, &m);
  // Rotation or skew would tilt the edges off the pixel grid.
  if (m.xy != 0 || m.yx != 0) return false;
  auto whole = [](double v) { return std::isfinite(v) && v == std::floor(v); };
  // At scale 1.5 with no offset, x = 10 lands on 15 and qualifies, while x = 11 lands on 16.5 and
  // would need a blended edge.
  const double x0 = m.xx * px(0) + m.x0, y0 = m.yy * py(0) + m.y0;
  const double x1 = m.xx * px(2) + m.x0, y1 = m.yy * py(2) + m.y0;
  return whole(x0) && whole(y0) && whole(x1) && whole(y1) && x0 != x1 && y0 != y1;
}

void Graphics::draw(RenderContext& ctx) const {
  if (d_->elements.empty()) return;
  // Filling an opaque rectangle on whole device pixels sets them to its colour, as copying its
  // raster would, without the copy.
  if (opaqueDeviceRect(ctx)) {
    drawDirect(ctx);
    return;
  }
  const ColorTransform& ct = ctx.colour;
  // Only opacity inherited through the context counts here; an element with its own alpha below 1
  // can still go through the cached raster.
  if (ctx.alpha != 1 || ct.alphaMultiplier != 1 || ct.alphaOffset != 0)
    drawTranslucent(ctx);
  else if (!drawCached(*this, ctx))
    drawDirect(ctx);
}

// Needs the object's matrix already set on the context, because the width is given in object units
// and scaled by cairo when stroking.
void Graphics::strokeStyle(void* crv, const Element& el, double deviceScale) {
  cairo_t* cr = static_cast<cairo_t*>(crv);
  if (el.scaleMode == LineScaleMode::None) {
    // Stroke width in stage pixels, whatever the object's scale.
    double ux = 1, uy = 0;
    cairo_user_to_device_distance(cr, &ux, &uy);
    const double objScale = std::hypot(ux, uy);
    // Cancels the object's scale, measured along its x axis. Width 2 with deviceScale 2 under a
    // total scale of 6 gives 0.67 units, which comes out as 4 device pixels. A scale of 0 is
    // replaced by 1 to avoid dividing by it.
    applyLineStyle(cr, el.lineWidth * deviceScale / (objScale > 0 ? objScale : 1), el.caps, el.joints, el.miterLimit);
  } else {
    applyLineStyle(cr, el.lineWidth, el.caps, el.joints, el.miterLimit);
  }
}

void Graphics::drawDirect(RenderContext& ctx) const {
  cairo_t* cr = ctx.cr;
  for (const Element& el : d_->elements) {
    if (el.cmds.empty() || (!el.fill && !el.line)) continue;
    replay(cr, el);
    if (el.fill) {
      setSourceColour(cr, el.fillRgb, el.fillAlpha, ctx);
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
      // cairo_fill would clear the path that the stroke below still needs.
      if (el.line)
        cairo_fill_preserve(cr);
      else
        cairo_fill(cr);
    }
    if (el.line) {
      setSourceColour(cr, el.lineRgb, el.lineAlpha, ctx);
      strokeStyle(cr, el, ctx.deviceScale);
      cairo_stroke(cr);
    }
  }
  cairo_new_path(cr);
}

namespace {
// cairo takes a source whose alpha rounds to 0xff00 or more (of 0xffff) as opaque and composites it
// another way; coverage stands in for translucent sources only.
bool translucentSource(double alpha) { return alpha > 0 && alpha * 0xffff < 0xfe00; }
}  // namespace

void Graphics::drawTranslucent(RenderContext& ctx) const {
  cairo_t* cr = ctx.cr;
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // Splits the offset into whole pixels and a fraction. Only the fraction goes into the key, so a
  // drawing moved from 12.25 to 40.25 keeps 0.25 and can use the same coverage.
  const double ix = std::floor(m.x0), iy = std::floor(m.y0);
  const bool cacheable = ctx.drawnTarget && std::isfinite(ix) && std::isfinite(iy) && std::isfinite(m.xx) && std::isfinite(m.yx) &&
                         std::isfinite(m.xy) && std::isfinite(m.yy);
  // Carries what the shape callback needs through a plain pointer; the callback itself captures
  // nothing.
  struct Part {
    const Graphics* g;
    const Element* el;
    bool line;
    double deviceScale;
  };
  auto shape = [](cairo_t* c, const void* arg) {
    const Part& p = *static_cast<const Part*>(arg);
    p.g->replay(c, *p.el);
    if (p.line)
      strokeStyle(c, *p.el, p.deviceScale);
    else
      cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD);
  };
  const ColorTransform& ct = ctx.colour;
  for (size_t i = 0; i < d_->elements.size(); ++i) {
    const Element& el = d_->elements[i];
    if (el.cmds.empty() || (!el.fill && !el.line)) continue;
    // Fill first, then stroke, so the line lies on top. Each has its own coverage, told apart in
    // the key by the element's index and this flag.
    for (const bool line : {false, true}) {
      if (!(line ? el.line : el.fill)) continue;
      const uint32_t rgb = line ? el.lineRgb : el.fillRgb;
      const double alpha = line ? el.lineAlpha : el.fillAlpha;
      setSourceColour(cr, rgb, alpha, ctx);
      const Part part{this, &el, line, ctx.deviceScale};
      // deviceScale belongs in the key because strokes that ignore the object's scale depend on
      // it.
      const CoverageKey key{stamp(), static_cast<uint32_t>(i), line, m.xx, m.yx, m.xy, m.yy,
                            m.x0 - ix, m.y0 - iy, ctx.deviceScale};
      // The opacity tested is the final one: the element's alpha passes through the colour
      // transform on a 0 to 255 scale, then is multiplied by the context's. When coverage cannot
      // be used, the shape is drawn directly with the source colour already set.
      if (cacheable && translucentSource(ct.alpha(alpha * 255.0) / 255.0 * ctx.alpha) &&
          paintCoverage(key, cr, ix, iy, shape, &part))
        continue;
      shape(cr, &part);
      if (line)
        cairo_stroke(cr);
      else
        cairo_fill(cr);
    }
  }
  cairo_new_path(cr);
}

}  // namespace rt
