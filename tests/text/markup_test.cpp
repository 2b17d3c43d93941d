/*
 * Checks the HTML subset of the text fields in both directions: parseMarkup turns markup into runs
 * of equally formatted text, and writeMarkup turns runs back into one canonical form. Most tests
 * flatten the runs into a string with describe() and compare that with a literal, always starting
 * from the format in base(). Malformed input must survive as visible text, and the written form
 * must parse back to the same runs.
 */
#include <gtest/gtest.h>

#include "platform/text/markup.h"

namespace {

// The format of text outside any tag. An expected run ending in 2b2e36|24 is therefore one that no
// tag has changed.
rt::CharFormat base() {
  rt::CharFormat f;
  f.face = "游ゴシック";
  f.size = 24;
  f.color = 0x2b2e36;
  return f;
}

// Runs in a compact form for comparison: "text|color|size|b" per run, separated by " / ".
std::string describe(const std::vector<rt::TextRun>& runs) {
  std::string out;
  for (const auto& r : runs) {
    if (!out.empty()) out += " / ";
    // Six hex digits and the terminator fit. A value wider than 24 bits would be cut by snprintf,
    // not overflow.
    char col[8];
    std::snprintf(col, sizeof col, "%06x", r.format.color);
    std::string t = r.text;
    // The replacement is a backslash and the letter n, with no line break in it, so the search
    // comes to an end.
    for (size_t p; (p = t.find('\n')) != std::string::npos;) t.replace(p, 1, "\\n");
    // The size is cut to a whole number and the face is left out, so 12.5 and 12 look the same
    // here. Differences of that kind need a comparison of the written markup.
    out += t + "|" + col + "|" + std::to_string(static_cast<int>(r.format.size)) + (r.format.bold ? "|b" : "");
  }
  return out;
}

struct Case {
  const char* html;
  const char* runs;
};

TEST(Markup, TheSubsetInBothCasesAndQuotings) {
  // Relative sizes build on the enclosing element: 24 + 6 = 30, and within that 30 - 2 = 28.
  // Neighbouring runs with the same format are joined, as in ab. A paragraph end breaks the line
  // only when more follows, and a font element left open holds to the end of the text.
  const Case cases[] = {
      {"plain", "plain|2b2e36|24"},
      {R"(<FONT COLOR="#EB6100">赤</FONT>字)", "赤|eb6100|24 / 字|2b2e36|24"},
      {"<font color='#bd3703'>語</font>", "語|bd3703|24"},
      {R"(<FONT COLOR="#eb6100" SIZE="30">大</FONT>)", "大|eb6100|30"},
      {"<font size=18 color=#005752>小</font>", "小|005752|18"},
      {"<font size='+6'>a<font size='-2'>b</font></font>", "a|2b2e36|30 / b|2b2e36|28"},
      {"<b>太</b>細", "太|2b2e36|24|b / 細|2b2e36|24"},
      {"<B><FONT COLOR=\"#FF0000\">x</FONT>y</B>", "x|ff0000|24|b / y|2b2e36|24|b"},
      {"一<br>二<BR/>三<br />四", "一\\n二\\n三\\n四|2b2e36|24"},
      {"a\r\nb\rc\nd", "a\\nb\\nc\\nd|2b2e36|24"},
      {"&lt;b&gt; &amp; &quot;&apos; &#12354;&#x3044;", "<b> & \"' あい|2b2e36|24"},
      {"<P ALIGN=\"CENTER\">一</P><P>二</P>", "一\\n二|2b2e36|24"},
      {"<font color='#111111'>a</font><font color='#111111'>b</font>", "ab|111111|24"},
      {"<font color='#ff0000'>open to the end", "open to the end|ff0000|24"},
  };
  for (const Case& c : cases) EXPECT_EQ(describe(rt::parseMarkup(c.html, base()).runs), c.runs) << c.html;
}

TEST(Markup, MalformedMarkupStandsAsText) {
  // What is not a known, complete tag or entity stays in the text character for character, closing
  // tags without an opening one included. The last cases differ: the tag is recognised and
  // removed, but its bad value has no effect. Size -30 would give 24 - 30 = -6, so it is ignored
  // like 0, and x and y join into one run.
  const Case cases[] = {
      {"a < b", "a < b|2b2e36|24"},
      {"1<2 and 3>2", "1<2 and 3>2|2b2e36|24"},
      {"<font color='#ff0000'", "<font color='#ff0000'|2b2e36|24"},
      {"<font color='#ff0000>x", "<font color='#ff0000>x|2b2e36|24"},
      {"x</font>y", "x</font>y|2b2e36|24"},
      {"<span>x</span>", "<span>x</span>|2b2e36|24"},
      {"<ヒント>", "<ヒント>|2b2e36|24"},
      {"<>", "<>|2b2e36|24"},
      {"<fontcolor='#ff0000'>x", "<fontcolor='#ff0000'>x|2b2e36|24"},
      {"&bogus; &; &#xZZ; &#0; & alone", "&bogus; &; &#xZZ; &#0; & alone|2b2e36|24"},
      {"</br>", "</br>|2b2e36|24"},
      {"</p>x", "</p>x|2b2e36|24"},
      // Bad values are ignored, the tag still counts.
      {"<font color='red' size='huge'>x</font>", "x|2b2e36|24"},
      {"<font color='#12345'>x</font>", "x|2b2e36|24"},
      {"<font size='0'>x</font><font size='-30'>y</font>", "xy|2b2e36|24"},
  };
  for (const Case& c : cases) EXPECT_EQ(describe(rt::parseMarkup(c.html, base()).runs), c.runs) << c.html;
}

TEST(Markup, ParagraphAlignmentIsTakenFromTheFirstParagraph) {
  EXPECT_EQ(rt::parseMarkup("<p align='right'>x</p>", base()).align, rt::TextAlign::Right);
  // The second paragraph asks for another alignment and is ignored.
  EXPECT_EQ(rt::parseMarkup("<P ALIGN=\"CENTER\">x</P><P ALIGN=\"LEFT\">y</P>", base()).align, rt::TextAlign::Center);
  EXPECT_FALSE(rt::parseMarkup("x", base()).align.has_value());
  // An unknown value leaves the alignment unset, as if there were no attribute, so the caller can
  // apply its own.
  EXPECT_FALSE(rt::parseMarkup("<p align='middle'>x</p>", base()).align.has_value());
}

TEST(Markup, ReadBackFormIsStableUnderParsing) {
  const char* inputs[] = {
      "",
      "あ",
      "<font color='#bd3703'>【ミルテ堂】</font><br>いらっしゃい<br><br>",
      R"(<FONT COLOR="#eb6100" SIZE="30">大</FONT>普通<b>太<font color='#010203'>字</font></b>)",
      "&lt;tag&gt; &amp; \"quotes\"",
      "<font size='12.5' face='游ゴシック体'>x</font>",
      "a\n\nb\n",
  };
  for (const char* in : inputs) {
    const rt::ParsedMarkup first = rt::parseMarkup(in, base());
    // The first writing may differ from the input. Only from here on does the form have to be
    // stable.
    const std::string once = rt::writeMarkup(first.runs, rt::TextAlign::Left, base());
    const rt::ParsedMarkup second = rt::parseMarkup(once, base());
    EXPECT_EQ(describe(second.runs), describe(first.runs)) << in;
    // Right is a deliberate mismatch: the text was written with Left, so if parsing lost the
    // alignment, the fallback would make the two strings differ. This comparison also covers the
    // face and the fraction in size 12.5.
    EXPECT_EQ(rt::writeMarkup(second.runs, second.align.value_or(rt::TextAlign::Right), base()), once) << in;
  }
}

TEST(Markup, ReadBackFormWrapsEveryRunInAFullFontElement) {
  rt::CharFormat f = base();
  EXPECT_EQ(rt::writeMarkup({{"あ", f}}, rt::TextAlign::Left, f),
            R"(<P ALIGN="LEFT"><FONT FACE="游ゴシック" SIZE="24" COLOR="#2B2E36">あ</FONT></P>)");
  rt::CharFormat bold = f;
  bold.bold = true;
  // An empty face leaves out the FACE attribute altogether.
  bold.face.clear();
  bold.size = 12.5;
  bold.color = 0xeb6100;
  EXPECT_EQ(rt::writeMarkup({{"a<b\n", bold}}, rt::TextAlign::Center, f),
            R"(<P ALIGN="CENTER"><FONT SIZE="12.5" COLOR="#EB6100"><B>a&lt;b<BR></B></FONT></P>)");
  // With no runs there is no format to take, so the third argument supplies the font of the empty
  // element.
  EXPECT_EQ(rt::writeMarkup({}, rt::TextAlign::Right, f),
            R"(<P ALIGN="RIGHT"><FONT FACE="游ゴシック" SIZE="24" COLOR="#2B2E36"></FONT></P>)");
}

TEST(Markup, EscapedDataComesBackAsTheSameText) {
  // Each text looks like markup or entities. Were one escaped incompletely, it would vanish from
  // the text, split the run or change the outer colour.
  const char* texts[] = {"<b>太字ではない</b>", "a & b", "\"quoted\" 'single'", "&amp; stays", "<font color='#ff0000'>"};
  for (const char* t : texts) {
    const auto runs = rt::parseMarkup("<font color='#eb6100'>" + rt::escapeHtml(t) + "</font>", base()).runs;
    // Stops the test here if the count is wrong, since runs[0] is read next.
    ASSERT_EQ(runs.size(), 1u) << t;
    EXPECT_EQ(runs[0].text, t);
    EXPECT_EQ(runs[0].format.color, 0xeb6100u);
  }
  EXPECT_EQ(rt::escapeHtml("<a href=\"x\">&'"), "&lt;a href=&quot;x&quot;&gt;&amp;&apos;");
}

TEST(Markup, InvalidUtf8IsReplaced) {
  EXPECT_EQ(rt::validUtf8("ok"), "ok");
  // The literal is split because a hex escape takes in every hex digit that follows, and b is one.
  EXPECT_EQ(rt::validUtf8("a\xff" "b"), "a\xef\xbf\xbd" "b");
  // These are the first two bytes of a three-byte character. Each becomes its own U+FFFD.
  EXPECT_EQ(rt::validUtf8("\xe3\x81"), "\xef\xbf\xbd\xef\xbf\xbd") << "one mark per stray byte";
}

}  // namespace
