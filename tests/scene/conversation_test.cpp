// The conversation driver on small fixture blocks: the scene's own tags, the window's tags as the
// scene hands them on, segment ends, the log, the cat sound, and broken scenario data.
#include "platform/text/markup.h"
#include "platform/text/text_field.h"
#include "scene/scene_fixture.h"
#include "screens/pop/HakoPop.h"
#include "screens/pop/ItemPop.h"
#include "screens/pop/NotePop.h"
#include "screens/pop/ResultPop.h"

namespace scenetest {
namespace {

// Plays small blocks of rows in a real scene. The block must be in place before play() runs, so
// both helpers store it first and then run frames until the scene reaches the state their tests
// start from.
class Conversation : public SceneTest {
 protected:
  // The block played in normal entry, up to its first line being written.
  GameScene& opening(std::vector<ScenarioRow> rows) {
    fixtureBlock() = {block(std::move(rows)), false, false};
    GameScene& s = play();
    EXPECT_TRUE(runTo(GameScene::STAT_SCENARIO_1));
    return s;
  }
  // The block played in puzzle entry, in the puzzle phase.
  GameScene& puzzle(std::vector<ScenarioRow> rows) {
    fixtureBlock() = {block(std::move(rows)), false, false};
    // The hook sets the skip flag ahead of the scene, which then passes over the opening and
    // reaches the puzzle phase. It is cleared after play() so that a later play() in the same test
    // enters normally.
    beforeScene = [this] { main->pro->storySkipFlg = 1; };
    GameScene& s = play();
    beforeScene = nullptr;
    EXPECT_TRUE(runTo(GameScene::STAT_OPENING_BOX));
    return s;
  }
  // Reads the log back from the note's own string and keeps only the text of each entry, so tests
  // compare which lines were logged and in what order.
  std::vector<std::string> loggedTexts() {
    std::vector<std::string> out;
    for (const auto& e : logEntries(scene().note()->logStr())) out.push_back(e.text);
    return out;
  }
  std::string shownText() { return scene().window()->body()->text(); }
  bool windowShown() { return scene().window()->visible; }
};

// One item tag and the item it must grant. The label becomes part of the test's name, where gtest
// accepts only letters, digits and underscores.
struct ItemCase {
  const char* label;
  const char* tag;
  int granted;  // 0: nothing
};

class ItemRows : public Conversation, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(ItemRows, AnItemRowGrantsItsItemAndTheNextRowFollowsAtOnceUnshownAndUnlogged) {
  const ItemCase& c = GetParam();
  GameScene& s = opening({{"scenario_1", "ミルテ堂", "一"}, {c.tag, "ミルテ堂", "二"}, {"+", "黒猫", "三"}, {"end", "+", "+"}});
  nextLine();
  // One tap leads from row 0 past the item row, index 1, to row 2. The text of the item row
  // therefore appears neither in the window nor in the log.
  EXPECT_EQ(s.rowIndex(), row(2)) << "the item row is passed at once";
  EXPECT_EQ(s.heldItem(), c.granted);
  EXPECT_EQ(s.item()->stat() > 0, c.granted > 0) << "the item dialog over the next row";
  EXPECT_EQ(loggedTexts(), (std::vector<std::string>{"一", "三"}));
  frames(30);
  EXPECT_EQ(shownText(), "三");
  // The complaint and the grant exclude each other: a tag either gives an item or is reported as
  // naming none.
  EXPECT_EQ(log.contains("names no item"), c.granted == 0);
}

// Items 1 and 5 are the ends of the accepted range; 0, 6, -1, an empty number and a text fall
// outside it and grant nothing.
INSTANTIATE_TEST_SUITE_P(Scene, ItemRows,
                         ::testing::Values(ItemCase{"one", "item_1", 1}, ItemCase{"five", "item_5", 5},
                                           ItemCase{"zero", "item_0", 0}, ItemCase{"six", "item_6", 0},
                                           ItemCase{"negative", "item_-1", 0}, ItemCase{"none", "item_", 0},
                                           ItemCase{"text", "item_x", 0}),
                         [](const ::testing::TestParamInfo<ItemCase>& p) { return std::string(p.param.label); });

TEST_F(Conversation, ASegmentOfOnlyItemRowsEndsOnceItsStateIsEntered) {
  // The talk's one row is an item row: its next row ends the talk inside the talk's set-up.
  GameScene& s = puzzle({{"scenario_1", "ミルテ堂", "一"}, {"end", "+", "+"}, {"talk_1_1,item_1", "ミルテ堂", "鍵"},
                         {"end", "+", "+"}, {"scenario_2", "ミルテ堂", "二"}, {"end", "+", "+"}});
  // The number names the talk, so 1 asks for the segment tagged "talk_1_1".
  stageSet().notifyParentClient1Talk = 1;
  // A single frame has to take the request, enter the talk, grant the item and meet the end row.
  // If the set-up set the talk state after that end, the scene would be stuck in a talk with no
  // line to tap.
  frames(1);
  EXPECT_EQ(s.stat(), GameScene::STAT_OPENING_BOX) << "back in the puzzle phase, not left in state 11";
  EXPECT_TRUE(s.talkHeard(1, 1));
  EXPECT_EQ(s.heldItem(), 1);
  EXPECT_FALSE(windowShown());
}

TEST_F(Conversation, AnOpeningOfOnlyAnItemRowStartsThePhaseCover) {
  // The opening() helper does not fit here: it waits to find the scene in its first scenario
  // state, and this segment is already over when that state's set-up is done. The previous state
  // shows that it was entered at all.
  fixtureBlock() = {block({{"scenario_1,item_2", "ミルテ堂", "鍵"}, {"end", "+", "+"}, {"scenario_2", "A", "B"}, {"end", "+", "+"}})};
  GameScene& s = play();
  ASSERT_TRUE(runTo(GameScene::STAT_FADE_IN));
  EXPECT_EQ(s.previousStat(), GameScene::STAT_SCENARIO_1);
  EXPECT_EQ(s.heldItem(), 2);
}

TEST_F(Conversation, ASegmentWithoutEndStopsAtTheBlocksEnd) {
  GameScene& s = opening({{"scenario_1", "ミルテ堂", "一"}, {"+", "ミルテ堂", "二"}});
  // The two given rows have the indexes 0 and 1. This tap shows the second line, and the next one
  // meets row 2, the end row of the block itself.
  nextLine();
  EXPECT_EQ(s.rowIndex(), row(1));
  nextLine();
  EXPECT_EQ(s.stat(), GameScene::STAT_FADE_IN) << "the block's end row ends the segment";
  EXPECT_EQ(s.rowIndex(), row(2));
  EXPECT_TRUE(log.contains("no \"end\" row"));
  EXPECT_EQ(loggedTexts(), (std::vector<std::string>{"一", "二"})) << "the end row is no line";
}

TEST_F(Conversation, ASkippedSegmentWithoutEndIsLoggedUpToTheBlocksEnd) {
  // Puzzle entry logs the opening that it skips. That segment comes last here and has no end of
  // its own, so logging must stop at the end of the block. The talk before it was not played and
  // stays out of the log.
  puzzle({{"talk_1_1", "黒猫", "話"}, {"end", "+", "+"}, {"scenario_1", "ミルテ堂", "一"}, {"+", "ミルテ堂", "二"}});
  EXPECT_EQ(loggedTexts(), (std::vector<std::string>{"一", "二"}));
  EXPECT_TRUE(log.contains("no \"end\" row"));
}

TEST_F(Conversation, ASegmentTagNoRowHoldsEndsTheSegmentAtOnce) {
  GameScene& s = puzzle({{"scenario_1", "ミルテ堂", "一"}, {"end", "+", "+"}, {"talk_1_1", "黒猫", "話"}, {"end", "+", "+"}});
  // The value 2 asks for "talk_1_2", but the block holds only "talk_1_1".
  stageSet().notifyParentClient1Talk = 2;
  frames(1);
  EXPECT_EQ(s.stat(), GameScene::STAT_OPENING_BOX);
  EXPECT_TRUE(log.contains("no row holds the talk tag \"talk_1_2\""));
  EXPECT_TRUE(loggedTexts() == std::vector<std::string>{"一"}) << "no other segment's line is played";

  // The same rule for the opening: the first row carries "+" in place of the segment tag, so the
  // search finds nothing and the scene moves on to the fade.
  fixtureBlock() = {block({{"+", "ミルテ堂", "一"}, {"end", "+", "+"}})};
  GameScene& t = play();
  ASSERT_TRUE(runTo(GameScene::STAT_FADE_IN));
  EXPECT_EQ(t.previousStat(), GameScene::STAT_SCENARIO_1);
  EXPECT_TRUE(log.contains("no row holds the segment tag \"scenario_1\""));
}

TEST_F(Conversation, OnlyAnExactEndCellEndsASegment) {
  // The tag cell of the second row lists "end" beside another tag. Such a row is played as a line,
  // and only a cell that is exactly "end" closes the segment.
  GameScene& s = opening({{"scenario_1", "ミルテ堂", "一"}, {"end,impWord_二", "ミルテ堂", "二"}, {"end", "+", "+"}});
  nextLine();
  EXPECT_EQ(s.stat(), GameScene::STAT_SCENARIO_1);
  EXPECT_EQ(s.rowIndex(), row(1));
  nextLine();
  EXPECT_EQ(s.stat(), GameScene::STAT_FADE_IN);
}

// A tag that sets the clients on the stage moving, and the name of its test case.
struct HoldCase {
  const char* label;
  const char* tag;
};

class HeldLines : public Conversation, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(HeldLines, TheLineWaitsHiddenWithTapsDeadUntilTheSetIsIdle) {
  GameScene& s = opening({{"scenario_1", "ミルテ堂", "一"}, {GetParam().tag, "ミルテ堂", "二"}, {"end", "+", "+"}});
  nextLine();
  ASSERT_EQ(s.rowIndex(), row(1));
  EXPECT_FALSE(windowShown());
  // The tap falls where the window would be. It must neither turn the row nor start or finish the
  // writing, or the line would be gone before it was seen.
  tapWindow();
  EXPECT_EQ(s.rowIndex(), row(1)) << "a tap on the hidden window does nothing";
  EXPECT_EQ(shownText(), "");
  int held = 0;
  // The limit of 200 frames turns a window that stays hidden into a failed check instead of an
  // endless loop. A count above 0 shows that the line was really held.
  for (; held < 200 && !windowShown(); ++held) frames(1);
  EXPECT_GT(held, 0);
  EXPECT_TRUE(windowShown()) << "shown once the set is idle";
  frames(10);
  EXPECT_EQ(shownText(), "二");
  EXPECT_EQ(s.rowIndex(), row(1));
}

INSTANTIATE_TEST_SUITE_P(Scene, HeldLines,
                         ::testing::Values(HoldCase{"exit", "client_exit"}, HoldCase{"disp", "fade_disp_1_2"},
                                           HoldCase{"hide", "fade_hide_1_1"}, HoldCase{"delayDisp", "fade_delayDisp_1_2"}),
                         [](const ::testing::TestParamInfo<HoldCase>& p) { return std::string(p.param.label); });

TEST_F(Conversation, TheWindowsTagsLastTheirRow) {
  GameScene& s = opening({{"scenario_1,font_size_40,impWord_鍵", "ミルテ堂", "鍵です。"},
                          {"write_speed_2", "ミルテ堂", "あいうえおかきくけこ"},
                          {"SE_PAPER,fade_disp_1_2", "ミルテ堂", "紙"},
                          {"delay_3", "ミルテ堂", "遅"},
                          {"end", "+", "+"}});
  frames(20);
  const std::string html = s.window()->body()->htmlText();
  EXPECT_NE(html.find(R"(SIZE="40")"), std::string::npos);
  // The markup is parsed into runs and the text in the highlight colour is collected. Of the line
  // "鍵です。" only "鍵" may carry the colour, which a search in the raw string could not show.
  const rt::ParsedMarkup m = rt::parseMarkup(html, rt::CharFormat{});
  std::string highlighted;
  for (const rt::TextRun& run : m.runs)
    if (run.format.color == 0xeb6100) highlighted += run.text;
  EXPECT_EQ(highlighted, "鍵");

  nextLine();
  ASSERT_EQ(s.rowIndex(), row(1));
  EXPECT_EQ(s.window()->body()->htmlText().find("EB6100"), std::string::npos) << "the word of one row only";
  // This row names no size, so the 40 of the row before must have fallen back to 28.
  EXPECT_NE(s.window()->body()->htmlText().find(R"(SIZE="28")"), std::string::npos);
  // The check takes the difference over six frames, so it does not depend on how much nextLine()
  // had already written: 6 frames at 2 steps a character give 3 characters.
  const int written = s.window()->body()->length();
  frames(6);
  EXPECT_EQ(s.window()->body()->length(), written + 3) << "two steps a character";

  // Only a change of this value counts: it differs from the earlier one when the sound has been
  // started again in between.
  const uint64_t paper = played("SE_PAPER");
  nextLine();
  ASSERT_EQ(s.rowIndex(), row(2));
  EXPECT_NE(played("SE_PAPER"), paper) << "at the row's start, while the line is held";
  EXPECT_FALSE(windowShown());
  for (int i = 0; i < 200 && !windowShown(); ++i) frames(1);

  finishLine();
  // The tap is spelled out as a press, a release and one single frame, so that the check on the
  // empty window falls on the first step of the delay.
  press(kWindowX, kWindowY);
  release(kWindowX, kWindowY);
  frames(1);
  ASSERT_EQ(s.rowIndex(), row(3));
  EXPECT_EQ(s.window()->body()->length(), 0) << "the delay's first step";
  // The tap uses up the second and third steps. If it were taken, it would finish the line or turn
  // the row; instead exactly one character stands there afterwards.
  tapWindow();
  EXPECT_EQ(s.rowIndex(), row(3)) << "taps in the delay are dropped";
  EXPECT_EQ(s.window()->body()->length(), 1) << "the first character on the third step";
}

TEST_F(Conversation, TheCatSoundPlaysOnceAVisitAtItsFirstLineEvenWhenHeld) {
  // The cat speaks twice, first in a row held back by a fade. This separates the moment the row is
  // reached from the moment its writing starts, and the first cat line from the later one.
  GameScene& s = opening({{"scenario_1", "ミルテ堂", "一"},
                          {"fade_disp_1_2", "黒猫", "にゃ"},
                          {"+", "黒猫", "にゃあ"},
                          {"end", "+", "+"}});
  const uint64_t before = played("SE_NEKO");
  nextLine();
  ASSERT_EQ(s.rowIndex(), row(1));
  EXPECT_EQ(played("SE_NEKO"), before) << "not while the line is held";
  for (int i = 0; i < 200 && !windowShown(); ++i) frames(1);
  const uint64_t first = played("SE_NEKO");
  EXPECT_NE(first, before) << "when its writing starts";
  nextLine();
  ASSERT_EQ(s.rowIndex(), row(2));
  EXPECT_EQ(played("SE_NEKO"), first) << "a later cat line is silent";
}

TEST_F(Conversation, ARepeatedTalkIsPlayedWholeAndLoggedOnce) {
  GameScene& s = puzzle({{"scenario_1", "ミルテ堂", "一"}, {"end", "+", "+"}, {"talk_1_1", "黒猫", "話"},
                         {"+", "黒猫", "続き"}, {"end", "+", "+"}});
  // The same talk is asked for twice. On the first visit logging is on and the talk counts as
  // unheard; on the second it is heard already, so logging is off while its lines still play.
  for (int visit = 0; visit < 2; ++visit) {
    stageSet().notifyParentClient1Talk = 1;
    frames(1);
    ASSERT_EQ(s.stat(), GameScene::STAT_SCENARIO_TALK);
    EXPECT_EQ(s.logging(), visit == 0);
    EXPECT_EQ(s.talkHeard(1, 1), visit > 0) << "heard only at its end row";
    // The first tap turns to the second line and the next one meets the end row, on both visits
    // alike.
    nextLine();
    nextLine();
    ASSERT_TRUE(runTo(GameScene::STAT_OPENING_BOX, 20));
    EXPECT_TRUE(s.talkHeard(1, 1));
    // Logging is switched off for the repeated talk only and has to be on again in the puzzle
    // phase, or later lines would be missing from the log.
    EXPECT_TRUE(s.logging());
  }
  EXPECT_EQ(loggedTexts(), (std::vector<std::string>{"一", "話", "続き"}));
}

TEST_F(Conversation, ABoxTapInATalkOpensTheBoxWhenTheTalkHasEnded) {
  GameScene& s = puzzle({{"scenario_1", "ミルテ堂", "一"}, {"end", "+", "+"}, {"talk_1_1", "黒猫", "長い話をしよう、とても長い話を。"}, {"end", "+", "+"}});
  stageSet().notifyParentClient1Talk = 1;
  frames(1);
  ASSERT_EQ(s.stat(), GameScene::STAT_SCENARIO_TALK);
  tap(340, 594);  // the box on the counter, tappable through the talk
  frames(2);
  // The box is still closed, but the request is not lost: it waits until the talk is over.
  EXPECT_EQ(s.hako()->stat(), 0);
  finishLine();
  // No frame runs between this tap and the checks, so they see the state right after the talk's
  // end, before the puzzle phase has had a turn to read the waiting request.
  press(kWindowX, kWindowY);
  release(kWindowX, kWindowY);  // the tap's latch and the talk's end in this turn
  EXPECT_EQ(s.stat(), GameScene::STAT_OPENING_BOX);
  EXPECT_EQ(s.hako()->stat(), 0) << "the request is read only in the puzzle phase";
  frames(1);
  EXPECT_GT(s.hako()->stat(), 0) << "in the first frame of the puzzle phase";
}

TEST_F(Conversation, AClientTapUnderTheOpenBoxDialogStartsNoTalk) {
  GameScene& s = puzzle({{"scenario_1", "ミルテ堂", "一"}, {"end", "+", "+"}, {"talk_1_1", "黒猫", "話"}, {"end", "+", "+"}});
  stageSet().notifyParentBoxDisp = 1;
  frames(2);
  ASSERT_GT(s.hako()->stat(), 0);
  // The request is raised while the box dialog is open. Unlike a box tap during a talk, it is not
  // kept for later.
  stageSet().notifyParentClient1Talk = 1;
  frames(1);
  EXPECT_EQ(s.stat(), GameScene::STAT_OPENING_BOX) << "dropped: a clear would abandon the talk";
  // The request must be reset and not just passed over, or the talk would start by itself once the
  // dialog closed.
  EXPECT_EQ(stageSet().notifyParentClient1Talk, 0);
}

TEST_F(Conversation, AfterStoryEntryLogsTheSkippedSegmentsButNotTheInterlude) {
  // The block has talks 1 and 3 but no talk 2, so the search must go on past a gap. It also holds
  // an interlude and a third scenario segment, and neither line may turn up in the log.
  fixtureBlock() = {block({{"scenario_1", "A", "1"}, {"end", "+", "+"}, {"talk_1_1", "B", "2"}, {"end", "+", "+"},
                           {"talk_1_3", "B", "3"}, {"end", "+", "+"}, {"cm_start", "C", "cm"}, {"end", "+", "+"},
                           {"scenario_2", "D", "4"}, {"end", "+", "+"}, {"scenario_3", "E", "5"}, {"end", "+", "+"}}),
                    true, true};
  beforeScene = [this] { main->pro->gimicSkipFlg = 1; };
  play();
  // The skipped segments appear in story order, followed by one entry of 46 dashes that closes
  // them off.
  EXPECT_EQ(loggedTexts(), (std::vector<std::string>{"1", "2", "3", "4", std::string(46, '-')}))
      << "talks 1 to the stage's highest (3), those absent skipped";
}

}  // namespace
}  // namespace scenetest
