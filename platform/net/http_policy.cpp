/*
 * Decides whether a URL may be requested, from its scheme and host alone. checkHttpPolicy() parses
 * a URL and passes its parts to judgeHttpTarget(), which callers with a parsed URL use directly.
 */
#include "platform/net/http_policy.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>

#include "platform/net/url_parts.h"

namespace rt {

// Works on the text of the host without resolving names, so another name that points to this
// machine does not count.
bool isLoopbackHost(std::string_view host) {
  std::string h(host);
  std::transform(h.begin(), h.end(), h.begin(), [](unsigned char c) { return std::tolower(c); });
  if (h == "localhost") return true;
  in_addr v4{};
  if (inet_pton(AF_INET, h.c_str(), &v4) == 1) {
    return (ntohl(v4.s_addr) >> 24) == 127;
  }
  // A URL writes an IPv6 host in brackets, which inet_pton does not accept: "[::1]" becomes "::1".
  if (h.size() >= 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
  in6_addr v6{};
  if (inet_pton(AF_INET6, h.c_str(), &v6) == 1) {
    return IN6_IS_ADDR_LOOPBACK(&v6);
  }
  return false;
}

HttpPolicyVerdict judgeHttpTarget(std::string_view scheme, std::string_view host) {
  HttpPolicyVerdict v;
  if (scheme == "https") {
    v.allowed = true;
  } else if (scheme == "http") {
    if (isLoopbackHost(host)) {
      v.allowed = true;
      v.loopback = true;
    } else {
      v.reason = "plain http only to loopback hosts";
    }
  } else {
    v.reason = "scheme not allowed";
  }
  return v;
}

HttpPolicyVerdict checkHttpPolicy(std::string_view url) {
  const auto parts = parseUrl(url);
  if (!parts) {
    HttpPolicyVerdict v;
    v.reason = "invalid url";
    return v;
  }
  return judgeHttpTarget(parts->scheme, parts->host);
}

}  // namespace rt
