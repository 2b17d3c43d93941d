/*
 * Checks which URLs the runtime may contact and how a URL is shortened for display. Any host is
 * accepted over https, while plain http is accepted for loopback hosts alone, judged on the parsed
 * host and not on the raw text.
 */
#include <gtest/gtest.h>

#include "platform/net/http_policy.h"
#include "platform/net/url_parts.h"

namespace {

TEST(HttpPolicy, LoopbackHosts) {
  // The whole 127.x.x.x range counts as loopback, and letter case is ignored.
  for (const char* h : {"localhost", "LocalHost", "127.0.0.1", "127.255.255.254", "127.0.0.2", "[::1]", "::1"}) {
    EXPECT_TRUE(rt::isLoopbackHost(h)) << h;
  }
  // Names that merely begin like a loopback host must fail, as must the IPv4-mapped address and
  // the name with a trailing dot.
  for (const char* h : {"", "128.0.0.1", "0.0.0.0", "10.0.0.1", "::ffff:127.0.0.1", "[::2]", "localhost.",
                        "localhost.example.com", "127.0.0.1.example.com", "example.com"}) {
    EXPECT_FALSE(rt::isLoopbackHost(h)) << h;
  }
}

TEST(HttpPolicy, HttpsAnywhereHttpOnlyToLoopback) {
  struct Case {
    const char* url;
    bool allowed;
    bool loopback;
  } cases[] = {
      {"https://app.example.com/api_v1/get_max.php?app_id=1", true, false},
      {"HTTPS://app.example.com/", true, false},
      {"https://127.0.0.1:8443/", true, false},
      {"http://127.0.0.1:8080/ikou_ver2/save_get.php", true, true},
      {"http://localhost:8080/", true, true},
      {"http://[::1]:8080/", true, true},
      {"http://127.1/", true, true},  // the parser normalises it to 127.0.0.1
      {"http://app.example.com/", false, false},
      {"http://0.0.0.0:8080/", false, false},
      {"http://10.0.0.1/", false, false},
      {"http://[::ffff:127.0.0.1]/", false, false},
      {"http://127.0.0.1.nip.io/", false, false},
      {"ftp://127.0.0.1/", false, false},
      {"file:///etc/passwd", false, false},
      {"javascript:alert(1)", false, false},
      {"//127.0.0.1/", false, false},
      {"http://127.0.0.1/a b", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    const auto v = rt::checkHttpPolicy(c.url);
    EXPECT_EQ(v.allowed, c.allowed) << c.url;
    EXPECT_EQ(v.loopback, c.loopback) << c.url;
    EXPECT_EQ(v.reason.empty(), c.allowed) << c.url;
  }
}

TEST(RedactUrl, DropsUserInfoQueryAndFragment) {
  EXPECT_EQ(rt::redactUrl("https://user:pw@h.example:444/ikou_ver2/save_get.php?savekey=SECRET#f"),
            "https://h.example:444/ikou_ver2/save_get.php");
  EXPECT_EQ(rt::redactUrl("https://h.example"), "https://h.example/");
  // Text that cannot be parsed is replaced whole, because the secret might sit anywhere in it.
  EXPECT_EQ(rt::redactUrl("nonsense ?savekey=SECRET"), "(invalid url)");
}

}  // namespace
