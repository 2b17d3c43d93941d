// The conversation window of the art, driven as the stage-play scene drives it: per row the reset,
// the tags, the name and text, the start; each frame the window's step and then its latched tap.
// Taps are real presses and releases on the stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "input/MyClickManager.h"
#include "platform/text/markup.h"
#include "platform/text/text_field.h"
#include "save/Pro.h"
#include "save/Tables.h"
#include "screens/ConversationWindow.h"
#include "screens/TextWrite.h"
#include "support/golden.h"
#include "support/test_context.h"

namespace {

// Plays rows of text through a ConversationWindow created from the loaded art and compares its
// text, name plate, end mark, sounds and delays with the values expected at a given frame. The
// fixture stands in for the scene: makeWindow() ties step() to the window's frame event, so
// running frames both advances the writing and handles taps. converse() keeps a list of rows that
// taps walk through, while play() sets up a single row. The screen height has to be chosen before
// the window is made, and a changed speed setting is passed on with changeWriteSpeed().
struct Row {
  std::string tags;  // "+" or tags separated by ","
  std::string name;
  std::string text;
};

class WindowTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_TRUE(loadArt("conversation.json"));
    context->myClickManager = std::make_unique<MyClickManager>(0);
    context->dataTable = std::make_unique<Tables>();
    // The lambda reads speedSetting when it is called, so a test can change the member after
    // set-up.
    context->dataTable->setProgressLink({nullptr, [this] { return speedSetting; }});
    context->playSEHook = [this](const std::string& id) { sounds.push_back(id); };
    // At a height of 1120 the tall-screen shift is (1120 - 1120) / 2 = 0, so the parts stay where
    // the art puts them.
    makePro(1120);
  }
  void TearDown() override {
    // The listener goes first because step() uses the window. A test that has already removed and
    // reset the window leaves a null pointer here, which skips the second removal.
    owner.disconnect();
    if (window) window->remove();
    window.reset();
    GameTest::TearDown();
  }

  // Replaces the Pro made in set-up, so a test that needs another height calls this again before
  // makeWindow().
  void makePro(int displayHeight) {
    context->pro = std::make_unique<Pro>(640, displayHeight);
    context->pro->resetCharAlready();
  }
  void makeWindow() {
    window = std::dynamic_pointer_cast<ConversationWindow>(lib().createClip(ConversationWindow::SYMBOL));
    ASSERT_TRUE(window) << "the art is linked to its class";
    stage().addChild(window);
    window->closeWindow();
    // The connection is held in owner so that a test can stop the stepping while the window still
    // exists.
    owner = window->addEventListener(rt::EventType::ENTER_FRAME, [this](rt::Event&) { step(); });
  }

  // The scene's set-up of a row.
  void play(const Row& row) {
    // The reset comes before the tags because it drops the previous row's size and coloured words.
    // The tags come before the text because TextWrite colours a word only in text added after the
    // word is registered.
    window->resetWriteConfig();
    if (row.tags != "+") {
      for (size_t from = 0;;) {
        const size_t comma = row.tags.find(',', from);
        // With "font_size_22,impWord_鍵穴" the comma is at 12, so the first tag is substr(0, 12) and
        // the second starts at 13. When no comma is left the count is larger than the rest of the
        // string and substr stops at its end, so the last tag is sent before the loop breaks.
        window->tagSet(row.tags.substr(from, comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
      }
    }
    window->writeSet(row.name, row.text);
    window->writeStart();
  }
  // The scene's frame: the window's step, then its tap.
  void step() {
    window->play_loop();
    if (window->tapFlg <= 0) return;
    // Cleared before the delay is checked, so a tap made during a delay is dropped and not kept
    // for later.
    window->tapFlg = 0;
    if (window->isDelay()) return;
    window->tapReceipt();
    // isWriteStart() stays true through the end wait, so a tap there lands in this branch and
    // cannot skip to the next row.
    if (window->isWriteStart()) {
      window->textAllWrite();
    } else if (next < rows.size()) {
      // next is the index of the row to come, and the increment makes it also the number of rows
      // played so far.
      play(rows[next++]);
    } else {
      window->closeWindow();
    }
  }
  // Plays the rows, the first at once, the others on taps once complete.
  void converse(std::vector<Row> r) {
    // Needs at least one row, since the first is played without a check.
    rows = std::move(r);
    next = 1;
    play(rows[0]);
  }
  // A tap in the middle of the window's frame (its hit area lies under the frame).
  void tap() {
    press(320, 860);
    release(320, 860);
  }
  void untilComplete() {
    // The limit of 300 frames lets a text that never completes fail the checks that follow instead
    // of hanging the test.
    for (int i = 0; i < 300 && window->isWriteStart(); ++i) frames(1);
  }
  std::string shown() const { return window->body()->text(); }
  int plate() const { return window->namePlate()->currentFrame(); }
  bool markShown() const { return window->endMark()->visible; }

  // A value of 3 writes a row whole as it starts, which lets tests check shown() without running
  // frames.
  int speedSetting = 2;  // normal: one character a frame
  std::vector<std::string> sounds;
  std::shared_ptr<ConversationWindow> window;
  rt::ScopedConnection owner;
  std::vector<Row> rows;
  size_t next = 0;
};

// At 20 characters a line this wraps into 20 and 2, so a check of the whole text also covers the
// wrap.
const std::string kLine = "いらっしゃいませ。今日はどんなご用でしょう。";  // 22 characters

TEST_F(WindowTest, TheArtHoldsItsPartsAndTheBodyHoldsThreeLinesOfTwenty) {
  makeWindow();
  // The message is evaluated only when the check fails, so begin() is read only if the set has an
  // entry.
  EXPECT_TRUE(lib().missing().empty()) << *lib().missing().begin();
  EXPECT_FALSE(window->visible) << "closed until the first row";
  EXPECT_EQ(window->body()->defaultTextFormat.size, 28);
  EXPECT_EQ(window->writer()->lineCount(), 3);
  EXPECT_EQ(window->namePlate()->totalFrames(), 6);
  EXPECT_GE(window->endMark()->totalFrames(), 11);
  EXPECT_FALSE(window->endMark()->isPlaying());
  speedSetting = 3;
  window->changeWriteSpeed();
  // Seventy characters make lines of 20, 20, 20 and 10. The first is scrolled out and 20, 20 and
  // 10 remain.
  std::string seventy;
  for (int i = 0; i < 7; ++i) seventy += "一二三四五六七八九十";
  play({"+", "ミルテ堂", seventy});
  EXPECT_EQ(shown(), "一二三四五六七八九十一二三四五六七八九十\n一二三四五六七八九十一二三四五六七八九十\n一二三四五六七八九十")
      << "20 full-width characters a line, the last three lines kept";
}

TEST_F(WindowTest, ATapWritesTheRestThenWaitsForTheEndThenGoesOn) {
  makeWindow();
  converse({{"+", "ミルテ堂", kLine}, {"+", "黒猫", "にゃあ。"}});
  EXPECT_TRUE(window->visible);
  frames(3);
  EXPECT_EQ(window->body()->length(), 3);
  EXPECT_FALSE(markShown());

  tap();  // two frames: the press, then the release and its latched tap
  EXPECT_EQ(shown(), "いらっしゃいませ。今日はどんなご用でしょ\nう。") << "written whole at the tap";
  EXPECT_TRUE(window->isWriteStart()) << "the end wait runs";
  EXPECT_FALSE(window->mouseEnabled) << "no input until the window's next step";
  frames(1);
  EXPECT_TRUE(window->mouseEnabled);

  // One of the five steps went to frames(1) and the tap uses two more, so the wait is still
  // running when the tap is handled.
  tap();  // within the end wait of five steps
  EXPECT_TRUE(window->isWriteStart());
  EXPECT_EQ(next, 1u) << "a tap in the end wait changes nothing";
  EXPECT_FALSE(markShown());

  untilComplete();
  EXPECT_TRUE(markShown()) << "the mark comes up when the end wait is over";
  EXPECT_TRUE(window->endMark()->isPlaying());
  // Twenty idle frames show that a completed row stays up until a tap.
  frames(20);
  EXPECT_EQ(shown(), "いらっしゃいませ。今日はどんなご用でしょ\nう。");

  tap();
  EXPECT_EQ(next, 2u) << "a tap once complete goes on";
  EXPECT_EQ(window->namePlate()->child<rt::TextField>("txt_name")->text(), "黒猫");
  // The name changes as soon as the row is played, but the mark is checked only after the window
  // has stepped once on the new row.
  frames(1);
  EXPECT_FALSE(markShown()) << "the mark goes while the next row is written";
  untilComplete();
  // next equals the number of rows here, so step() closes the window.
  tap();
  EXPECT_FALSE(window->visible) << "the part ended";
}

TEST_F(WindowTest, ATapOnTheNamePlateCountsAndTheEndMarkBlinks) {
  makeWindow();
  converse({{"+", "ミルテ堂", "はい。"}, {"+", "ミルテ堂", "どうぞ。"}});
  untilComplete();
  // The blink is read from a child of the mark, since markShown() tells only whether the mark
  // itself is visible. Ten of the sixteen frames show the child and six hide it.
  std::vector<bool> blink;
  for (int i = 0; i < 16; ++i) {
    frames(1);
    blink.push_back(window->endMark()->getChildByName("mc_triangular")->visible);
  }
  EXPECT_EQ(std::count(blink.begin(), blink.end(), true), 10) << "shown ten frames of the cycle";
  press(100, 750);  // on the plate, above the frame
  release(100, 750);
  EXPECT_EQ(next, 2u);
}

// The half-width and the full-width mark are counted separately, so marks can add at most two
// breaks to a row. In the third case the first ＠ and the only @ break the line, and the second ＠
// stays as text.
TEST_F(WindowTest, TheFirstMarkOfEachKindBreaksTheLine) {
  struct Case {
    const char* text;
    const char* shown;
  } cases[] = {
      {"一行目@二行目＠三行目", "一行目\n二行目\n三行目"},
      {"あ@い@う", "あ\nい@う"},
      {"あ＠い＠う@え", "あ\nい＠う\nえ"},
  };
  makeWindow();
  speedSetting = 3;
  window->changeWriteSpeed();
  for (const Case& c : cases) {
    play({"+", "ミルテ堂", c.text});
    EXPECT_EQ(shown(), c.shown) << c.text;
  }
}

TEST_F(WindowTest, SpeakersKeepTheirPlatesAndAFifthGuestShowsThePlateBefore) {
  makeWindow();
  speedSetting = 3;
  window->changeWriteSpeed();
  // The first six names take plates 1 to 6. ミズキ finds none free and shows whichever plate the row
  // before used: 6 after ハナエ, then 4 after ゴウダ. The borrowed plate is not remembered for the name.
  const struct {
    const char* name;
    int plate;
  } rowsSeen[] = {{"ミルテ堂", 1}, {"黒猫", 2}, {"ユメ", 3}, {"ゴウダ", 4}, {"オオタ", 5},
                  {"ハナエ", 6},   {"ミズキ", 6}, {"ゴウダ", 4}, {"ミズキ", 4}, {"黒猫", 2}};
  for (const auto& r : rowsSeen) {
    play({"+", r.name, "……。"});
    EXPECT_EQ(plate(), r.plate) << r.name;
    EXPECT_EQ(window->namePlate()->child<rt::TextField>("txt_name")->text(), r.name);
    for (int n = 1; n <= 6; ++n)
      EXPECT_EQ(window->namePlate()->getChildByName("mc_nameWaku" + std::to_string(n))->visible, n == r.plate)
          << r.name << " plate " << n;
  }
}

TEST_F(WindowTest, TheRowsStylingTagsLastOneRow) {
  makeWindow();
  speedSetting = 3;
  window->changeWriteSpeed();
  play({"font_size_22,impWord_鍵穴", "ミルテ堂", "鍵を鍵穴へ。鍵穴は二つ。"});
  EXPECT_NE(window->body()->htmlText().find(R"(SIZE="22")"), std::string::npos);
  const rt::ParsedMarkup m = rt::parseMarkup(window->body()->htmlText(), rt::CharFormat{});
  // The separator makes each coloured run visible: a coloured lone 鍵 would add a "鍵|" of its own
  // at the front.
  std::string highlighted;
  for (const rt::TextRun& run : m.runs)
    if (run.format.color == 0xeb6100) highlighted += run.text + "|";
  EXPECT_EQ(highlighted, "鍵穴|鍵穴|") << "the word wherever it stands, the lone 鍵 not";

  play({"+", "ミルテ堂", "鍵穴。"});
  EXPECT_EQ(window->body()->htmlText().find("EB6100"), std::string::npos) << "not in the next row";
  EXPECT_NE(window->body()->htmlText().find(R"(SIZE="28")"), std::string::npos) << "back at the field's size";
  EXPECT_TRUE(sounds.empty());
}

TEST_F(WindowTest, AWriteSpeedTagSetsItsRowButTheFastestSettingShowsTheRowWhole) {
  makeWindow();
  // The tag counts frames per character, unlike the setting, where 2 means one character a frame.
  // Characters therefore come on frames 1, 3 and 5.
  play({"write_speed_2", "ミルテ堂", "あいうえお"});
  std::vector<int> lengths;
  for (int i = 0; i < 5; ++i) {
    frames(1);
    lengths.push_back(window->body()->length());
  }
  EXPECT_EQ(lengths, (std::vector<int>{1, 1, 2, 2, 3}));
  play({"+", "ミルテ堂", "あいうえお"});
  frames(2);
  EXPECT_EQ(window->body()->length(), 2) << "the next row at the setting's speed";

  speedSetting = 3;
  window->changeWriteSpeed();
  play({"write_speed_2", "ミルテ堂", "あいうえお"});
  EXPECT_EQ(shown(), "あいうえお") << "whole in the frame the row starts";
  EXPECT_TRUE(window->isWriteStart());
  EXPECT_FALSE(markShown());
  frames(5);
  EXPECT_TRUE(markShown()) << "after the engine's end wait";
}

TEST_F(WindowTest, ASoundPlaysAtOnceAndADelayHoldsTheWindowForItsSteps) {
  makeWindow();
  converse({{"SE_DOOR_OPEN_CLOSE,delay_3", "ゴウダ", "こんにちは。"}, {"+", "ゴウダ", "箱を。"}});
  EXPECT_EQ(sounds, std::vector<std::string>{"SE_DOOR_OPEN_CLOSE"}) << "when the row begins";
  EXPECT_TRUE(window->isDelay());
  EXPECT_FALSE(window->namePlate()->visible);
  EXPECT_FALSE(window->body()->visible);
  EXPECT_FALSE(window->getChildByName("mc_frame")->visible);
  // step() takes both frames while isDelay() holds, so it clears the latched tap and returns
  // before textAllWrite().
  tap();  // steps 1 and 2 of the delay: dropped
  EXPECT_EQ(window->body()->length(), 0);
  EXPECT_FALSE(window->namePlate()->visible);
  frames(1);
  EXPECT_EQ(window->body()->length(), 1) << "the first character on the third step";
  EXPECT_FALSE(window->isDelay());
  EXPECT_TRUE(window->namePlate()->visible);
  EXPECT_TRUE(window->body()->visible);
  EXPECT_TRUE(window->getChildByName("mc_frame")->visible);
  // A tap kept through the delay would show all six characters here instead of two.
  frames(1);
  EXPECT_EQ(window->body()->length(), 2) << "the dropped tap did not complete the text later";
  EXPECT_EQ(next, 1u);
}

TEST_F(WindowTest, ADelayWithoutAFrameCountAboveZeroChangesNothing) {
  makeWindow();
  for (const char* tag : {"delay_0", "delay_", "delay_-2", "delay_x"}) {
    // Each tag gets its own capture, because "delay_" is also part of the other tags and would be
    // found in their warnings.
    testing_support::CapturedLog log;
    play({tag, "ミルテ堂", "はい。"});
    EXPECT_FALSE(window->isDelay()) << tag;
    EXPECT_TRUE(window->namePlate()->visible) << tag;
    EXPECT_TRUE(window->body()->visible) << tag;
    EXPECT_TRUE(log.contains("[ConversationWindow] <WARNING>")) << tag;
    EXPECT_TRUE(log.contains(tag)) << tag;
    frames(1);
    EXPECT_EQ(window->body()->length(), 1) << tag << ": written from the first step";
  }
}

TEST_F(WindowTest, OnATallScreenThePartsSitLowerAndTheHitAreaStays) {
  makePro(1300);  // (1300 - 1120) / 2 = 90, at most 75
  makeWindow();
  EXPECT_DOUBLE_EQ(window->getChildByName("mc_frame")->y, 760 + 75);
  EXPECT_DOUBLE_EQ(window->getChildByName("txt_body")->y, 796 + 75);
  EXPECT_DOUBLE_EQ(window->getChildByName("mc_name")->y, 726 + 75);
  EXPECT_DOUBLE_EQ(window->getChildByName("mc_endSentence")->y, 924 + 75);
  EXPECT_DOUBLE_EQ(window->getChildByName("mc_dummyHitArea")->y, 0);
}

TEST_F(WindowTest, RemoveLeavesNothingRegisteredOrShown) {
  makeWindow();
  converse({{"+", "ミルテ堂", "はい。"}});
  EXPECT_EQ(context->myClickManager->records().size(), 2u) << "the hit area and the plate";
  // With the listener gone, step() no longer clears tapFlg, so the zero after the tap shows that
  // the press did not reach the window.
  owner.disconnect();
  window->remove();
  EXPECT_EQ(window->parent(), nullptr);
  tap();
  EXPECT_EQ(window->tapFlg, 0);
  for (const auto& r : context->myClickManager->records()) EXPECT_FALSE(r->setFunc1) << "the tap callbacks are gone";
  // The window is already removed, and the null pointer keeps TearDown() from doing it again.
  window.reset();
}

TEST_F(WindowTest, TheWindowLooksAsDrawn) {
  makeWindow();
  speedSetting = 3;
  window->changeWriteSpeed();
  auto backdrop = testing_support::box("backdrop", 0, 0, 640, 1120);
  backdrop->graphics.clear();
  backdrop->graphics.beginFill(0x59493f);
  backdrop->graphics.drawRect(0, 0, 640, 1120);
  backdrop->graphics.endFill();
  // Index 0 puts the backdrop behind the window, which is already on the stage.
  stage().addChildAt(backdrop, 0);
  converse({{"impWord_ドラッグ,impWord_鍵穴", "ミルテ堂", "箱が出たら、アイテム枠の鍵を@箱の「鍵穴」までドラッグして離すんです。"}});
  // Eight steps outlast the end wait of five, so the mark is up, and the fixed count takes the
  // picture at the same point of its animation.
  frames(8);
  const std::string png = ::testing::TempDir() + "conversation_window.png";
  ASSERT_TRUE(rt->screenshot(png));
  EXPECT_TRUE(testing_support::matchesGolden(png, "conversation_window.png"));
}

}  // namespace
