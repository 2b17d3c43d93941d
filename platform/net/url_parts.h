#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rt {

// An absolute URL split by libcurl's URL parser, the one that the HTTP client also sends with.
struct UrlParts {
  std::string scheme;  // lower case
  std::string host;    // as written ("[::1]" keeps its brackets), IPv4 numbers normalised
  std::string port;    // "" when none was written
  std::string path;    // "/" at least
  std::string query;   // without "?", "" when none
};

// nullopt for anything that is not an absolute URL with a host (spaces and control bytes included),
// and for every URL when libcurl cannot be opened (logged once).
std::optional<UrlParts> parseUrl(std::string_view url);

// "scheme://host[:port]/path": the URL without user info, query and fragment, fit for a log line.
std::string redactUrl(std::string_view url);

}  // namespace rt
