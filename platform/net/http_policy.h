#pragma once

#include <string>
#include <string_view>

namespace rt {

// Where the HTTP client may go: HTTPS anywhere (certificates checked), plain HTTP only to a
// loopback host. Everything else is refused before any traffic.
struct HttpPolicyVerdict {
  bool allowed = false;
  bool loopback = false;  // plain HTTP to a loopback host: proxies are bypassed
  std::string reason;     // why it was refused (no query values)
};

// "localhost" (any case), 127.0.0.0/8 and ::1 (written "[::1]" or "::1").
bool isLoopbackHost(std::string_view host);

// Judges an already parsed scheme (lower case) and host.
HttpPolicyVerdict judgeHttpTarget(std::string_view scheme, std::string_view host);

// Parses and judges a URL.
HttpPolicyVerdict checkHttpPolicy(std::string_view url);

}  // namespace rt
