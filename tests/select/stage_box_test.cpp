/*
 * Tests one stage panel on its own by calling its play_loop() directly and reading its boards,
 * picture, texts and states. Slides and board flips advance with play_loop(), whereas the unlock
 * clip advances with the runtime's frames, so a test of the unlock has to run both. kaihoCheck()
 * and clearCheck() start an effect when the saved state is pending and save the next state at
 * once; the tests therefore set that state first, start the effect and then step the panel until
 * it rests.
 */
#include <functional>

#include "frame/BitmapDataMaster.h"
#include "save/Tables.h"
#include "select/select_fixture.h"

namespace selecttest {
namespace {

// One panel alone on the title's display, stepped by the test.
class StageBoxTest : public SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    start();
    ASSERT_TRUE(settle("TitleScene"));
  }
  // The resting place is set before initStageBox(), and slides are expected to come back to it.
  // The panel is returned with its first slide still to run.
  std::shared_ptr<StageBox> panel(int stageNo, int boxNo = 1) {
    auto box = std::make_shared<StageBox>();
    box->x = 165;
    box->y = 384;
    main->addChild(box);
    box->initStageBox(boxNo);
    box->changeStageNo(stageNo);
    return box;
  }
  // Steps until the panel rests; the number of steps.
  int stepUntilStill(StageBox& box, int max = 200) {
    // A result equal to max means that the panel did not come to rest in time; the limit turns a
    // hang into a failed count.
    int n = 0;
    while ((box.animStat() != StageBox::ANIM_STOP || box.getMoverPlaying()) && n < max) {
      box.play_loop();
      ++n;
    }
    return n;
  }
  rt::BitmapDataPtr shownPicture(StageBox& box) {
    auto holder = box.requireChild<rt::MovieClip>("mc_hako");
    if (!holder || holder->numChildren() == 0) return nullptr;
    auto bmp = std::dynamic_pointer_cast<rt::Bitmap>(holder->getChildAt(0));
    return bmp ? bmp->bitmapData : nullptr;
  }
  bool boardShown(StageBox& box, const std::string& name) {
    auto b = box.requireChild<rt::MovieClip>(name);
    return b && b->visible;
  }
  std::string text(StageBox& box, const std::string& path) {
    rt::DisplayObjectPtr at = box.shared_from_this();
    size_t from = 0;
    while (true) {
      const size_t to = path.find('/', from);
      // For the last part of the path, to is npos, and to - from is still large enough for
      // substr() to take all that is left.
      at = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(at)->getChildByName(path.substr(from, to - from));
      if (!at || to == std::string::npos) break;
      from = to + 1;
    }
    auto t = std::dynamic_pointer_cast<rt::TextField>(at);
    return t ? t->text() : "<none>";
  }
};

struct LookCase {
  std::string name;
  std::function<void(SaveDataManager&)> progress;
  int stageNo;
  std::string board;
  bool grey;
  std::string title;  // "" for the stage's own
  std::string sign;   // "" for none
};

TEST_F(StageBoxTest, TheLookFollowsTheStageState) {
  const std::vector<LookCase> cases = {
      {"locked", [](SaveDataManager&) {}, 6, "mc_stageBoradClose", true, "", ""},
      {"releasePending", [](SaveDataManager& p) { p.changedStageStat(6, 1); }, 6, "mc_stageBoradClose", true, "", ""},
      {"new", [](SaveDataManager& p) { p.changedStageStat(6, 2); }, 6, "mc_stageBoradOpen", false, "", ""},
      {"released", [](SaveDataManager& p) { p.setStageSelectNo(6); }, 6, "mc_stageBoradOpen", false, "", ""},
      {"clearPending",
       [](SaveDataManager& p) {
         for (int s : {1, 2, 3, 4}) p.changedStageStat(6, s);
       },
       6, "mc_stageBoradOpen", false, "", ""},
      {"cleared",
       [](SaveDataManager& p) {
         for (int s : {1, 2, 3, 4, 5}) p.changedStageStat(6, s);
       },
       6, "mc_stageBoradClear", false, "", ""},
  };
  // The cases share one save, so each starts with stage 6 as the one before left it, and their
  // order matters. Pending states keep the earlier look, closed and grey or open, because the
  // board changes with the effect and not with the saved state.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.progress(progress());
    auto box = panel(c.stageNo);
    const std::string name = "BMP_SELECT_HAKO_" + main->dataTable->getStageTag(c.stageNo);
    for (std::string b : {"mc_stageBoradClose", "mc_stageBoradOpen", "mc_stageBoradClear"})
      EXPECT_EQ(boardShown(*box, b), b == c.board) << b;
    ASSERT_TRUE(shownPicture(*box));
    // Compares pointers, not pixels: the panel must show the very picture that bitmapDataMaster
    // hands out.
    EXPECT_EQ(shownPicture(*box), c.grey ? main->bitmapDataMaster->getGameBmpColorFilter(name)
                                         : main->bitmapDataMaster->getGameBmp(name));
    EXPECT_EQ(text(*box, "txt_stageNo"), "06");
    EXPECT_EQ(text(*box, "txt_stageTitle"), main->dataTable->getStageTitle(6));
    EXPECT_FALSE(box->requireChild<rt::MovieClip>("mc_lastReleaseCnt")->visible);
    box->remove();
  }
}

TEST_F(StageBoxTest, TheLastStageShowsHowManyAreLeftWhileLocked) {
  playThrough(12);
  auto box = panel(50, 2);
  EXPECT_EQ(text(*box, "txt_stageNo"), "50");
  EXPECT_EQ(text(*box, "txt_stageTitle"), "???");
  EXPECT_TRUE(boardShown(*box, "mc_stageBoradClose"));
  EXPECT_TRUE(box->requireChild<rt::MovieClip>("mc_lastReleaseCnt")->visible);
  // 49 stages come before the last one and 12 are cleared, so 49 - 12 = 37 are left.
  EXPECT_EQ(text(*box, "mc_lastReleaseCnt/txt_releaseCnt"), "残り37ステージ");
}

TEST_F(StageBoxTest, TheLastStageReleasePendingShowsItsTitleAndNoSign) {
  playThrough(48);
  // The 49th clear makes the last stage release pending, which uncovers its title while the board
  // stays closed until the unlock plays.
  solve(49);
  ASSERT_EQ(progress().getStageStat(50), Tables::STEP_KAIHO_TAIKI);
  auto box = panel(50, 2);
  EXPECT_EQ(text(*box, "txt_stageTitle"), main->dataTable->getStageTitle(50));
  EXPECT_FALSE(box->requireChild<rt::MovieClip>("mc_lastReleaseCnt")->visible);
  EXPECT_TRUE(boardShown(*box, "mc_stageBoradClose"));
}

TEST_F(StageBoxTest, PanelsPastTheLastStageAreHiddenAndTakeNoTouchesUntilShownAgain) {
  // Panel 3 of page 13 would be stage 12 * 4 + 3 = 51, one past the last. The page before gives it
  // stage 47, which must undo both the hiding and the touch lock.
  auto box = panel(51, 3);
  EXPECT_FALSE(box->visible);
  EXPECT_FALSE(box->mouseEnabled);
  EXPECT_FALSE(box->kaihoCheck());
  EXPECT_FALSE(box->clearCheck());
  stepUntilStill(*box);
  box->changeStageNo(47);
  stepUntilStill(*box);
  EXPECT_TRUE(box->visible);
  EXPECT_TRUE(box->mouseEnabled);
  EXPECT_EQ(text(*box, "txt_stageNo"), "47");
}

TEST_F(StageBoxTest, SlidesAndEffectsTakeTheirFrameCountsAndCommitAsTheyStart) {
  auto box = panel(1);
  // The first change puts the panel out of sight at once; the slide in takes 29 steps.
  EXPECT_EQ(box->x, 165 - StageBox::MOVE_LENGTH);
  box->play_loop();  // starts the slide in
  // The step that started the slide is not in the count, hence the + 1.
  EXPECT_EQ(stepUntilStill(*box) + 1, 30);
  EXPECT_EQ(box->x, 165);
  // A later change slides out in 9 steps, then in again in 29.
  box->changeStageNo(2);
  int out = 0;
  while (box->animStat() == StageBox::ANIM_DISPLAY_OUT) {
    box->play_loop();
    ++out;
  }
  EXPECT_EQ(out, 9);
  // The ninth step out has already started the slide in, so 29 steps remain and nothing is added
  // here.
  EXPECT_EQ(stepUntilStill(*box), 29);

  // The unlock commits 1 to 3 as it starts; the clear 4 to 5; the flip takes 25 steps.
  progress().changedStageStat(2, 1);
  ASSERT_TRUE(box->kaihoCheck());
  EXPECT_EQ(progress().getStageStat(2), Tables::STEP_TAIKI);
  EXPECT_EQ(box->animStat(), StageBox::ANIM_KAIHO_BOX);
  frames(40);  // the unlock clip plays on the runtime's frames
  // This step finds the clip finished and turns to the board flip, so the 25 steps are counted
  // from here.
  box->play_loop();
  ASSERT_EQ(box->animStat(), StageBox::ANIM_KAIHO_SIGNBOARD);
  EXPECT_EQ(stepUntilStill(*box), 25);
  EXPECT_TRUE(boardShown(*box, "mc_stageBoradOpen"));
  EXPECT_FALSE(box->kaihoCheck());

  for (int s : {3, 4}) progress().changedStageStat(2, s);
  ASSERT_TRUE(box->clearCheck());
  EXPECT_EQ(progress().getStageStat(2), Tables::STEP_CLEAR);
  EXPECT_EQ(stepUntilStill(*box), 25);
  EXPECT_TRUE(boardShown(*box, "mc_stageBoradClear"));
  EXPECT_FALSE(boardShown(*box, "mc_stageBoradOpen"));
  EXPECT_FALSE(box->clearCheck());
}

TEST_F(StageBoxTest, AFlipShowsNoBoardWidthInItsTurningFrame) {
  auto box = panel(1);
  stepUntilStill(*box);
  for (int s : {3, 4}) progress().changedStageStat(1, s);
  ASSERT_TRUE(box->clearCheck());
  auto before = box->requireChild<rt::MovieClip>("mc_stageBoradOpen");
  auto after = box->requireChild<rt::MovieClip>("mc_stageBoradClear");
  // Seven steps bring the old board's width down to zero or below. The eighth swaps the boards:
  // the old one is hidden and set back to scale 1 for its next use, and the new one starts at 0.
  for (int i = 0; i < 7; ++i) box->play_loop();
  EXPECT_EQ(box->boradAnimStat(), StageBox::BORAD_ANIM_DELAY);
  EXPECT_LE(before->scaleX, 0);
  box->play_loop();
  EXPECT_FALSE(before->visible);
  EXPECT_EQ(before->scaleX, 1);
  EXPECT_TRUE(after->visible);
  EXPECT_EQ(after->scaleX, 0);
}

TEST_F(StageBoxTest, APageChangeCutsARunningEffectShort) {
  auto box = panel(2);
  stepUntilStill(*box);
  progress().changedStageStat(2, 1);
  ASSERT_TRUE(box->kaihoCheck());
  auto anim = box->requireChild<rt::MovieClip>("anim_kaiho");
  auto hako = box->requireChild<rt::MovieClip>("mc_hako");
  EXPECT_TRUE(anim->visible);
  EXPECT_FALSE(hako->visible);
  // Runs the clip to its end, so that the three steps below are spent in the flip and the page
  // changes with a board partly turned.
  frames(40);
  box->play_loop();
  box->play_loop();
  box->play_loop();
  ASSERT_EQ(box->boradAnimStat(), StageBox::BORAD_ANIM_DISAPPEAR);
  box->changeStageNo(6);
  EXPECT_EQ(box->animStat(), StageBox::ANIM_DISPLAY_OUT);
  EXPECT_EQ(box->boradAnimStat(), StageBox::BORAD_ANIM_STOP);
  for (std::string b : {"mc_stageBoradClose", "mc_stageBoradOpen", "mc_stageBoradClear"})
    EXPECT_EQ(box->requireChild<rt::MovieClip>(b)->scaleX, 1) << b;
  EXPECT_FALSE(anim->visible);
  EXPECT_EQ(anim->currentFrameLabel(), "ANIM_START");
  EXPECT_TRUE(hako->visible);
  // The unlock was saved as it started, so cutting it short does not lose it.
  EXPECT_EQ(progress().getStageStat(2), Tables::STEP_TAIKI);
  stepUntilStill(*box);
  EXPECT_EQ(box->animStat(), StageBox::ANIM_STOP);
}

TEST_F(StageBoxTest, ATapIsReportedOnceAndOnlyWhileThePanelRests) {
  auto box = panel(1);
  auto tap = [&] {
    press(165, 384);
    release(165, 384);
  };
  box->play_loop();
  tap();  // during the slide in
  box->play_loop();
  // The tap made during the slide is not kept for later either: the flag is still 0 once the panel
  // rests.
  EXPECT_EQ(box->notifyParentStageOpenFlg, 0);
  stepUntilStill(*box);
  EXPECT_EQ(box->notifyParentStageOpenFlg, 0);
  tap();
  box->play_loop();
  EXPECT_EQ(box->notifyParentStageOpenFlg, 1);
  // The test clears the flag in the parent's place; without a new tap the next step must leave it
  // at 0.
  box->notifyParentStageOpenFlg = 0;
  box->play_loop();
  EXPECT_EQ(box->notifyParentStageOpenFlg, 0);
}

}  // namespace
}  // namespace selecttest
