/*
 * Checks rt::TextField by setting plain text or markup and comparing what it reports and draws
 * with figures worked out by hand. field() makes a black 24-pixel field, and a test then either
 * reads sizes, line counts and markup back, or passes the field to draw() and examines the pixels
 * with inkColumns() and pixelsOf(). Sizes follow from the face: a kana is 24 pixels wide, a Latin
 * letter as used here 12, and a box adds 2 pixels on each side of its text. Markup tests feed
 * htmlText() of one field into another, since the string alone has to carry the formatting.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "platform/display/bitmap.h"
#include "platform/display/sprite.h"
#include "platform/text/text_field.h"
#include "support/golden.h"
#include "support/runtime_fixture.h"

namespace {

// The bundled Gothic face sets kana and kanji one em wide and lines one em high, with a 2-pixel gutter
// around the text.
constexpr double kSize = 24;

// The format is set before any text, so text given later without markup of its own is black and 24
// pixels high. Wrapping, auto-size and alignment stay at the class defaults until a test changes
// them.
std::shared_ptr<rt::TextField> field(double w, double h) {
  auto tf = std::make_shared<rt::TextField>();
  tf->defaultTextFormat.size = kSize;
  tf->defaultTextFormat.color = 0x000000;
  tf->setWidth(w);
  tf->setHeight(h);
  return tf;
}

// The bitmap starts opaque white, so a pixel of any other colour was put there by the object.
rt::BitmapDataPtr draw(rt::DisplayObject& o, int w, int h) {
  auto bd = rt::BitmapData::create(w, h, false, 0xffffffff);
  bd->draw(o);
  return bd;
}

// Columns [first, last] holding ink (anything not white); {-1, -1} when none.
std::pair<int, int> inkColumns(const rt::BitmapData& bd) {
  // -1 marks "no ink yet"; column 0 is a valid answer, so 0 could not serve.
  int first = -1, last = -1;
  for (int x = 0; x < bd.width(); ++x)
    for (int y = 0; y < bd.height(); ++y)
      if (bd.getPixel(x, y) != 0xffffff) {
        // The first inked column is kept, while last moves on with each later one. One inked pixel
        // settles a column, hence the break.
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

// The range is half open, so the neighbouring ranges 0 to 74 and 74 to 176 share no column. The
// colour must match exactly: blended glyph edges do not count, and callers therefore ask for more
// than 20 pixels, not for an exact number.
int pixelsOf(const rt::BitmapData& bd, uint32_t rgb, int x0, int x1) {
  int n = 0;
  for (int y = 0; y < bd.height(); ++y)
    for (int x = x0; x < x1; ++x) n += bd.getPixel(x, y) == rgb;
  return n;
}

// Binary mode keeps the bytes of a PNG as they are. A file that cannot be opened gives an empty
// string, so two failed reads would compare equal; callers assert that saving worked first.
std::string slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

using TextFieldTest = testing_support::RuntimeTest;

TEST_F(TextFieldTest, JapaneseTextMeasuresByTheBundledFace) {
  auto tf = field(400, 100);
  // Width is that of the widest line and height is 24 per line: the second line of the two-line
  // case has 8 characters, so 192 by 48. Empty text measures 0 by 0 yet counts as one line, and a
  // final line end opens an empty line that adds height. "\r\n" is a single break, which makes
  // "a\r\nb\rc" three lines.
  struct Case {
    const char* text;
    double width, height;
    int lines;
  } cases[] = {
      {"", 0, 0, 1},
      {"あ", 24, 24, 1},
      {"ミルテ堂へようこそ", 9 * 24, 24, 1},
      {"ABCあいう", 3 * 12 + 3 * 24, 24, 1},
      {"一行目\n二行目の方が長い", 8 * 24, 48, 2},
      {"a\r\nb\rc", 12, 72, 3},
      {"末尾の改行\n", 5 * 24, 48, 2},
  };
  for (const auto& c : cases) {
    // One field serves all the cases, so each setText must replace the text and also the measure
    // of the case before.
    tf->setText(c.text);
    EXPECT_NEAR(tf->textWidth(), c.width, 0.01) << c.text;
    EXPECT_NEAR(tf->textHeight(), c.height, 0.01) << c.text;
    EXPECT_EQ(tf->numLines(), c.lines) << c.text;
  }
  tf->setText("a\r\nb\rc");
  EXPECT_EQ(tf->text(), "a\nb\nc") << "line ends read back as \\n";
}

TEST_F(TextFieldTest, HtmlSizesAndLeadingChangeTheMeasure) {
  auto tf = field(400, 100);
  // Widths along a line add up, 24 + 48 = 72, while the line is as high as its largest character,
  // 48.
  tf->setHtmlText(R"(あ<FONT SIZE="48">い</FONT>)");
  EXPECT_NEAR(tf->textWidth(), 24 + 48, 0.01);
  EXPECT_NEAR(tf->textHeight(), 48, 0.01);
  tf->setHtmlText("<b>あいう</b>");
  // Bold may widen the glyphs, so three plain ems are only the lower bound.
  EXPECT_GE(tf->textWidth(), 72);
  rt::TextFormat f = tf->defaultTextFormat;
  f.leading = 6;
  tf->setTextFormat(f);
  tf->setText("一<br>二");
  EXPECT_EQ(tf->numLines(), 1) << "plain text takes markup literally";
  tf->setHtmlText("一<br>二");
  // Leading lies between lines and not below the last one: 24 + 6 + 24 = 54.
  EXPECT_NEAR(tf->textHeight(), 24 + 6 + 24, 0.01);

  // setTextFormat reformats the whole text and becomes the format of text added later.
  f.color = 0xff0000;
  f.size = 30;
  // The two runs start with different sizes and colours. Once the format covers them and the
  // appended character, all three are alike and read back as one FONT run, 3 * 30 = 90 pixels
  // wide.
  tf->setHtmlText("<font color='#00ff00' size='12'>一</font>二");
  tf->setTextFormat(f);
  tf->appendText("三");
  EXPECT_EQ(tf->htmlText(), R"(<P ALIGN="LEFT"><FONT SIZE="30" COLOR="#FF0000">一二三</FONT></P>)");
  EXPECT_NEAR(tf->textWidth(), 90, 0.01);

  // A lone 0xff byte is not UTF-8. It is stored as the replacement character U+FFFD, whose bytes
  // are ef bf bd.
  tf->setText("a\xff");
  EXPECT_EQ(tf->text(), "a\xef\xbf\xbd");
  EXPECT_GT(tf->textWidth(), 12);
}

TEST_F(TextFieldTest, HtmlRoundTripsThroughTheField) {
  auto tf = field(400, 100);
  tf->defaultTextFormat.font = "游ゴシック";
  // Read back, each change of format opens a new FONT element with all its attributes written out.
  // A break belongs to the run it stands in, so the first BR falls into the black run that follows
  // the coloured name.
  tf->setHtmlText("<font color='#005752'>【ミルテ堂】</font><br>いらっしゃい、<font color='#bd3703'>お客様</font>。<br><br>");
  const std::string html = tf->htmlText();
  EXPECT_EQ(html,
            R"(<P ALIGN="LEFT"><FONT FACE="游ゴシック" SIZE="24" COLOR="#005752">【ミルテ堂】</FONT>)"
            R"(<FONT FACE="游ゴシック" SIZE="24" COLOR="#000000"><BR>いらっしゃい、</FONT>)"
            R"(<FONT FACE="游ゴシック" SIZE="24" COLOR="#BD3703">お客様</FONT>)"
            R"(<FONT FACE="游ゴシック" SIZE="24" COLOR="#000000">。<BR><BR></FONT></P>)");
  EXPECT_EQ(tf->text(), "【ミルテ堂】\nいらっしゃい、お客様。\n\n");

  // The copy's default format lacks the face given to tf, so equal markup shows that the string
  // itself carried it.
  auto copy = field(400, 100);
  copy->setHtmlText(html);
  EXPECT_EQ(copy->htmlText(), html);
  EXPECT_EQ(copy->text(), tf->text());
  EXPECT_EQ(copy->numLines(), tf->numLines());

  // Appended text takes the default format and reads back after the coloured runs.
  tf->setHtmlText("<font color='#eb6100'>赤</font>");
  tf->appendText("続き\r次");
  EXPECT_EQ(tf->text(), "赤続き\n次");
  EXPECT_EQ(tf->htmlText(), R"(<P ALIGN="LEFT"><FONT FACE="游ゴシック" SIZE="24" COLOR="#EB6100">赤</FONT>)"
                            R"(<FONT FACE="游ゴシック" SIZE="24" COLOR="#000000">続き<BR>次</FONT></P>)");
  copy->setHtmlText(tf->htmlText());
  EXPECT_EQ(copy->htmlText(), tf->htmlText());

  // Markup that is not markup stands as text and reads back escaped.
  tf->setHtmlText("1 < 2 & <ヒント>");
  // A "<" before a blank, a bare "&" and a bracketed word that is no known tag all stay in the
  // text.
  EXPECT_EQ(tf->text(), "1 < 2 & <ヒント>");
  copy->setHtmlText(tf->htmlText());
  EXPECT_EQ(copy->text(), "1 < 2 & <ヒント>");
  // Escaping turns real tags into plain characters, so the field shows them and does not go bold.
  tf->setHtmlText(rt::escapeHtml("<b>名前</b>"));
  EXPECT_EQ(tf->text(), "<b>名前</b>");
}

// The typewriter's use: read the markup of a one-character text, split it at that character, then wrap
// by setting the opening part, a candidate line and the closing part and measuring.
TEST_F(TextFieldTest, TypewriterPatternWrapsByMeasuringCandidateLines) {
  auto target = field(200, 100);
  target->multiline = true;
  target->wordWrap = true;
  target->setText("あ");
  const std::string html = target->htmlText();
  // Searching for the text in its own markup works because the character occurs nowhere in the
  // tags. The position is a byte offset, as is text().size(), 3 for this kana, so the two can be
  // added.
  const size_t at = html.find(target->text());
  ASSERT_NE(at, std::string::npos);
  std::string tagStart = html.substr(0, at);
  const std::string tagEnd = html.substr(at + target->text().size());
  std::smatch sizeAttr;
  ASSERT_TRUE(std::regex_search(tagStart, sizeAttr, std::regex("SIZE=\"([0-9]+)\"")));
  EXPECT_EQ(sizeAttr[1], "24");

  // The measuring field does not wrap, so textWidth() gives the full length of a candidate line
  // even when it exceeds the box.
  auto dummy = field(200, 100);
  dummy->multiline = true;
  dummy->setText("あ");
  // Counting starts at 1 for the line already set. Four lines make 96 pixels and pass; the fifth
  // makes 120 and ends the loop before it is counted.
  int lineMax = 1;
  for (;;) {
    dummy->appendText("\nあ");
    if (dummy->textHeight() > dummy->fieldHeight()) break;
    ++lineMax;
  }
  EXPECT_EQ(lineMax, 4) << "four 24-pixel lines fit a 100-pixel box";

  // Fills lines greedily, one UTF-8 character at a time, measuring each candidate on dummy. It
  // then sets the joined result on target and returns the number of lines.
  auto wrap = [&](const std::string& start, const std::string& textUtf8, const std::string& highlight) {
    std::vector<std::string> lines{""};
    for (const char* p = textUtf8.c_str(); *p;) {
      const char* next = p + 1;
      while ((*next & 0xc0) == 0x80) ++next;
      const std::string c(p, next);
      // A highlighted character gets a FONT element of its own that names only a colour; its size
      // still comes from the opening part.
      const std::string unit = highlight.find(c) != std::string::npos ? "<FONT COLOR=\"#eb6100\">" + c + "</FONT>" : c;
      dummy->setHtmlText(start + lines.back() + unit + tagEnd);
      // The limit is 200 - 3 = 197: eight characters take 192, nine would take 216. An empty line
      // takes its character whatever the width, because otherwise a character wider than the box
      // would open new lines forever.
      if (dummy->textWidth() > dummy->fieldWidth() - 3 && !lines.back().empty()) {
        lines.push_back("");
        // p has not moved, so the same character is tried again on the new line.
        continue;
      }
      lines.back() += unit;
      p = next;
    }
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) joined += (i ? "<br>" : "") + lines[i];
    target->setHtmlText(start + joined + tagEnd);
    return lines.size();
  };
  const std::string story = "むかしむかし、あるところに黒猫がいました。";  // 21 characters
  EXPECT_EQ(wrap(tagStart, story, "黒猫"), 3u) << "eight 24-pixel characters fit 197 pixels";
  EXPECT_EQ(target->numLines(), 3);
  EXPECT_EQ(target->getLineText(0), "むかしむかし、あ");
  // The 21 characters split as 8 + 8 + 5, and the field's own wrapping adds no break to those of
  // the markup.
  EXPECT_EQ(target->text(), "むかしむかし、あ\nるところに黒猫が\nいました。");
  const std::string readBack = target->htmlText();
  // The two characters were marked separately, but neighbours of equal format read back as one
  // run.
  EXPECT_NE(readBack.find(R"(COLOR="#EB6100">黒猫</FONT>)"), std::string::npos) << readBack;

  // A larger size written into the opening part breaks lines earlier.
  tagStart = std::regex_replace(tagStart, std::regex("SIZE=\"[0-9]+\""), "SIZE=\"30\"");
  // Six characters take 180 pixels and seven would take 210, so 21 characters split as 6 + 6 + 6 +
  // 3.
  EXPECT_EQ(wrap(tagStart, story, ""), 4u) << "six 30-pixel characters fit 197 pixels";
}

TEST_F(TextFieldTest, WordWrapBreaksJapaneseLinesByItsRules) {
  auto tf = field(100, 200);  // 96 pixels inside the gutter: four characters
  tf->wordWrap = true;
  // A plain break after the fourth character would put the full stop at the head of the second
  // line, so the break has to come elsewhere.
  tf->setText("ああああ。いいいい、ううう");
  ASSERT_EQ(tf->numLines(), 4);
  for (int i = 0; i < tf->numLines(); ++i) {
    const std::string line = tf->getLineText(i);
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    EXPECT_NE(line.rfind("。", 0), 0u) << "no line starts with a full stop: " << line;
    EXPECT_NE(line.rfind("、", 0), 0u) << "no line starts with a comma: " << line;
  }
  tf->wordWrap = false;
  EXPECT_EQ(tf->numLines(), 1);
  tf->wordWrap = true;
  tf->setWidth(300);
  // 300 - 4 leaves 296 pixels, room for 12 of the 13 characters. The text is not set again:
  // changing the wrap flag or the width is enough for a new layout.
  EXPECT_EQ(tf->numLines(), 2) << "the box width decides the wrap";
  EXPECT_DOUBLE_EQ(tf->scaleX, 1) << "width sizes the box, not the scale";
  EXPECT_DOUBLE_EQ(tf->width(), 300);
}

TEST_F(TextFieldTest, AutoSizeFitsTheBoxToTheText) {
  // Three characters give a box of 72 + 4 by 24 + 4. The 24 pixels saved move x by 12 for Center
  // and by 24 for Right, or by 48 at scale 2, because x is in the parent's units. With wrap the
  // width stays 100 and six characters take two lines, 48 + 4 = 52.
  struct Case {
    rt::AutoSize mode;
    bool wrap;
    double scaleX;
    double x, w, h;
  } cases[] = {
      {rt::AutoSize::None, false, 1, 50, 100, 100},
      {rt::AutoSize::Left, false, 1, 50, 76, 28},
      {rt::AutoSize::Center, false, 1, 62, 76, 28},
      {rt::AutoSize::Right, false, 1, 74, 76, 28},
      {rt::AutoSize::Right, false, 2, 98, 76, 28},
      {rt::AutoSize::Left, true, 1, 50, 100, 52},
      {rt::AutoSize::Center, true, 1, 50, 100, 52},
  };
  for (const auto& c : cases) {
    auto tf = field(100, 100);
    tf->x = 50;
    tf->scaleX = c.scaleX;
    tf->wordWrap = c.wrap;
    tf->autoSize = c.mode;
    tf->setText(c.wrap ? "あいうえおか" : "あいう");
    EXPECT_DOUBLE_EQ(tf->x, c.x) << int(c.mode) << " wrap " << c.wrap;
    EXPECT_DOUBLE_EQ(tf->fieldWidth(), c.w) << int(c.mode) << " wrap " << c.wrap;
    EXPECT_DOUBLE_EQ(tf->fieldHeight(), c.h) << int(c.mode) << " wrap " << c.wrap;
  }

  // The log's use: a wrapping field growing downward as its markup grows.
  auto log = field(200, 10);
  log->multiline = log->wordWrap = true;
  // The box fits itself within this call, before any text is set: it grows from 10 to 24 + 4.
  log->setAutoSize(rt::AutoSize::Left);
  EXPECT_DOUBLE_EQ(log->fieldHeight(), 28) << "an empty text keeps one line";
  log->setHtmlText("<font color='#005752'>【ミルテ堂】</font><br>いらっしゃいませ。今日はどのようなご用件でしょう。<br><br>");
  // The name, four lines of eight or seven characters (no line starts with "。"), two empty lines.
  EXPECT_EQ(log->numLines(), 7);
  EXPECT_DOUBLE_EQ(log->fieldHeight(), 7 * 24 + 4);
  log->setWidth(400);
  // 396 pixels hold 16 characters, so the 25-character sentence needs two lines in place of four:
  // 1 + 2 + 2 = 5.
  EXPECT_EQ(log->numLines(), 5);
  EXPECT_DOUBLE_EQ(log->fieldHeight(), 5 * 24 + 4) << "a wider box rewraps and shrinks";
}

TEST_F(TextFieldTest, AlignmentAppliesWithinTheBoxWithAndWithoutWrap) {
  struct Case {
    rt::TextAlign align;
    bool wrap;
    // The text is 48 wide inside a 2-pixel gutter: left-aligned it covers 2 to 50 with its centre
    // at 26, right-aligned 150 to 198 with its centre at 174.
    double centre;  // expected centre of the ink
  } cases[] = {
      {rt::TextAlign::Left, false, 2 + 24},     {rt::TextAlign::Center, false, 100},
      {rt::TextAlign::Right, false, 198 - 24},  {rt::TextAlign::Left, true, 2 + 24},
      {rt::TextAlign::Center, true, 100},       {rt::TextAlign::Right, true, 198 - 24},
  };
  for (const auto& c : cases) {
    auto tf = field(200, 30);
    tf->wordWrap = c.wrap;
    tf->defaultTextFormat.align = c.align;
    tf->setText("ああ");
    auto [first, last] = inkColumns(*draw(*tf, 200, 30));
    ASSERT_GE(first, 0);
    // last is an inclusive column, hence the + 1. The tolerance allows for the blank margins
    // within the glyphs.
    EXPECT_NEAR((first + last + 1) / 2.0, c.centre, 2.5) << int(c.align) << " wrap " << c.wrap;
  }
  // Each line is aligned on its own; markup can set the alignment.
  auto tf = field(200, 60);
  tf->setHtmlText("<p align='right'>あ<br>あああ</p>");
  EXPECT_NE(tf->htmlText().find("ALIGN=\"RIGHT\""), std::string::npos);
  auto bd = draw(*tf, 200, 60);
  // 26 rows are the gutter and one line of 24, so the longer second line stays out of the strip.
  auto top = rt::BitmapData::create(200, 26, false, 0xffffffff);
  top->copyPixels(*bd, {0, 0, 200, 26}, {0, 0});
  // Alone at the right edge the character starts at 174. Aligned as one block with the longer line
  // it would start at 126.
  EXPECT_GT(inkColumns(*top).first, 198 - 24 - 3) << "the short line sits at the right edge";
}

TEST_F(TextFieldTest, TwoColourLineMatchesItsGoldenAndDrawsTheSameEveryTime) {
  auto tf = field(176, 32);
  tf->setHtmlText("<font color='#005752'>【猫】</font><FONT COLOR=\"#EB6100\">ようこそ</FONT>");
  auto bd = draw(*tf, 176, 32);
  // Glyph cores carry the exact colour of their run, and only there.
  EXPECT_GT(pixelsOf(*bd, 0x005752, 0, 74), 20);
  EXPECT_EQ(pixelsOf(*bd, 0xeb6100, 0, 74), 0);
  EXPECT_GT(pixelsOf(*bd, 0xeb6100, 74, 176), 20);
  EXPECT_EQ(pixelsOf(*bd, 0x005752, 74, 176), 0);

  const std::string a = testing_support::tempPath("text_two_colour_a.png");
  const std::string b = testing_support::tempPath("text_two_colour_b.png");
  ASSERT_TRUE(bd->savePng(a));
  // The second field is built from the markup of the first, so equal files show both that drawing
  // repeats exactly and that the markup loses nothing visible.
  auto again = field(176, 32);
  again->setHtmlText(tf->htmlText());
  ASSERT_TRUE(draw(*again, 176, 32)->savePng(b));
  EXPECT_EQ(slurp(a), slurp(b));
  EXPECT_TRUE(testing_support::matchesGolden(a, "text_two_colour.png"));
}

TEST_F(TextFieldTest, DrawingFollowsColourTransformAlphaBackgroundAndClip) {
  auto root = std::make_shared<rt::Sprite>();  // a bitmap draw leaves out the drawn object's own look
  auto holder = std::make_shared<rt::Sprite>();
  auto tf = field(100, 30);
  tf->background = true;
  tf->backgroundColor = 0x0000ff;
  // Eight characters need 192 pixels, so unclipped text would reach column 120, which is checked
  // below.
  tf->setText("ああああああああ");  // wider than the box
  root->addChild(holder);
  holder->addChild(tf);
  auto plain = draw(*root, 140, 40);
  EXPECT_EQ(plain->getPixel(1, 1), 0x0000ffu) << "background";
  EXPECT_EQ(plain->getPixel(120, 10), 0xffffffu) << "text is clipped to the box";
  EXPECT_GT(pixelsOf(*plain, 0x000000, 0, 100), 20);

  // The transform sits on the parent, so the field has to inherit it. An offset of 255 turns black
  // into pure red and leaves no black pixel.
  holder->colorTransform.redOffset = 255;
  auto red = draw(*root, 140, 40);
  EXPECT_GT(pixelsOf(*red, 0xff0000, 0, 100), 20) << "the colour transform reaches the glyphs";
  EXPECT_EQ(pixelsOf(*red, 0x000000, 0, 100), 0);

  holder->colorTransform = {};
  // Without the blue box the glyphs blend with white: half of 255 is 127.5, which may round to
  // 0x7f or 0x80.
  tf->background = false;
  holder->alpha = 0.5;
  auto faded = draw(*root, 140, 40);
  EXPECT_EQ(pixelsOf(*faded, 0x000000, 0, 100), 0);
  EXPECT_GT(pixelsOf(*faded, 0x808080, 0, 100) + pixelsOf(*faded, 0x7f7f7f, 0, 100), 20) << "half opacity";
}

TEST_F(TextFieldTest, BoldDrawsHeavier) {
  auto ink = [](bool bold) {
    auto tf = field(200, 30);
    tf->setHtmlText(bold ? "<b>あいうえお</b>" : "あいうえお");
    auto bd = draw(*tf, 200, 30);
    int n = 0;
    // Black on white gives greys, so the blue channel alone tells how dark a pixel is.
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 200; ++x) n += (bd->getPixel(x, y) & 0xff) < 128;
    return n;
  };
  // Bold must darken over a quarter more pixels than plain text, so a slight difference in edges
  // is not enough.
  EXPECT_GT(ink(true), ink(false) * 5 / 4);
}

TEST_F(TextFieldTest, LibraryFieldsKeepTheirBoxAndFormat) {
  load(R"({"symbols": {
    "Body": {"kind": "text", "text": "<font color='#eb6100'>重要</font>な話", "html": true, "width": 300, "height": 90,
             "size": 24, "font": "游ゴシック体", "multiline": true, "wordWrap": true}
  }})");
  auto tf = std::dynamic_pointer_cast<rt::TextField>(lib().create("Body"));
  ASSERT_TRUE(tf);
  EXPECT_EQ(tf->text(), "重要な話");
  // The box comes from the symbol and not from the text, which would need far less than 300 by 90.
  EXPECT_DOUBLE_EQ(tf->fieldWidth(), 300);
  EXPECT_DOUBLE_EQ(tf->fieldHeight(), 90);
  EXPECT_NE(tf->htmlText().find(R"(FACE="游ゴシック体" SIZE="24" COLOR="#EB6100">重要)"), std::string::npos);
  EXPECT_NEAR(tf->textWidth(), 4 * 24, 0.01) << "the game's font names draw with the bundled face";
}

}  // namespace
