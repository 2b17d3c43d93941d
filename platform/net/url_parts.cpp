/*
 * Splits a URL with libcurl's URL parser, called through the shared CurlLibrary, and rebuilds a
 * log form from chosen parts of that result, so a URL that does not parse is logged as a fixed
 * text.
 */
#include "platform/net/url_parts.h"

#include <memory>

#include "platform/net/curl_library.h"

namespace rt {
namespace {

// The cleanup function is reached through the library object, so the handle carries a pointer to
// it.
struct UrlDeleter {
  const CurlLibrary* curl;
  void operator()(CURLU* h) const { curl->url_cleanup(h); }
};

std::string part(const CurlLibrary& curl, CURLU* h, CURLUPart which) {
  char* text = nullptr;
  if (curl.url_get(h, which, &text, 0) != CURLUE_OK || text == nullptr) return {};
  // Copied before the free: libcurl allocated the text and its own free must release it.
  std::string out(text);
  curl.free(text);
  return out;
}

}  // namespace

std::optional<UrlParts> parseUrl(std::string_view url) {
  const CurlLibrary& curl = CurlLibrary::shared();
  if (!curl.loaded()) return std::nullopt;
  std::unique_ptr<CURLU, UrlDeleter> h(curl.url(), UrlDeleter{&curl});
  if (!h) return std::nullopt;
  // curl_url_set needs a terminated string and would stop at an embedded NUL.
  if (url.find('\0') != std::string_view::npos) return std::nullopt;
  const std::string text(url);
  // The flag accepts schemes libcurl cannot transfer, so parsing alone does not rule on them.
  if (curl.url_set(h.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    return std::nullopt;
  }
  UrlParts parts;
  parts.scheme = part(curl, h.get(), CURLUPART_SCHEME);
  parts.host = part(curl, h.get(), CURLUPART_HOST);
  parts.port = part(curl, h.get(), CURLUPART_PORT);
  parts.path = part(curl, h.get(), CURLUPART_PATH);
  parts.query = part(curl, h.get(), CURLUPART_QUERY);
  if (parts.scheme.empty() || parts.host.empty()) return std::nullopt;
  if (parts.path.empty()) parts.path.push_back('/');
  return parts;
}

std::string redactUrl(std::string_view url) {
  const auto parts = parseUrl(url);
  if (!parts) return "(invalid url)";
  std::string out;
  out.append(parts->scheme).append("://").append(parts->host);
  if (!parts->port.empty()) out.append(":").append(parts->port);
  out.append(parts->path);
  return out;
}

}  // namespace rt
