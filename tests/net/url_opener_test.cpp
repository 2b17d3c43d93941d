/*
 * Checks which URLs an opener accepts and how buildUrl adds query values to an address. The
 * recording opener keeps what it accepted, so the test can compare that list, in order, with the
 * cases marked as opened.
 */
#include <gtest/gtest.h>

#include "platform/sys/url.h"
#include "support/log_capture.h"

namespace {

TEST(UrlOpener, OpensOnlyHttpAndHttps) {
  testsupport::LogCapture log;
  rt::RecordingUrlOpener opener;
  struct Case {
    const char* url;
    bool opened;
  } cases[] = {
      {"https://app.example.com/api_v1/review.php?app_id=12", true},
      {"http://app.example.com/zt-friend?12-banner", true},
      {"HTTPS://app.example.com/", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:a@example.com", false},
      {"ftp://example.com/", false},
      {"sms:+8100000000?body=SECRET", false},
      {"app.example.com/page", false},
      {"-h", false},
      {"https://exa mple.com/", false},
      {"", false},
  };
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    EXPECT_EQ(opener.open(c.url), c.opened) << c.url;
    // The opener and the free function must give the same verdict for each URL.
    EXPECT_EQ(rt::isOpenableUrl(c.url), c.opened) << c.url;
    if (c.opened) expected.emplace_back(c.url);
  }
  EXPECT_EQ(opener.opened(), expected);
  EXPECT_TRUE(log.contains("[UrlOpener] <WARNING> open() @ refused scheme: ftp")) << log.all();
  // The refused sms URL carries a message body. The log may name the scheme but must not repeat
  // the rest.
  EXPECT_FALSE(log.contains("SECRET")) << log.all();
}

TEST(BuildUrl, PercentEncodesEveryValue) {
  EXPECT_EQ(rt::buildUrl("https://app.example.com/api_v1/toiawase.php",
                         {{"app_name", "ミルテ堂"}, {"app_ver", "1.0.0"}, {"zt_user_id", "aB&c=d e"}}),
            "https://app.example.com/api_v1/toiawase.php?app_name=%E3%83%9F%E3%83%AB%E3%83%86%E5%A0%82"
            "&app_ver=1.0.0&zt_user_id=aB%26c%3Dd%20e");
  // The base already has a query, so the new pair is joined with an ampersand, and the slash in
  // the value is escaped.
  EXPECT_EQ(rt::buildUrl("https://h/review.php?app_id=12", {{"x", "/"}}), "https://h/review.php?app_id=12&x=%2F");
  EXPECT_EQ(rt::buildUrl("https://h/p", {}), "https://h/p");
}

}  // namespace
