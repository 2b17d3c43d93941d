// The notebook of the shipped art: its log markup, its contents over the hint states, its views'
// scrolling, and the result log that shows the same markup.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "input/MyScroll.h"
#include "platform/display/bitmap.h"
#include "platform/text/text_field.h"
#include "pop/note_fixture.h"
#include "save/Pro.h"
#include "save/Tables.h"
#include "screens/pop/DrawAreaMC.h"

namespace {

using poptest::NoteTest;

// The log markup's line break. A logged line ends in two of them, so one empty line parts it from
// the next entry.
const std::string kBr = "<br>";
// The expected heading of a logged line: the speaker in full-width brackets in the slot's colour,
// then a break outside the font run. The name goes in as given, so a name with markup characters
// must be passed already escaped.
std::string nameRun(const std::string& colour, const std::string& name) {
  return "<font color='" + colour + "'>【" + name + "】</font>" + kBr;
}
// The expected form of a highlighted word. Like nameRun it escapes nothing, so a caller passes
// "&amp;amp;" where the log was given "&".
std::string imp(const std::string& word) { return "<font color='#bd3703'>" + word + "</font>"; }

// Compares the log string piece by piece against markup built by hand, on a notebook made anew for
// each test with an empty speaker table.
class NoteLog : public NoteTest {
 protected:
  void SetUp() override {
    NoteTest::SetUp();
    // Without the reset a speaker's colour would depend on who had spoken before. The first two
    // colours belong to ミルテ堂 and 黒猫 whatever the order: the tests below expect 黒猫 in the second
    // colour even when it speaks first, and the next new name in the third.
    main->pro->resetCharAlready();
    build();
  }
  // The markup one more line adds.
  std::string logged(const std::string& name, const std::string& text, const std::string& tags) {
    // The log grows at its end, so whatever lies past the old size is exactly what this one push
    // added, heading and closing breaks included.
    const size_t before = note->logStr().size();
    note->pushLogTxt(name, text, tags);
    return note->logStr().substr(before);
  }
};

// The array lists the speakers in slot order, and the names after the first two get their colours
// by speaking in that order. Moving a row moves the colours expected of the names after it.
TEST_F(NoteLog, EachSpeakerSlotHasItsColourAndEveryLineItsExactMarkup) {
  struct Case {
    std::string name, colour;
  } slots[] = {{"ミルテ堂", "#005752"}, {"黒猫", "#7d0000"}, {"ユメ", "#4e5711"}, {"マネージャー", "#59493f"},
               {"ファン", "#2c325a"}, {"記者", "#834e00"}, {"通行人", "#f2ebde"}};
  for (const Case& c : slots)
    EXPECT_EQ(logged(c.name, "こんばんは。", "+"), nameRun(c.colour, c.name) + "こんばんは。" + kBr + kBr) << c.name;
  // All seven slots are taken by now. A speaker who returns must be found by name and must not be
  // handed another slot.
  EXPECT_EQ(logged("ユメ", "また来ました。", "+"), nameRun("#4e5711", "ユメ") + "また来ました。" + kBr + kBr)
      << "a speaker keeps the slot it took";
  // Slots count from 1: ユメ is the third row above, hence 3.
  EXPECT_EQ(main->pro->checkCharAlready("ユメ"), 3) << "the conversation window asks the same table";
}

// Each case pushes one line by the same speaker and compares the whole markup, so the heading is
// built once. In the case with two impWord_ marks, the cell "xximpWord_impWord_b" loses its first
// mark and becomes "xximpWord_b", which the text "aimpWord_b" does not contain. Had the part
// before the mark been dropped too, "impWord_b" would have been found and coloured.
TEST_F(NoteLog, TextsTakeTheirBreaksAndHighlightWordsExactly) {
  const std::string cat = nameRun("#7d0000", "黒猫");
  struct Case {
    const char* what;
    std::string text, tags, markup;
  } cases[] = {
      {"the first @ breaks, a second stays", "一行目@二行目@三行目", "+", "一行目" + kBr + "二行目@三行目"},
      {"a full-width ＠ stays", "ここで＠わかれない", "+", "ここで＠わかれない"},
      {"the first occurrence of a word", "鍵を鍵穴に", "impWord_鍵", imp("鍵") + "を鍵穴に"},
      {"a font_size_ tag beside one word", "小さな箱です", "font_size_30,impWord_箱", "小さな" + imp("箱") + "です"},
      {"a cell without impWord_", "小さな箱です", "font_size_30", "小さな箱です"},
      {"a word the text lacks", "小さな箱です", "impWord_鍵", "小さな箱です"},
      {"only the first impWord_ is removed", "aimpWord_b", "xximpWord_impWord_b", "aimpWord_b"},
      {"two words in cell order", "傘と鍵", "impWord_鍵,impWord_傘", imp("傘") + "と" + imp("鍵")},
      {"a word overlapping one coloured before", "黒猫の猫", "impWord_黒猫,impWord_猫", imp("黒猫") + "の猫"},
      {"a word with the break", "鍵@です", "impWord_鍵", imp("鍵") + kBr + "です"},
      // The known fault: a word found inside the markup the line already has.
      {"a word that spells markup", "鍵とfont", "impWord_鍵,impWord_font", imp("鍵") + "と" + imp("font")},
      {"a word that spells the colour", "鍵 #bd3703", "impWord_鍵,impWord_bd3703", imp("鍵") + " #" + imp("bd3703")},
      {"escaping", "a<b>&c", "+", "a&lt;b&gt;&amp;c"},
      {"an escaped word", "A&B", "impWord_&", "A" + imp("&amp;") + "B"},
      {"a word of markup characters", "<鍵>", "impWord_<鍵>", imp("&lt;鍵&gt;")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(logged("黒猫", c.text, c.tags), cat + c.markup + kBr + kBr) << c.what;
  // Names are escaped as texts are. Just 黒猫 has spoken since the reset, so this new name takes the
  // third slot and its colour.
  EXPECT_EQ(logged("<b>&", "名前も", "+"), nameRun("#4e5711", "&lt;b&gt;&amp;") + "名前も" + kBr + kBr);
}

// The separator is checked twice: as markup in the log string, where it has no speaker heading,
// and as plain text in the field, where breaks have become newlines and the font tags are gone.
TEST_F(NoteLog, TheAfterStoryBeginsWithALineOf46Dashes) {
  logged("ミルテ堂", "おしまい。", "+");
  const size_t before = note->logStr().size();
  note->startAfter();
  EXPECT_EQ(note->logStr().substr(before), std::string(46, '-') + kBr + kBr);
  // The text field takes the log when its content is shown, so the log must be opened before the
  // field is read.
  note->changeContent(Tables::CONTENT_LOG);
  const std::string shown = note->inner()->child<rt::MovieClip>("mc_logContainer")->child<rt::TextField>("txt_log")->text();
  EXPECT_NE(shown.find("【ミルテ堂】\nおしまい。\n\n" + std::string(46, '-') + "\n\n"), std::string::npos) << shown;
}

// ---- contents -------------------------------------------------------------------------------------

class NoteContents : public NoteTest {
 protected:
  // The visible ones among the parts that the contents switch on and off, as a set so that a
  // comparison also catches a part left over from the previous content. The backdrop mc_haikei is
  // not listed; the test below checks it by its alpha.
  std::set<std::string> shownParts() {
    std::set<std::string> shown;
    for (const char* name :
         {"mc_logContainer", "mc_logBar", "mc_logCircle", "mc_hintContainer", "mc_hintBar", "mc_hintCircle",
          "mc_anserContainer", "mc_anserBar", "mc_anserCircle", "mc_drawArea", "button_memoClear",
          "button_memoToolChange", "mc_memoToolTab", "button_adView", "mc_hintUrging", "mc_anserUrging",
          "mc_anserWarning"})
      if (part(name).visible) shown.insert(name);
    return shown;
  }
};

TEST_F(NoteContents, EachContentShowsItsPartsForTheHintState) {
  using S = std::set<std::string>;
  // The log has no bar here because nothing has been logged yet; a log taller than its mask shows
  // one.
  const S log{"mc_logContainer"};
  const S memo{"mc_drawArea", "button_memoClear", "button_memoToolChange", "mc_memoToolTab"};
  const S tallHint{"mc_hintContainer", "mc_hintBar", "mc_hintCircle"};
  struct Case {
    int state;
    S hint, anser;
  } cases[] = {
      {0, {"button_adView", "mc_hintUrging"}, {"mc_anserWarning"}},
      {1, tallHint, {"button_adView", "mc_anserUrging"}},
      {2, tallHint, {"mc_anserContainer"}},
  };
  // The rows must stay in rising order of state: hintState can raise a stage's state but not lower
  // it.
  for (const Case& c : cases) {
    SCOPED_TRACE("hint state " + std::to_string(c.state));
    hintState(c.state);
    // The notebook reads the hint state when it is built, so each state needs a new one.
    build();
    EXPECT_EQ(note->hintAnsStatus(), c.state);
    note->changeContent(Tables::CONTENT_LOG);
    EXPECT_EQ(shownParts(), log);
    note->changeContent(Tables::CONTENT_HINT);
    EXPECT_EQ(shownParts(), c.hint);
    note->changeContent(Tables::CONTENT_ANSER);
    EXPECT_EQ(shownParts(), c.anser);
    EXPECT_DOUBLE_EQ(part("mc_haikei").alpha, 1);
    note->changeContent(Tables::CONTENT_MEMO);
    EXPECT_EQ(shownParts(), memo);
    EXPECT_DOUBLE_EQ(part("mc_haikei").alpha, 0.4) << "the memo shows the backdrop at 0.4";
  }
  EXPECT_TRUE(lib().missing().empty()) << *lib().missing().begin();
  // No stroke is drawn in this test, so the two stamp bitmaps of the memo are looked up by name.
  for (const char* stamp : {"MEMO_BRUSH", "MEMO_KESIGOMU"}) EXPECT_TRUE(lib().has(stamp, rt::SymbolKind::Bitmap)) << stamp;
}

// State 2 unlocks both pictures, so one notebook gives both layouts: a hint taller than its mask
// and an answer that fits.
TEST_F(NoteContents, ATallPictureScrollsBesideItsBarAndAShortOneIsCentredAt320) {
  hintState(2);
  build();
  note->changeContent(Tables::CONTENT_HINT);
  auto& hint = part("mc_hintContainer");
  EXPECT_DOUBLE_EQ(hint.x, 300) << "the tall hint stays at its placed x, beside the bar";
  const double top = hint.y;
  const double knobTop = part("mc_hintCircle").y;
  // The start is a point on the picture turned into stage coordinates, so the press lands on it
  // wherever the container is placed. 240 pixels make eight moves of 30, one a frame, and the
  // frames after them let the scroll come to rest.
  drag(hint.localToGlobal({0, 300}), -240);
  frames(60);
  EXPECT_LT(hint.y, top - 200) << "dragged up, it stays scrolled";
  // The knob runs against the picture: as the picture moves up, the knob moves down and its y
  // grows.
  EXPECT_GT(part("mc_hintCircle").y, knobTop) << "the knob follows";

  note->changeContent(Tables::CONTENT_ANSER);
  auto& anser = part("mc_anserContainer");
  EXPECT_DOUBLE_EQ(anser.x, 320) << "the short answer is centred with no bar";
  const double place = anser.y;
  drag(anser.localToGlobal({0, 150}), -150);
  frames(80);
  // The scroller's pull-back stops once its step falls under 0.2 pixel, up to 1.7 pixels short.
  EXPECT_NEAR(anser.y, place, 1.75) << "it springs back to its place";
  // The picture is a child of the container without a known name, so it is found by its type. At x
  // -200 a centred picture is 400 wide, and with the container at 320 it covers 120 to 520.
  rt::Bitmap* bmp = nullptr;
  for (auto& child : static_cast<rt::DisplayObjectContainer&>(anser).children())
    if (auto* b = dynamic_cast<rt::Bitmap*>(child.get())) bmp = b;
  ASSERT_TRUE(bmp);
  EXPECT_DOUBLE_EQ(bmp->x, -200) << "centred on the container's origin";
}

TEST_F(NoteContents, APictureTheLibraryLacksShowsNothingCentredWithOneLogLine) {
  hintState(2);
  // Drops the lines logged during set-up, so that the counts below start with this build.
  log.lines.clear();
  build("NOSUCHSTAGE");
  int lines = 0;
  for (const std::string& l : log.lines) lines += l.find("BMP_HINT_NOSUCHSTAGE") != std::string::npos;
  EXPECT_EQ(lines, 1) << log.all();
  note->changeContent(Tables::CONTENT_HINT);
  EXPECT_TRUE(part("mc_hintContainer").visible);
  EXPECT_FALSE(part("mc_hintBar").visible);
  // With no picture there is nothing to scroll, so the empty container gets the centred place of a
  // short picture.
  EXPECT_DOUBLE_EQ(part("mc_hintContainer").x, 320);
  note->changeContent(Tables::CONTENT_LOG);
  note->changeContent(Tables::CONTENT_HINT);
  // The lines are not cleared before this second count. It covers the build and both showings of
  // the hint, and the total must still be 1.
  lines = 0;
  for (const std::string& l : log.lines) lines += l.find("BMP_HINT_NOSUCHSTAGE") != std::string::npos;
  EXPECT_EQ(lines, 1) << "one line, not one a showing";
}

// Follows a stage from state 0 to 2 with the test in the parent's place: the notebook raises a
// request, the parent clears it and then calls releaseHintAnser, which lifts the state one step
// and refreshes the view on show.
TEST_F(NoteContents, TheVideoButtonAsksAndAnUnlockShowsThePictureAtOnce) {
  build();
  note->changeContent(Tables::CONTENT_HINT);
  tapAt(centreOf(*note->inner(), "button_adView"));
  frames(3);
  EXPECT_EQ(note->notifyParentAdView(), 1);
  // The request stays up until the parent takes it down.
  note->notifyParentAdView(0);
  note->releaseHintAnser();
  EXPECT_EQ(main->saveDataManager->getHintAnsStat(STAGE), 1);
  EXPECT_TRUE(part("mc_hintContainer").visible) << "the picture takes the button's place";
  EXPECT_FALSE(part("button_adView").visible);
  note->changeContent(Tables::CONTENT_ANSER);
  EXPECT_TRUE(part("mc_anserUrging").visible);
  note->releaseHintAnser();
  EXPECT_TRUE(part("mc_anserContainer").visible);
  // At state 2 nothing changes and the view is not shown again.
  part("mc_anserContainer").visible = false;
  // The container was hidden by hand just above. If this call showed the view again, the container
  // would reappear, so its staying hidden proves that the call did nothing.
  note->releaseHintAnser();
  EXPECT_EQ(main->saveDataManager->getHintAnsStat(STAGE), 2);
  EXPECT_FALSE(part("mc_anserContainer").visible);
}

TEST_F(NoteContents, TheLogKeepsItsScrollUntilLinesAreAddedAndThenOpensAtItsEnd) {
  build();
  for (int i = 1; i <= 30; ++i) note->pushLogTxt(i % 2 ? "ミルテ堂" : "黒猫", "会話の " + std::to_string(i) + " 行目です。", "+");
  note->changeContent(Tables::CONTENT_LOG);
  // Held by reference because MIN_Y, the y at which the log's end is in view, is read again after
  // a line is added and the range has changed.
  MyScroll& scroll = *note->scroller(Tables::CONTENT_LOG);
  auto& logView = part("mc_logContainer");
  ASSERT_GT(scroll.DISTANCE, 0) << "the log is taller than its mask";
  EXPECT_DOUBLE_EQ(logView.y, scroll.MIN_Y) << "it opens at its end";
  EXPECT_TRUE(part("mc_logBar").visible);
  // The log stands at its end, so the press is taken 300 pixels above its bottom edge to fall on
  // visible text. Dragging down brings older lines into view.
  drag(logView.localToGlobal({200, logView.getBounds(&logView).height - 300}), 180);
  frames(60);
  const double read = logView.y;
  ASSERT_GT(read, scroll.MIN_Y + 100) << "the reader scrolled back";
  note->changeContent(Tables::CONTENT_MEMO);
  note->changeContent(Tables::CONTENT_LOG);
  EXPECT_DOUBLE_EQ(logView.y, read) << "no new lines: the reader's place stays";
  note->pushLogTxt("黒猫", "もう一行。", "+");
  EXPECT_DOUBLE_EQ(logView.y, read) << "a line logged while shown waits for the next showing";
  note->changeContent(Tables::CONTENT_HINT);
  note->changeContent(Tables::CONTENT_LOG);
  EXPECT_DOUBLE_EQ(logView.y, scroll.MIN_Y) << "new lines: the log opens at its end";
}

TEST_F(NoteContents, ClosingParksTheNotebookAndPutsItsPageBack) {
  build();
  note->changeContent(Tables::CONTENT_MEMO);
  EXPECT_EQ(note->stat(), NotePop::POP_OPEN);
  // Opening an open notebook must change nothing.
  note->popOpen();
  EXPECT_EQ(note->stat(), NotePop::POP_OPEN);
  // Closing has two steps: popClose changes the state at once, while hiding, parking and putting
  // the page back wait for closeEnd, after the footer's slide.
  note->popClose();
  EXPECT_EQ(note->stat(), NotePop::POP_CLOSE);
  EXPECT_TRUE(note->visible) << "visible while the footer slides down";
  note->moveNotePosY(-400);
  EXPECT_DOUBLE_EQ(note->inner()->y, -400);
  note->closeEnd();
  EXPECT_FALSE(note->visible);
  EXPECT_DOUBLE_EQ(note->x, BasePop::PARKED_X);
  EXPECT_DOUBLE_EQ(note->inner()->y, main->pro->dispCorrectionY());

  // The known fault: a tab taken in the frame in which the slide down ends opens the notebook, and
  // that frame's close-end report hid it while it counted as open.
  note->popOpen();
  note->moveNotePosY(OPEN_Y);
  note->popClose();
  note->popOpen();
  // The late report arrives after the notebook was opened again, so closeEnd must go by the
  // present state and leave visibility, x and the page's y alone.
  note->closeEnd();
  EXPECT_EQ(note->stat(), NotePop::POP_OPEN);
  EXPECT_TRUE(note->visible);
  EXPECT_DOUBLE_EQ(note->x, 0);
  EXPECT_DOUBLE_EQ(note->inner()->y, OPEN_Y);
}

TEST_F(NoteContents, GoldenLogLockedHintAndAnswer) {
  hintState(2);
  build("DREAM");
  // Fixes the speakers' colours for the pictures: ユメ is the first name after the two standing ones
  // and gets the third.
  main->pro->resetCharAlready();
  note->pushLogTxt("ユメ", "こんばんは。@このパス、見てもらえますか？", "impWord_パス");
  note->pushLogTxt("ミルテ堂", "ライブの関係者パスですね。日付と時刻が書いてあります。", "impWord_日付,impWord_時刻");
  note->pushLogTxt("黒猫", "ふーん、9月3日の17時か。", "+");
  note->pushLogTxt("ユメ", "箱のダイヤルは４つです。", "font_size_30,impWord_ダイヤル");
  footerUp(Tables::CONTENT_LOG);
  shoot("note_log.png");
  footerUp(Tables::CONTENT_ANSER);
  shoot("note_answer.png");
  // The footer must go before the next build. A new notebook is added on top of the stage, and
  // footerUp adds a footer just when there is none, so a footer kept from before would lie under
  // the notebook.
  footer->remove();
  footer.reset();
  // The next stage still has hint state 0, which gives the locked views without lowering the state
  // of the first stage.
  main->saveDataManager->setStageSelectNo(STAGE + 1);  // nothing unlocked
  build("DREAM");
  footerUp(Tables::CONTENT_HINT);
  shoot("note_hint_locked.png");
  footerUp(Tables::CONTENT_ANSER);
  shoot("note_answer_warning.png");
}

}  // namespace
