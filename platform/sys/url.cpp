/*
 * Lets web addresses through to the browser or to a recorder. open() parses the text and checks
 * the scheme, then hands a copy to the subclass's openChecked(), so the subclasses need no check
 * of their own.
 */
#include "platform/sys/url.h"

#include <SDL.h>

#include "platform/core/log.h"
#include "platform/net/url_parts.h"

namespace rt {

bool isOpenableUrl(std::string_view url) {
  const auto parts = parseUrl(url);
  // The same test as in open(), so the two must change together.
  return parts && (parts->scheme == "http" || parts->scheme == "https");
}

bool UrlOpener::open(std::string_view url) {
  const auto parts = parseUrl(url);
  if (!parts) {
    // The text failed to parse, so it is left out of the log.
    logLine("[UrlOpener] <WARNING> open() @ refused: not an absolute URL");
    return false;
  }
  if (parts->scheme != "http" && parts->scheme != "https") {
    logLine("[UrlOpener] <WARNING> open() @ refused scheme: " + parts->scheme);
    return false;
  }
  return openChecked(std::string(url));
}

bool SdlUrlOpener::openChecked(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) != 0) {
    logLine("[UrlOpener] <WARNING> open() @ " + redactUrl(url) + ": " + SDL_GetError());
    return false;
  }
  return true;
}

bool RecordingUrlOpener::openChecked(const std::string& url) {
  opened_.push_back(url);
  return true;
}

std::string buildUrl(std::string_view base, const FormFields& query) { return appendQuery(base, query); }

}  // namespace rt
