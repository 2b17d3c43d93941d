/*
 * Drives an editable text field the way a player would: taps, typed text and key codes are posted
 * to the runtime, a turn is run, and then text, caret, focus and change events are checked. The
 * fixture puts one field on the stage and counts its change events, and tests add further fields
 * or parents where they need them. The caret has no other visible trace, so two tests draw the
 * stage into a bitmap and look for black pixels. The clipboard reader is shared by all fields, so
 * it is cleared after each test.
 */
#include <gtest/gtest.h>

#include "platform/display/bitmap.h"
#include "platform/text/text_field.h"
#include "support/runtime_fixture.h"

namespace {

constexpr int kBackspace = 8;
constexpr int kEnter = 13;
constexpr int kPaste = 0x10000 | 'V';

// An input field at (100, 100), 300 x 40, on the stage, with a count of its change events.
class InputField : public testing_support::RuntimeTest {
 protected:
  void SetUp() override {
    // The base goes first, because make() needs the stage.
    RuntimeTest::SetUp();
    tf = make(100, 100);
    // Counts this field only. Fields made later with make() have no listener here.
    changes = tf->addEventListener(rt::EventType::CHANGE, [this](rt::Event&) { ++changeCount; });
  }
  void TearDown() override {
    // The readers set by the tests refer to their local variables, which are gone by now, so none
    // may stay installed for the next test.
    rt::TextField::setClipboardReader(nullptr);
    RuntimeTest::TearDown();
  }
  std::shared_ptr<rt::TextField> make(double x, double y) {
    auto f = std::make_shared<rt::TextField>();
    f->type = rt::TextFieldType::Input;
    // At size 24 a half-width character is 12 pixels wide, which the tap positions and the
    // scrolling test rely on.
    f->defaultTextFormat.size = 24;
    // Black, so that the pixel checks can tell text and caret from the white bitmap.
    f->defaultTextFormat.color = 0x000000;
    f->x = x;
    f->y = y;
    f->setWidth(300);
    f->setHeight(40);
    stage().addChild(f);
    return f;
  }
  void tap(double x, double y) {
    press(x, y);
    release(x, y);
  }
  void type(const std::string& utf8) {
    // The whole string goes in as one event, so a successful call adds one change event however
    // many characters it holds.
    rt->post({rt::InputEvent::Text, 0, 0, 0, utf8});
    // The posted event takes effect only when a turn runs.
    rt->runTurn();
  }
  void key(int code) {
    rt->postKey(code);
    rt->runTurn();
  }

  std::shared_ptr<rt::TextField> tf;
  rt::ScopedConnection changes;
  int changeCount = 0;
};

TEST_F(InputField, TapFocusesThenTypingAndBackspaceEditAtTheCaret) {
  type("ignored");
  EXPECT_EQ(tf->text(), "") << "no focus, no typing";
  tap(200, 120);
  EXPECT_TRUE(tf->hasFocus());
  type("AB");
  type("12あ");
  EXPECT_EQ(tf->text(), "AB12あ");
  // The caret counts characters, not bytes: あ takes three bytes in UTF-8 but adds one.
  EXPECT_EQ(tf->caretIndex(), 5);
  key(kBackspace);
  key(kBackspace);
  EXPECT_EQ(tf->text(), "AB1");
  // Two typed strings and two backspaces. The text typed before the tap sent nothing.
  EXPECT_EQ(changeCount, 4);

  // A tap at the left edge puts the caret before the first character.
  tap(101, 120);
  EXPECT_EQ(tf->caretIndex(), 0);
  key(kBackspace);
  EXPECT_EQ(changeCount, 4) << "nothing to delete, no change";
  type("x");
  EXPECT_EQ(tf->text(), "xAB1");
  // The text starts 2 pixels inside the field, at 102. Two characters of 12 pixels end at 126, and
  // 3 more pixels are still nearest to that boundary, so the caret lands between A and B.
  tap(102 + 12 * 2 + 3, 120);  // just after the second half-width character
  EXPECT_EQ(tf->caretIndex(), 2);
  key(kBackspace);
  EXPECT_EQ(tf->text(), "xB1");

  key(kEnter);
  EXPECT_EQ(tf->text(), "xB1") << "enter breaks no line in a single-line field";
  tf->multiline = true;
  key(kEnter);
  EXPECT_EQ(tf->text(), "x\nB1");

  tf->setText("by code");
  EXPECT_EQ(tf->caretIndex(), 7) << "the caret follows text set by code";
  // The 4 from above plus the x, the backspace and the line break. The Enter refused in
  // single-line mode adds none.
  EXPECT_EQ(changeCount, 7) << "code changes send no change event";
}

TEST_F(InputField, FocusEndsOnATapElsewhereAndMovesBetweenFields) {
  auto other = make(100, 200);
  tap(200, 120);
  type("a");
  // The second field covers y 200 to 240, so this one tap takes the focus from the first field and
  // gives it to the second.
  tap(200, 220);
  EXPECT_FALSE(tf->hasFocus());
  EXPECT_TRUE(other->hasFocus());
  type("b");
  // Outside both fields, so the focus goes to nobody and the c typed next is lost.
  tap(500, 600);
  EXPECT_FALSE(other->hasFocus());
  type("c");
  EXPECT_EQ(tf->text(), "a");
  EXPECT_EQ(other->text(), "b");

  auto label = std::make_shared<rt::TextField>();  // a dynamic field takes no focus
  label->setWidth(100);
  label->setHeight(40);
  label->y = 400;
  stage().addChild(label);
  tap(50, 420);
  type("d");
  EXPECT_EQ(label->text(), "");
  EXPECT_EQ(stage().focus(), nullptr);

  // Focus set by code has to behave like focus from a tap, ending on a tap elsewhere.
  stage().setFocus(tf);  // focus given by code
  type("e");
  tap(500, 600);
  EXPECT_FALSE(tf->hasFocus());
  EXPECT_EQ(tf->text(), "ae");
}

TEST_F(InputField, MaxCharsLimitsWhatThePlayerEnters) {
  tf->maxChars = 8;
  tap(200, 120);
  type("ABCDEF");
  // Six characters are in, so only G and H fit and the rest of the string is cut off.
  type("GHIJ");
  EXPECT_EQ(tf->text(), "ABCDEFGH");
  const int before = changeCount;
  type("K");
  EXPECT_EQ(changeCount, before) << "a refused character changes nothing";
  key(kBackspace);
  rt::TextField::setClipboardReader([] { return std::optional<std::string>("xyz"); });
  // The backspace left 7 of 8 characters, so only the x of the pasted text fits.
  key(kPaste);
  EXPECT_EQ(tf->text(), "ABCDEFGx") << "a paste is cut to the room left";
  tf->setText("longer than eight by code");
  EXPECT_EQ(tf->length(), 25) << "code is not limited";
}

TEST_F(InputField, RestrictFiltersTypingAndPasting) {
  struct Case {
    const char* restrict;
    const char* typed;
    const char* kept;
  } cases[] = {
      {"", "aZ9あ-", "aZ9あ-"},
      {"0-9", "a1b2c3", "123"},
      {"A-Za-z0-9", "Ab-9_あ", "Ab9"},
      {"^0-9", "a1b2", "ab"},
      {"a-z^q", "aqz", "az"},
      {"\\-\\^", "a-^b", "-^"},
      {"ぁ-ん", "あaカい", "あい"},
  };
  for (const auto& c : cases) {
    tf->setText("");
    tf->restrict = c.restrict;
    // Runs in every round, so the field has the focus whatever the round before left behind.
    tap(200, 120);
    type(c.typed);
    EXPECT_EQ(tf->text(), c.kept) << "restrict \"" << c.restrict << "\" typing";
    tf->setText("");
    rt::TextField::setClipboardReader([&c] { return std::optional<std::string>(c.typed); });
    key(kPaste);
    EXPECT_EQ(tf->text(), c.kept) << "restrict \"" << c.restrict << "\" pasting";
  }
}

TEST_F(InputField, PasteGoesThroughTheClipboardHook) {
  testing_support::CapturedLog log;
  tap(200, 120);
  // No reader is installed yet: the paste does nothing but log a message.
  key(kPaste);
  EXPECT_EQ(tf->text(), "");
  EXPECT_TRUE(log.contains("no clipboard reader"));

  int reads = 0;
  std::optional<std::string> clip = " Ab3dE7gH\r\n";
  // The reader returns clip by reference capture, so assigning to clip below changes what the next
  // paste gets.
  rt::TextField::setClipboardReader([&] {
    ++reads;
    return clip;
  });
  key(kPaste);
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(tf->text(), " Ab3dE7gH") << "line breaks are stripped in a single-line field";
  EXPECT_EQ(changeCount, 1);

  tf->setText("");
  tf->multiline = true;
  // CR LF and a lone CR must each become one line break, and the tab must vanish.
  clip = "一\r\n二\r三\tタブ";
  key(kPaste);
  EXPECT_EQ(tf->text(), "一\n二\n三タブ") << "breaks kept in a multiline field, control characters dropped";

  clip.reset();
  key(kPaste);
  clip = std::string("\xff\xfe");
  tf->setText("");
  key(kPaste);
  EXPECT_EQ(tf->text(), "\xef\xbf\xbd\xef\xbf\xbd") << "invalid UTF-8 is replaced, never shown raw";

  // An exception from the reader must end inside the field as a log entry and not reach the
  // runtime's turn.
  rt::TextField::setClipboardReader([]() -> std::optional<std::string> { throw std::runtime_error("denied"); });
  key(kPaste);
  EXPECT_TRUE(log.contains("[rt] <ERROR> text: the clipboard reader failed"));
  for (const auto& l : log.lines) EXPECT_EQ(l.find("Ab3dE7gH"), std::string::npos) << "pasted codes are never logged";

  // Takes the focus away, so the new reader's text must not arrive.
  tap(500, 600);
  const auto before = tf->text();
  rt::TextField::setClipboardReader([] { return std::optional<std::string>("late"); });
  key(kPaste);
  EXPECT_EQ(tf->text(), before) << "no paste without focus";
}

TEST_F(InputField, ChangeBubblesToTheParent) {
  auto parent = std::make_shared<rt::Sprite>();
  stage().addChild(parent);
  // Moves the field from the stage into the sprite. The sprite stands at the origin, so the tap
  // position below still hits.
  parent->addChild(tf);
  int seen = 0;
  rt::ScopedConnection c = parent->addEventListener(rt::EventType::CHANGE, [&](rt::Event& e) {
    ++seen;
    EXPECT_EQ(e.target, tf);
  });
  tap(200, 120);
  type("a");
  EXPECT_EQ(seen, 1);
}

TEST_F(InputField, CaretBlinksWhileFocused) {
  // Draws the stage on white and counts black pixels along y 120, the middle of the field. While
  // the field is empty only the caret can be black there, so the count is its width.
  auto darkColumns = [&] {
    auto bd = rt::BitmapData::create(640, 200, false, 0xffffffff);
    bd->draw(stage());
    int n = 0;
    for (int x = 100; x < 400; ++x) n += bd->getPixel(x, 120) == 0x000000;
    return n;
  };
  EXPECT_EQ(darkColumns(), 0);
  tap(200, 120);
  EXPECT_EQ(darkColumns(), 1) << "a one-pixel caret right after the tap";
  frames(12);  // half a second at 24 frames per second
  EXPECT_EQ(darkColumns(), 0);
  frames(12);
  EXPECT_EQ(darkColumns(), 1);
  frames(6);
  type("1");
  EXPECT_EQ(darkColumns() > 0, true) << "typing shows the caret at once";
  tap(500, 600);
  // The typed 1 would be counted as dark too, so it has to go before the last check.
  tf->setText("");
  EXPECT_EQ(darkColumns(), 0) << "no caret without focus";
}

TEST_F(InputField, LongSingleLineInputScrollsToKeepTheCaretInView) {
  tf->setWidth(100);
  tap(150, 120);
  type("ABCDEFGHIJKLMNOPQRST");  // 240 pixels in a 96-pixel line
  auto bd = rt::BitmapData::create(640, 200, false, 0xffffffff);
  bd->draw(stage());
  bool caretAtRight = false;
  // Looks at the last ten pixels of the box. One column has to be black both at y 104 and at y
  // 124, which picks out a tall upright stroke such as the caret.
  for (int x = 190; x < 200; ++x) caretAtRight |= bd->getPixel(x, 104) == 0x000000 && bd->getPixel(x, 124) == 0x000000;
  EXPECT_TRUE(caretAtRight) << "the end of the text and the caret stay inside the box";
}

}  // namespace
