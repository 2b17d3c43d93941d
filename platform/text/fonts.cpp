/*
 * Builds one Pango context on a fontconfig configuration that holds a single font file. The first
 * call of context() resolves the path, loads the face and stores the family name found in it;
 * later calls return the same context. A path set after that changes what fontPath() returns but
 * no longer the font in use.
 */
#include "platform/text/fonts.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <cstdlib>

#include "platform/core/log.h"

namespace rt::fonts {

namespace {
std::string g_path;
// Stands until context() has read the name from the font file, and stays when the file can't be
// loaded.
std::string g_family = "IPAGothic";
PangoContext* g_context = nullptr;

// Bold of a face without a bold cut is drawn emboldened (the rule the system configuration carries,
// which the private configuration leaves out).
const char kSyntheticBold[] = R"(<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "fonts.dtd"><fontconfig>
<match target="font">
  <test name="weight" compare="less_eq"><const>medium</const></test>
  <test target="pattern" name="weight" compare="more_eq"><const>bold</const></test>
  <edit name="embolden" mode="assign"><bool>true</bool></edit>
  <edit name="weight" mode="assign"><const>bold</const></edit>
</match></fontconfig>)";

const char* kDefaultPaths[] = {
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
};
}  // namespace

void setFontPath(const std::string& path) { g_path = path; }

const std::string& fontPath() {
  // The path found is kept. While none is found, the search runs again at the next call.
  if (g_path.empty()) {
    if (const char* env = std::getenv("MIRTE_FONT"); env && *env) {
      g_path = env;
    } else {
      // Tried in order; the first file that opens wins.
      for (const char* p : kDefaultPaths) {
        if (FILE* f = std::fopen(p, "rb")) {
          std::fclose(f);
          g_path = p;
          break;
        }
      }
    }
  }
  return g_path;
}

const std::string& family() { return g_family; }

PangoContext* context() {
  if (g_context) return g_context;
  // A private fontconfig configuration holding only our face: no system fallback can change layout.
  FcConfig* config = FcConfigCreate();
  if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kSyntheticBold), FcFalse))
    logLine("[rt] <WARN> fonts: synthetic bold is not available");
  const std::string& path = fontPath();
  if (path.empty() || !FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str()))) {
    logLine("[rt] <ERROR> fonts: cannot load the Gothic font \"" + path + "\"");
  } else {
    // Index 0 asks for the first face, which matters for a .ttc collection.
    FcPattern* pat = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, nullptr, nullptr);
    if (pat) {
      FcChar8* fam = nullptr;
      // fam points into the pattern, so it is copied before the pattern is destroyed.
      if (FcPatternGetString(pat, FC_FAMILY, 0, &fam) == FcResultMatch) g_family = reinterpret_cast<char*>(fam);
      FcPatternDestroy(pat);
    }
  }
  PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
  pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
  // The font map holds its own reference to the configuration, as the context does to the map.
  FcConfigDestroy(config);
  g_context = pango_font_map_create_context(map);
  g_object_unref(map);
  pango_context_set_language(g_context, pango_language_from_string("ja"));
  cairo_font_options_t* fo = cairo_font_options_create();
  cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(g_context, fo);
  cairo_font_options_destroy(fo);
  return g_context;
}

PangoFontDescription* description(double pixelSize, bool bold) {
  // Has to come first: it may replace g_family, which is used below.
  context();
  PangoFontDescription* fd = pango_font_description_new();
  pango_font_description_set_family(fd, g_family.c_str());
  // Absolute sizes are in Pango units and ignore the resolution: 28 pixels become 28 * 1024 =
  // 28672.
  pango_font_description_set_absolute_size(fd, pixelSize * PANGO_SCALE);
  pango_font_description_set_weight(fd, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  return fd;
}

}  // namespace rt::fonts
