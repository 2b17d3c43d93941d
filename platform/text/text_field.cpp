#include "platform/text/text_field.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include "platform/display/paint.h"
#include "platform/text/fonts.h"

namespace rt {

struct TextField::Impl {
  std::string plain;
  mutable PangoLayout* layout = nullptr;
  mutable bool dirty = true;
  ~Impl() {
    if (layout) g_object_unref(layout);
  }
};

TextField::TextField() : impl_(std::make_unique<Impl>()) {}
TextField::~TextField() = default;

std::string TextField::text() const { return impl_->plain; }

void TextField::setText(const std::string& plain) {
  impl_->plain = plain;
  impl_->dirty = true;
  applyAutoSize();
}

void TextField::appendText(const std::string& plain) { setText(impl_->plain + plain); }

std::string TextField::htmlText() const { return impl_->plain; }

void TextField::setHtmlText(const std::string& html) { setText(html); }

void TextField::setTextFormat(const TextFormat& f) {
  defaultTextFormat = f;
  impl_->dirty = true;
  applyAutoSize();
}

void TextField::setWidth(double w) {
  boxW_ = std::max(0.0, w);
  impl_->dirty = true;
}

void TextField::setHeight(double h) { boxH_ = std::max(0.0, h); }

void TextField::relayout() const {
  if (!impl_->layout) impl_->layout = pango_layout_new(fonts::context());
  if (!impl_->dirty) return;
  PangoLayout* l = impl_->layout;
  PangoFontDescription* fd = fonts::description(defaultTextFormat.size, defaultTextFormat.bold);
  pango_layout_set_font_description(l, fd);
  pango_font_description_free(fd);
  pango_layout_set_text(l, impl_->plain.c_str(), -1);
  if (wordWrap) {
    pango_layout_set_width(l, static_cast<int>(boxW_ * PANGO_SCALE));
    pango_layout_set_wrap(l, PANGO_WRAP_CHAR);
  } else {
    pango_layout_set_width(l, -1);
  }
  pango_layout_set_alignment(l, defaultTextFormat.align == TextAlign::Center  ? PANGO_ALIGN_CENTER
                                : defaultTextFormat.align == TextAlign::Right ? PANGO_ALIGN_RIGHT
                                                                              : PANGO_ALIGN_LEFT);
  impl_->dirty = false;
}

double TextField::textWidth() const {
  relayout();
  PangoRectangle ink, logical;
  pango_layout_get_pixel_extents(impl_->layout, &ink, &logical);
  return logical.width;
}

double TextField::textHeight() const {
  relayout();
  PangoRectangle ink, logical;
  pango_layout_get_pixel_extents(impl_->layout, &ink, &logical);
  return logical.height;
}

int TextField::numLines() const {
  relayout();
  return pango_layout_get_line_count(impl_->layout);
}

void TextField::applyAutoSize() {
  if (autoSize == AutoSize::None) return;
  const double w = textWidth() + 4, h = textHeight() + 4;
  if (!wordWrap) {
    if (autoSize == AutoSize::Center) x += (boxW_ - w) / 2;
    if (autoSize == AutoSize::Right) x += boxW_ - w;
    boxW_ = w;
  }
  boxH_ = h;
}

Rect TextField::contentBounds() const { return {0, 0, boxW_, boxH_}; }

bool TextField::hitContent(double lx, double ly) const { return lx >= 0 && ly >= 0 && lx < boxW_ && ly < boxH_; }

void TextField::drawContent(RenderContext& ctx) {
  cairo_t* cr = ctx.cr;
  if (background) {
    setSourceColour(cr, backgroundColor, 1, ctx);
    cairo_rectangle(cr, 0, 0, boxW_, boxH_);
    cairo_fill(cr);
  }
  if (border) {
    setSourceColour(cr, borderColor, 1, ctx);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, 0.5, 0.5, boxW_ - 1, boxH_ - 1);
    cairo_stroke(cr);
  }
  relayout();
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, boxW_, boxH_);
  cairo_clip(cr);
  setSourceColour(cr, defaultTextFormat.color, 1, ctx);
  double dx = 2;
  if (!wordWrap && defaultTextFormat.align != TextAlign::Left) {
    const double free = boxW_ - 4 - textWidth();
    dx += defaultTextFormat.align == TextAlign::Center ? free / 2 : free;
  }
  cairo_move_to(cr, dx, 2);
  pango_cairo_show_layout(cr, impl_->layout);
  cairo_restore(cr);
}

}  // namespace rt
