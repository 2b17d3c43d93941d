// The bare program start-up is measured against: starts SDL, makes a 640 x 1120 cairo surface and lays
// out one Pango line, then exits.
#include <SDL.h>
#include <cairo.h>
#include <pango/pangocairo.h>

int main() {
  if (SDL_Init(SDL_INIT_EVENTS) != 0) return 1;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 1120);
  cairo_t* cr = cairo_create(surface);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* fd = pango_font_description_from_string("Sans 28px");
  pango_layout_set_font_description(layout, fd);
  pango_layout_set_text(layout, "いらっしゃいませ。", -1);
  int w = 0, h = 0;
  pango_layout_get_pixel_size(layout, &w, &h);
  pango_cairo_show_layout(cr, layout);
  pango_font_description_free(fd);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  SDL_Quit();
  return w > 0 && h > 0 ? 0 : 2;
}
