#include "platform/net/url_parts.h"

#include <curl/curl.h>

#include <memory>

namespace rt {
namespace {

struct UrlDeleter {
  void operator()(CURLU* h) const { curl_url_cleanup(h); }
};

std::string part(CURLU* h, CURLUPart which) {
  char* text = nullptr;
  if (curl_url_get(h, which, &text, 0) != CURLUE_OK || text == nullptr) return {};
  std::string out(text);
  curl_free(text);
  return out;
}

}  // namespace

std::optional<UrlParts> parseUrl(std::string_view url) {
  std::unique_ptr<CURLU, UrlDeleter> h(curl_url());
  if (!h) return std::nullopt;
  // curl_url_set needs a terminated string and would stop at an embedded NUL.
  if (url.find('\0') != std::string_view::npos) return std::nullopt;
  const std::string text(url);
  if (curl_url_set(h.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    return std::nullopt;
  }
  UrlParts parts;
  parts.scheme = part(h.get(), CURLUPART_SCHEME);
  parts.host = part(h.get(), CURLUPART_HOST);
  parts.port = part(h.get(), CURLUPART_PORT);
  parts.path = part(h.get(), CURLUPART_PATH);
  parts.query = part(h.get(), CURLUPART_QUERY);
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
