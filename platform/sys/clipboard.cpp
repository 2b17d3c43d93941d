/*
 * Gives the text clipboard two backings, SDL's and a plain string in memory. Both report empty
 * text as no text, and the SDL one checks that video is up before it touches the clipboard.
 */
#include "platform/sys/clipboard.h"

#include <SDL.h>

#include "platform/core/log.h"

namespace rt {
namespace {

bool videoReady(const char* op) {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
  logLine(std::string("[Clipboard] <WARNING> ") + op + " @ SDL video is not initialised");
  return false;
}

}  // namespace

bool SdlClipboard::setText(std::string_view text) {
  if (!videoReady("setText()")) return false;
  // SDL takes a C string, and a string_view need not end in a NUL.
  const std::string copy(text);
  if (SDL_SetClipboardText(copy.c_str()) != 0) {
    logLine(std::string("[Clipboard] <WARNING> setText() @ ") + SDL_GetError());
    return false;
  }
  return true;
}

std::optional<std::string> SdlClipboard::text() {
  if (!videoReady("text()")) return std::nullopt;
  if (SDL_HasClipboardText() != SDL_TRUE) return std::nullopt;
  char* raw = SDL_GetClipboardText();
  if (raw == nullptr) return std::nullopt;
  // Copied first, since the buffer comes from SDL and must be given back with SDL_free.
  std::string out(raw);
  SDL_free(raw);
  if (out.empty()) return std::nullopt;
  return out;
}

bool MemoryClipboard::setText(std::string_view text) {
  text_ = std::string(text.substr(0, text.find('\0')));  // as the system clipboard keeps it
  return true;
}

std::optional<std::string> MemoryClipboard::text() {
  if (!text_ || text_->empty()) return std::nullopt;
  return text_;
}

}  // namespace rt
