#pragma once

#include <string>

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontDescription PangoFontDescription;

namespace rt::fonts {

// The bundled Gothic face, loaded by path so that layout never depends on the machine's font fallback.
// The path is a setting (MIRTE_FONT in the environment, or setFontPath before first use).
void setFontPath(const std::string& path);
const std::string& fontPath();
// The family name every font name of the game maps to.
const std::string& family();
// A Pango context with Japanese as its language and fixed (hinting-free) metrics, for layout and drawing.
PangoContext* context();
PangoFontDescription* description(double pixelSize, bool bold);

}  // namespace rt::fonts
