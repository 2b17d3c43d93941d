// The typewriter on a field whose lines are measured by a fake: every character advances by its
// size and every line is as high as its tallest character, so widths and heights are exact.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/text/markup.h"
#include "platform/text/text_field.h"
#include "screens/TextWrite.h"
#include "support/runtime_fixture.h"

namespace {

// Feeds short texts to a TextWrite and compares the field's text, the result of each call and the
// markup with values worked out by hand. make() builds a field and an engine, start() queues a
// text, and writeLoop() writes it call by call while textAllWrite() writes the rest at once.
// Words, speeds and waits are set between make() and start(). The fake below parses the markup it
// is given and returns a size from character counts, and the last test leaves it out to wrap with
// a real font.
class FixedAdvance : public TextMeasure {
 public:
  // At size 20, あい, a break and う measure 40 wide, the longer line, and 40 high, two lines of 20.
  Extent measure(const std::string& markup) override {
    ++calls;
    last = markup;
    Extent e;
    double lineWidth = 0, lineHeight = 0;
    auto endLine = [&](double size) {
      e.width = std::max(e.width, lineWidth);
      // A line without characters has no height of its own and takes the size of the run that
      // holds its break.
      e.height += lineHeight > 0 ? lineHeight : size;
      lineWidth = lineHeight = 0;
    };
    double size = 0;
    for (const rt::TextRun& run : rt::parseMarkup(markup, rt::CharFormat{}).runs) {
      size = run.format.size;
      for (size_t i = 0; i < run.text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(run.text[i]);
        // Continuation bytes of UTF-8 are skipped so that a code point counts once: あ is three
        // bytes but advances by one size.
        if ((byte & 0xc0) == 0x80) continue;
        if (byte == '\n') {
          endLine(size);
          continue;
        }
        lineWidth += size;
        lineHeight = std::max(lineHeight, size);
      }
    }
    // Only a line with characters is closed here, so a break at the end adds no height and an
    // empty text measures zero by zero.
    if (lineWidth > 0) endLine(size);
    return e;
  }
  int calls = 0;
  std::string last;
};

constexpr double kSize = 20;

class TextWriteTest : public testing_support::RuntimeTest {
 protected:
  // A field of the given box at 20 pixels, and the engine on it with the fake.
  void make(double width, double height) {
    field = std::make_shared<rt::TextField>();
    field->setWidth(width);
    field->setHeight(height);
    field->multiline = true;
    // The size and the box are set before the engine is built, because it measures the field in
    // its constructor.
    field->defaultTextFormat.size = kSize;
    auto m = std::make_unique<FixedAdvance>();
    // The engine takes ownership in the next line. This pointer is kept to read the fake
    // afterwards and is valid until make() replaces the writer.
    measure = m.get();
    writer = std::make_unique<TextWrite>(field, std::move(m));
  }
  void start(const std::string& text) {
    // Clearing the text keeps registered words, speed and waits, which is why tests can set them
    // before calling start().
    writer->clearText();
    writer->addText(text);
    writer->writeStart();
  }
  // Steps until the engine stops; the results in order.
  std::vector<int> runOut(int limit = 1000) {
    // The limit ends the loop if the engine never stops. A call made while idle is not recorded,
    // because isStart() is checked first.
    std::vector<int> results;
    while (writer->isStart() && limit-- > 0) results.push_back(writer->writeLoop());
    return results;
  }
  std::string shown() const { return field->text(); }

  std::shared_ptr<rt::TextField> field;
  FixedAdvance* measure = nullptr;
  std::unique_ptr<TextWrite> writer;
};

TEST_F(TextWriteTest, MeasuresTheFieldOnceWhenBuilt) {
  make(103, 60);
  EXPECT_EQ(writer->lineCount(), 3) << "three 20-pixel lines fit 60 pixels, four do not";
  EXPECT_EQ(writer->defaultFontSize(), 20);
  EXPECT_EQ(writer->openingMarkup(), R"(<P ALIGN="LEFT"><FONT SIZE="20" COLOR="#2B2E36">)");
  EXPECT_EQ(writer->closingMarkup(), "</FONT></P>");
  EXPECT_FALSE(field->wordWrap) << "the engine wraps by itself";
  EXPECT_FALSE(writer->isStart());
  EXPECT_EQ(writer->writeLoop(), TextWrite::PROCESS_NOT_STARTED);
}

TEST_F(TextWriteTest, ATextOfNCharactersEndsOnCallNPlusSix) {
  make(400, 60);
  start("ミルテ堂へようこそ");  // 9 characters, one line
  const std::vector<int> results = runOut();
  // Nine characters, five waits and the closing call make 15 calls.
  std::vector<int> expected(9, TextWrite::PROCESS_OUTPUTTING);
  expected.insert(expected.end(), 5, TextWrite::PROCESS_WAIT_AFTER_OUTPUT);
  expected.push_back(TextWrite::PROCESS_OUTPUT_END);
  EXPECT_EQ(results, expected) << "n + 6 calls at 24 frames a second";
  EXPECT_EQ(shown(), "ミルテ堂へようこそ") << "a finished text stays";
  EXPECT_EQ(writer->writeLoop(), TextWrite::PROCESS_NOT_STARTED);
}

TEST_F(TextWriteTest, ShowAllWritesTheWholeTextAndTheEndWaitEndsOnTheFifthCall) {
  make(103, 60);
  // Five characters of 20 pixels fill the usable 100, giving four lines in a field of three, so
  // the first is scrolled out.
  start("あいうえおかきくけこさしすせそたちつてと");  // 20 characters, four lines
  writer->textAllWrite();
  EXPECT_EQ(shown(), "かきくけこ\nさしすせそ\nたちつてと") << "wrapped and scrolled as when written slowly";
  EXPECT_TRUE(writer->isStart()) << "the end wait is still to come";
  writer->textAllWrite();
  EXPECT_EQ(shown(), "かきくけこ\nさしすせそ\nたちつてと") << "show-all in the end wait changes nothing";
  // Four waits and the end: one wait fewer than when writeLoop() writes the last character itself.
  EXPECT_EQ(runOut(), (std::vector<int>{2, 2, 2, 2, 3}));

  writer->textAllWrite();
  EXPECT_FALSE(writer->isStart()) << "show-all while idle does nothing";
}

TEST_F(TextWriteTest, LinesBreakWhenTheyWouldPassTheWidthLessThreePixels) {
  struct Case {
    double width;
    const char* shown;
  } cases[] = {
      {103, "あいうえお\nかきくけこ"},      // 100 pixels of 100 fit
      {102, "あいうえ\nおかきく\nけこ"},    // 100 pixels of 99 do not
      {63, "あいう\nえおか\nきくけ\nこ"},
  };
  for (const Case& c : cases) {
    // The usable width is 100, 99 or 60 pixels, which holds 5, 4 or 3 characters. A height of 100
    // has room for five lines, so no case scrolls.
    make(c.width, 100);
    start("あいうえおかきくけこ");
    runOut();
    EXPECT_EQ(shown(), c.shown) << c.width;
  }
}

TEST_F(TextWriteTest, AFullFieldScrollsByWholeLinesFromTheTop) {
  make(103, 60);
  start("一一一一一二二二二二三三三三三四四四四四五五五五五");
  std::vector<std::string> seen;
  while (writer->isStart()) {
    writer->writeLoop();
    if (seen.empty() || seen.back() != shown()) seen.push_back(shown());
  }
  EXPECT_EQ(shown(), "三三三三三\n四四四四四\n五五五五五");
  EXPECT_EQ(seen[15], "二二二二二\n三三三三三\n四") << "line 1 dropped as line 4 opened";
  EXPECT_EQ(seen[20], "三三三三三\n四四四四四\n五") << "line 2 dropped as line 5 opened";
  EXPECT_EQ(writer->lineCount(), 3);
}

// The first break only ends the line, and each further one adds an empty line: three \r\n pairs
// leave two. At the start of a text the first break shows nothing at all, and Θ acts as a break
// too.
TEST_F(TextWriteTest, BreaksLeaveOneEmptyLineFewerThanThereAreBreaks) {
  struct Case {
    const char* text;
    const char* shown;
    double height = 100;  // five lines
  } cases[] = {
      {"あ\nい", "あ\nい"},
      {"あ\n\nい", "あ\n\nい"},
      {"あ\r\n\r\n\r\nい", "あ\n\n\nい"},
      {"\nあ", "あ"},
      {"\n\nあ", "\nあ"},
      {"あΘい", "あ\nい"},
      // A double break in a full field of three lines: one scroll for the empty line, one for the
      // next character.
      {"一一一一一二二二二二三三三三三\n\nえ", "三三三三三\n\nえ", 60},
  };
  for (const Case& c : cases) {
    make(103, c.height);
    start(c.text);
    runOut();
    EXPECT_EQ(shown(), c.shown) << c.text;
  }
}

TEST_F(TextWriteTest, ABreakLetsTheNextCharacterComeAtTheNextCall) {
  make(400, 60);
  writer->setWriteSpeed(3);
  start("あ\nい");
  EXPECT_EQ(writer->writeLoop(), 1);
  EXPECT_EQ(shown(), "あ");
  // At speed 3 あ comes on call 1, calls 2 and 3 wait, and call 4 takes the break. い follows on
  // call 5; a break that waited like a character would delay it to call 7.
  for (int i = 0; i < 3; ++i) writer->writeLoop();  // two waits, then the break
  EXPECT_EQ(shown(), "あ");
  writer->writeLoop();
  EXPECT_EQ(shown(), "あ\nい");
}

TEST_F(TextWriteTest, RegisteredWordsAreColouredOneElementACharacterInTheTextsAddedAfter) {
  make(400, 60);
  writer->setColor("黒猫", "#eb6100");
  writer->setColor("黒猫", "#005752");  // already registered: the first colour stays
  writer->setColor("", "#005752");
  start("黒猫と黒猫、黒");
  writer->textAllWrite();
  EXPECT_NE(measure->last.find(R"(<FONT COLOR="#eb6100">黒</FONT><FONT COLOR="#eb6100">猫</FONT>と)"),
            std::string::npos)
      << measure->last;
  // Parsing joins neighbours of the same format, so the separate elements of 黒 and 猫 come back as
  // one run, which gives four runs in all.
  const rt::ParsedMarkup m = rt::parseMarkup(field->htmlText(), rt::CharFormat{});
  ASSERT_EQ(m.runs.size(), 4u);
  EXPECT_EQ(m.runs[0].text, "黒猫");
  EXPECT_EQ(m.runs[0].format.color, 0xeb6100u);
  EXPECT_EQ(m.runs[1].text, "と");
  EXPECT_EQ(m.runs[2].text, "黒猫");
  EXPECT_EQ(m.runs[2].format.color, 0xeb6100u);
  EXPECT_EQ(m.runs[3].text, "、黒") << "the start of the word at the end colours nothing";
  EXPECT_EQ(m.runs[3].format.color, 0x2b2e36u);

  // A word cut by a break, or split over two added texts, is not a match.
  writer->clearText();
  // The last 黒 of this text and the 猫 added next stand side by side in the field, but words are
  // looked up within each added text.
  writer->addText("黒\n猫 黒");
  writer->addText("猫", false);
  writer->writeStart();
  writer->textAllWrite();
  EXPECT_EQ(field->htmlText().find("#EB6100"), std::string::npos) << field->htmlText();

  writer->clearColor();
  start("黒猫");
  writer->textAllWrite();
  EXPECT_EQ(field->htmlText().find("#EB6100"), std::string::npos) << "forgotten after clearColor";
}

TEST_F(TextWriteTest, MarkupCharactersOfTheTextStandAsText) {
  make(400, 60);
  writer->setColor("<b>", "#eb6100");
  // The engine has to escape this text for the field's markup, or <br> would become a break and
  // &amp; a single character. The registered word is still matched against the text as given.
  start("a<b>&amp;<br>c");
  writer->textAllWrite();
  EXPECT_EQ(shown(), "a<b>&amp;<br>c");
  const rt::ParsedMarkup m = rt::parseMarkup(field->htmlText(), rt::CharFormat{});
  ASSERT_GE(m.runs.size(), 2u);
  EXPECT_EQ(m.runs[1].text, "<b>");
  EXPECT_EQ(m.runs[1].format.color, 0xeb6100u);
}

TEST_F(TextWriteTest, TheQueueHoldsCodePoints) {
  make(400, 60);
  start("𠮷野家🐈");  // two characters outside the 16-bit range
  EXPECT_EQ(writer->writeLoop(), 1);
  EXPECT_EQ(shown(), "𠮷");
  // The first of the ten calls has already been made, which leaves nine.
  const std::vector<int> rest = runOut();
  EXPECT_EQ(rest.size(), 3u + 6u) << "four characters: n + 6 calls in all";
  EXPECT_EQ(shown(), "𠮷野家🐈");
}

TEST_F(TextWriteTest, TheSpeedIsFramesPerCharacterAndNeverBelowOne) {
  // At speed 2 the characters come on calls 1, 3 and 5; a speed of 0 is raised to 1.
  struct Case {
    int speed;
    std::vector<size_t> lengths;  // characters shown after each call
  } cases[] = {
      {0, {1, 2, 3}},
      {1, {1, 2, 3}},
      {2, {1, 1, 2, 2, 3}},
  };
  for (const Case& c : cases) {
    make(400, 60);
    writer->setWriteSpeed(c.speed);
    EXPECT_EQ(writer->speed(), std::max(1, c.speed));
    start("あいう");
    std::vector<size_t> lengths;
    for (size_t i = 0; i < c.lengths.size(); ++i) {
      writer->writeLoop();
      lengths.push_back(static_cast<size_t>(field->length()));
    }
    EXPECT_EQ(lengths, c.lengths) << "speed " << c.speed;
  }
}

TEST_F(TextWriteTest, ALargerSizeBreaksLinesEarlierAndKeepsTheLineCount) {
  make(103, 60);
  // 60 pixels would hold only two lines of 25, but the count of three was fixed when the engine
  // was built. The width is applied anew: 100 / 25 = 4 characters a line.
  writer->setFontSize(25);
  EXPECT_EQ(writer->openingMarkup(), R"(<P ALIGN="LEFT"><FONT SIZE="25" COLOR="#2B2E36">)");
  start("あいうえおかきくけこさしすせ");
  runOut();
  EXPECT_EQ(shown(), "おかきく\nけこさし\nすせ") << "four 25-pixel characters a line, three lines kept";
  EXPECT_EQ(writer->lineCount(), 3);

  writer->setDefaultFontSize();
  start("あいうえおかきくけこ");
  runOut();
  EXPECT_EQ(shown(), "あいうえお\nかきくけこ");
}

TEST_F(TextWriteTest, ACharacterWiderThanTheFieldStandsAloneOnItsLine) {
  // Each character is wider than the line, so the wrap must accept one on an empty line or it
  // would never move on.
  make(20, 100);  // 17 pixels for 20-pixel characters
  start("あいう");
  writer->textAllWrite();
  EXPECT_EQ(shown(), "あ\nい\nう");
  make(20, 100);
  start("あい");
  // Wrapping costs no calls of its own: two characters still take 2 + 6.
  EXPECT_EQ(runOut().size(), 2u + 6u) << "written at one a call";
}

TEST_F(TextWriteTest, ShowAllWhilePausedReturnsAtOnce) {
  make(400, 60);
  start("あいう");
  writer->writeLoop();
  writer->writePause();
  EXPECT_TRUE(writer->isPause());
  // A pause blocks show-all as well as writeLoop(), and the queued text is kept for the resume.
  writer->textAllWrite();
  EXPECT_EQ(shown(), "あ");
  EXPECT_EQ(writer->writeLoop(), TextWrite::PROCESS_NOT_STARTED);
  writer->writeResume();
  writer->textAllWrite();
  EXPECT_EQ(shown(), "あいう");
}

TEST_F(TextWriteTest, ExtraWaitsAfterCharactersBreaksAndHiddenMarks) {
  make(400, 60);
  writer->setMachi("、", 2);
  writer->setMachiNoDisp("|", 3);
  start("あ、い|う");
  std::vector<size_t> lengths;
  // The loop ends when the end wait begins to count, so the second 4 is the first call of that
  // wait. い comes on call 5 and う on call 9.
  while (writer->isStart() && writer->getEndDelay() == 0) {
    writer->writeLoop();
    lengths.push_back(static_cast<size_t>(field->length()));
  }
  // あ; 、 then 1 + 2 frames; い then the hidden mark's 1 + 3 frames; う.
  EXPECT_EQ(lengths, (std::vector<size_t>{1, 2, 2, 2, 3, 3, 3, 3, 4, 4})) << "the mark never shows";
  EXPECT_EQ(shown(), "あ、いう");
}

// The game's twin field: a real layout in the bundled face.
TEST_F(TextWriteTest, TheTwinFieldWrapsByTheRealFont) {
  field = std::make_shared<rt::TextField>();
  field->setWidth(200);
  field->setHeight(100);
  field->multiline = true;
  field->defaultTextFormat.size = 24;
  // Without a second argument the engine does its own measuring, and the fixture's measure pointer
  // stays null in this test.
  writer = std::make_unique<TextWrite>(field);
  EXPECT_EQ(writer->lineCount(), 4) << "four 24-pixel lines fit 100 pixels";
  writer->setColor("黒猫", "#eb6100");
  // The 21 characters wrap as 8, 8 and 5, and the coloured word inside the second line does not
  // move the break.
  start("むかしむかし、あるところに黒猫がいました。");
  writer->textAllWrite();
  EXPECT_EQ(shown(), "むかしむかし、あ\nるところに黒猫が\nいました。") << "eight 24-pixel characters fit 197 pixels";
}

}  // namespace
