/*
 * Covers the form encoding used for queries and replies in both directions: percentEncode,
 * buildQuery and appendQuery write it, formDecode and parseForm read it. The readers return an
 * optional that is empty for malformed input. The last test joins the two halves by parsing what
 * buildQuery wrote.
 */
#include <gtest/gtest.h>

#include "platform/net/form.h"

namespace {

using rt::FormFields;

TEST(PercentEncode, KeepsOnlyUnreservedBytes) {
  // Escaping works on UTF-8 bytes, so ミ becomes its three bytes, %E3%83%9F.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {"a b", "a%20b"},
      {"&=+?/#%", "%26%3D%2B%3F%2F%23%25"},
      {"ミルテ堂", "%E3%83%9F%E3%83%AB%E3%83%86%E5%A0%82"},
      {"\n\t", "%0A%09"},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::percentEncode(c.in), c.out) << c.in;
}

TEST(BuildQuery, EncodesNamesAndValues) {
  EXPECT_EQ(rt::buildQuery({}), "");
  EXPECT_EQ(rt::buildQuery({{"app_id", "12"}, {"k y", "a&b=c"}, {"e", ""}}), "app_id=12&k%20y=a%26b%3Dc&e=");
}

TEST(AppendQuery, JoinsWithQuestionMarkOrAmpersand) {
  const FormFields f{{"x", "1 2"}};
  // The joining character depends on how the URL ends: none after a trailing ? or &, otherwise &
  // if there is a query and ? if not. A fragment stays last.
  struct Case {
    const char* url;
    const char* out;
  } cases[] = {
      {"https://h/p", "https://h/p?x=1%202"},
      {"https://h/p?", "https://h/p?x=1%202"},
      {"https://h/p?a=1", "https://h/p?a=1&x=1%202"},
      {"https://h/p?a=1&", "https://h/p?a=1&x=1%202"},
      {"https://h/p#top", "https://h/p?x=1%202#top"},
      {"https://h/p?a=1#top", "https://h/p?a=1&x=1%202#top"},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::appendQuery(c.url, f), c.out) << c.url;
  // Without fields no separator is added.
  EXPECT_EQ(rt::appendQuery("https://h/p?a", {}), "https://h/p?a");
}

TEST(FormDecode, DecodesAndRejectsMalformedEscapes) {
  EXPECT_EQ(rt::formDecode("a+b%20c%41%e3%83%9f"), "a b cAミ");
  EXPECT_EQ(rt::formDecode(""), "");
  for (const char* bad : {"%", "%4", "a%zz", "%G0", "x%"}) EXPECT_FALSE(rt::formDecode(bad)) << bad;
}

TEST(ParseForm, ReadsPairsOrRefusesWhatIsNotAForm) {
  EXPECT_EQ(*rt::parseForm("res_stat=ok&as_stat=5"), (FormFields{{"res_stat", "ok"}, {"as_stat", "5"}}));
  EXPECT_EQ(*rt::parseForm(""), FormFields{});
  // Empty pieces between ampersands are skipped, while an empty value is kept.
  EXPECT_EQ(*rt::parseForm("a=1&&b=&"), (FormFields{{"a", "1"}, {"b", ""}}));
  // The first equals sign splits the pair, later ones belong to the value.
  EXPECT_EQ(*rt::parseForm("a=b=c"), (FormFields{{"a", "b=c"}}));
  EXPECT_EQ(*rt::parseForm("k%20y=%E3%83%9F+x"), (FormFields{{"k y", "ミ x"}}));
  // One piece without an equals sign or a name refuses the whole text, so an HTML page is not
  // mistaken for a form.
  for (const char* bad : {"ok", "a=1&junk", "=x", "a=%zz", "<html>"}) EXPECT_FALSE(rt::parseForm(bad)) << bad;
}

TEST(ParseForm, RoundTripsBuildQuery) {
  const FormFields fields{{"jsonStr", "QUJD+/=="}, {"名前", "ミルテ堂 & 黒猫"}, {"empty", ""}, {"pct", "100%"}};
  EXPECT_EQ(*rt::parseForm(rt::buildQuery(fields)), fields);
}

}  // namespace
