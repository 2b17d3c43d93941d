// The scene's state machine at 24 fps on small fixture blocks: the start sequence, the phase cover,
// the waits after the box and after the interlude, the menu press in each state and the entry modes.
#include <map>
#include <utility>

#include "scene/scene_fixture.h"
#include "screens/pop/HakoPop.h"
#include "screens/pop/Header.h"
#include "screens/pop/MenuPop.h"
#include "screens/pop/NotePop.h"
#include "screens/pop/ResultPop.h"
#include "sound/SoundMaster.h"

namespace scenetest {
namespace {

// One line in each segment; an interlude when cm.
Block shortBlock(bool cm) {
  std::vector<ScenarioRow> rows = {{"scenario_1", "ミルテ堂", "はじめ。"}, {"end", "+", "+"},
                                   {"talk_1_1", "黒猫", "はなし。"},     {"end", "+", "+"}};
  if (cm) rows.insert(rows.end(), {{"cm_start", "ミルテ堂", "あいま。"}, {"end", "+", "+"}});
  rows.insert(rows.end(), {{"scenario_2", "ミルテ堂", "おわり。"}, {"end", "+", "+"}});
  return {block(rows), cm, false};
}

class StateTable : public SceneTest {
 protected:
  // Runs frames while the scene stays in the state; the number of frames it was seen in it.
  int framesIn(int stat, int max = 200) {
    int n = 0;
    while (scene().stat() == stat && n < max) {
      frames(1);
      ++n;
    }
    return n;
  }
  // The box opened and cleared through the dialog's reports, then closed.
  void clearBox() {
    stageSet().notifyParentBoxDisp = 1;
    for (int i = 0; i < 30 && scene().hako()->isPlaying(); ++i) frames(1);
    frames(20);
    scene().hako()->notifyParentClear = 1;
    scene().hako()->closeCommon();
  }
  void tapMenu() { tap(560, 45); }
};

TEST_F(StateTable, TheCountsOfTheRoadAt24Fps) {
  fixtureBlock() = shortBlock(true);
  GameScene& s = play("FixtureScene", 1, false);
  ASSERT_EQ(s.stat(), GameScene::STAT_BEGIN_HEADER_ANIM);
  // The header steps twice a frame in state 1: its delay of 36 steps passes in 18 frames.
  int headerFrames = 0;
  while (s.header()->animation() == Header::ANIM_SLIDE_DELAY && headerFrames < 100) {
    frames(1);
    ++headerFrames;
  }
  EXPECT_EQ(headerFrames, 18);
  ASSERT_TRUE(runTo(GameScene::STAT_BEGIN_FADE_DELAY));
  EXPECT_EQ(framesIn(GameScene::STAT_BEGIN_FADE_DELAY), 36);
  EXPECT_EQ(framesIn(GameScene::STAT_BEGIN_FADE_OUT), 24) << "1/24 a frame, compared with a tolerance";
  EXPECT_FALSE(s.beginFade()->visible);
  EXPECT_EQ(framesIn(GameScene::STAT_SCENARIO_START_DELAY), 12);
  ASSERT_EQ(s.stat(), GameScene::STAT_SCENARIO_1);
  EXPECT_EQ(s.rowIndex(), row(0));

  tapWindow();
  frames(8);
  press(kWindowX, kWindowY);
  release(kWindowX, kWindowY);
  ASSERT_TRUE(runTo(GameScene::STAT_FADE_IN, 3));
  // The phase cover: 20 frames up, the layout changed only in the frame it is opaque, 12 held, 20 down.
  int up = 0;
  while (s.stat() == GameScene::STAT_FADE_IN && up < 100) {
    EXPECT_EQ(stageSet().phase(), STAGE_BASE::STAT_SCENARIO_1) << "frame " << up;
    frames(1);
    ++up;
  }
  EXPECT_EQ(up, 20);
  EXPECT_EQ(stageSet().phase(), STAGE_BASE::STAT_SCENARIO_BOX);
  EXPECT_DOUBLE_EQ(s.statFade()->alpha, 1);
  EXPECT_EQ(framesIn(GameScene::STAT_FADE_DELAY), 12);
  EXPECT_EQ(framesIn(GameScene::STAT_FADE_OUT), 20);
  EXPECT_EQ(s.stat(), GameScene::STAT_OPENING_BOX);
  EXPECT_FALSE(s.statFade()->visible);
  EXPECT_TRUE(s.slot()->visible);

  clearBox();
  ASSERT_TRUE(runTo(GameScene::STAT_BOX_END_DELAY, 30));
  EXPECT_EQ(stageSet().phase(), STAGE_BASE::STAT_SCENARIO_CM) << "the interlude's layout at the clear";
  // The closing end puts the scene in state 21 within a frame whose step counts as its first.
  EXPECT_EQ(framesIn(GameScene::STAT_BOX_END_DELAY), 24 - 1);
  ASSERT_EQ(s.stat(), GameScene::STAT_SCENARIO_CM);
  nextLine();
  ASSERT_TRUE(runTo(GameScene::STAT_SCENARIO_2_START_DELAY, 60));
  EXPECT_EQ(stageSet().phase(), STAGE_BASE::STAT_SCENARIO_2);
  EXPECT_EQ(framesIn(GameScene::STAT_SCENARIO_2_START_DELAY), 24);
  EXPECT_EQ(s.stat(), GameScene::STAT_SCENARIO_2);
}

TEST_F(StateTable, AMenuPressIsTakenOnlyInTheStatesThatAllowIt) {
  fixtureBlock() = shortBlock(true);
  GameScene& s = play();
  std::map<int, bool> opened;
  // Taps the menu in the first frame of each state met; a state shorter than the tap is skipped.
  int last = -1;
  for (int i = 0; i < 2000 && s.stat() != GameScene::STAT_SCENARIO_2; ++i) {
    const int stat = s.stat();
    if (stat != last && !opened.count(stat)) {
      last = stat;
      tapMenu();
      frames(1);
      if (s.stat() == stat || s.menu()->stat() > 0) opened[stat] = s.menu()->stat() > 0;
      if (s.menu()->stat() > 0) closeMenu();
    }
    if (stat == GameScene::STAT_SCENARIO_1 || stat == GameScene::STAT_SCENARIO_CM) nextLine();
    if (stat == GameScene::STAT_OPENING_BOX && opened.count(stat)) {
      clearBox();
      runTo(GameScene::STAT_BOX_END_DELAY, 40);
    }
    frames(1);
  }
  for (int stat : {1, 2, 3, 4, 21, 100, 101, 102}) EXPECT_FALSE(opened[stat]) << "state " << stat;
  for (int stat : {10, 12, 13, 20}) {
    ASSERT_TRUE(opened.count(stat)) << "state " << stat << " was not met";
    EXPECT_TRUE(opened[stat]) << "state " << stat;
  }
}

struct EntryCase {
  const char* label;
  int storySkip;
  int gimicSkip;
  int phase;      // the layout at the start
  int firstStat;  // after state 4
  bool slotShown;
  int afterView;
  bool doorSound;
  std::vector<std::string> logged;  // names of the rows logged unplayed
};

class EntryModes : public StateTable, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(EntryModes, LayoutFirstStateMusicFlagsAndLog) {
  const EntryCase& c = GetParam();
  fixtureBlock() = {block({{"scenario_1", "A", "1"},
                           {"end", "+", "+"},
                           {"talk_1_1", "B", "2"},
                           {"end", "+", "+"},
                           {"cm_start", "C", "3"},
                           {"end", "+", "+"},
                           {"scenario_2", "D", "4"},
                           {"end", "+", "+"},
                           {"scenario_3", "E", "5"},
                           {"end", "+", "+"}}),
                    true, true};
  beforeScene = [this, &c] {
    main->pro->storySkipFlg = c.storySkip;
    main->pro->gimicSkipFlg = c.gimicSkip;
  };
  GameScene& s = play();
  EXPECT_EQ(main->pro->storySkipFlg, 0);
  EXPECT_EQ(main->pro->gimicSkipFlg, 0);
  EXPECT_EQ(stageSet().phase(), c.phase);
  EXPECT_EQ(s.slot()->visible, c.slotShown);
  EXPECT_EQ(main->afterView, c.afterView);
  std::vector<std::string> names;
  for (const auto& e : logEntries(s.note()->logStr())) names.push_back(e.name);
  EXPECT_EQ(names, c.logged);
  const uint64_t door = played("SE_DOOR_OPEN_CLOSE");
  ASSERT_TRUE(runTo(GameScene::STAT_BEGIN_FADE_DELAY));
  EXPECT_EQ(played("SE_DOOR_OPEN_CLOSE") != door, c.doorSound);
  EXPECT_EQ(main->soundMaster->sm->currentBGM(), c.gimicSkip ? "BGM_AFTER" : "BGM_MAIN");
  ASSERT_TRUE(runTo(GameScene::STAT_SCENARIO_START_DELAY));
  frames(12);
  EXPECT_EQ(s.stat(), c.firstStat);
}

INSTANTIATE_TEST_SUITE_P(
    Scene, EntryModes,
    ::testing::Values(EntryCase{"normal", 0, 0, STAGE_BASE::STAT_SCENARIO_1, GameScene::STAT_SCENARIO_1, false, 0, true, {}},
                      EntryCase{"puzzle", 1, 0, STAGE_BASE::STAT_SCENARIO_BOX, GameScene::STAT_OPENING_BOX, true, 0, true, {"A"}},
                      EntryCase{"after", 0, 1, STAGE_BASE::STAT_SCENARIO_3, GameScene::STAT_SCENARIO_3, false, 1, false,
                                {"A", "B", "D", ""}}),
    [](const ::testing::TestParamInfo<EntryCase>& p) { return std::string(p.param.label); });

}  // namespace
}  // namespace scenetest
