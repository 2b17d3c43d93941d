/*
 * Checks the shared behaviour of picture panels and feedback clips through small subclasses. A
 * panel subclass settles on a picture number and hands its holder to showPicture; the base
 * advances the number, finds the holder of a group and empties the holders on removal. A clip
 * subclass starts an alpha tween, which the test then moves on by calling play_loop itself. The
 * cases read the results from public state such as bitmapData, visible and alpha, and finish by
 * calling remove on what they made.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/BitmapDataMaster.h"
#include "stage/BasePanelMC.h"
#include "stage/VoiceAnimBaseMC.h"
#include "stage/stage_fixture.h"

namespace {

// Panels over the pictures "GIMIC_TEST_PANEL_1" to "_3", with the usual range rules.
class TestPanel : public BasePanelMC {
 public:
  // The rules differ past picture 3: from 3, Wrap goes on to 1 and Stop stays at 3. None keeps the
  // number as given, so it can ask for a picture that does not exist.
  enum class Rule { Wrap, Stop, None };
  explicit TestPanel(Rule rule) : BasePanelMC("PANEL_TEST"), rule_(rule) {}
  // The range rule runs before the lookup, so the number and the picture agree: under Wrap a
  // request for 4 stores 1 and shows picture 1. There is no lower limit; 0 or less is stored as it
  // is.
  void changePanel(int panelNo) override {
    _dispPanelNo = panelNo;
    if (rule_ == Rule::Wrap && _dispPanelNo > 3) _dispPanelNo = 1;
    if (rule_ == Rule::Stop && _dispPanelNo > 3) _dispPanelNo = 3;
    showPicture(panelBmp, "GIMIC_TEST_PANEL_" + std::to_string(_dispPanelNo));
  }
  void panelReset() override { changePanel(1); }
  const rt::BitmapPtr& holder() const { return panelBmp; }

 private:
  Rule rule_;
};

// A dial of three groups.
class ThreeGroupPanel : public BasePanelMC {
 public:
  // Group 1 shares the holder the base has already made and added as a child, so just the two new
  // holders need addChild.
  ThreeGroupPanel() : BasePanelMC("PANEL_TEST") {
    panel1Bmp = panelBmp;
    panel2Bmp = makeHolder();
    panel3Bmp = makeHolder();
    addChild(panel2Bmp);
    addChild(panel3Bmp);
  }
  void changePanels(int group, int panelNo) override {
    // Both lookups give null for a group outside 1 to 3, and the early return then leaves the
    // numbers and pictures of the real groups alone.
    int* no = panelNoOf(group);
    rt::BitmapPtr* holder = panelBmpOf(group);
    if (!no || !holder) return;
    *no = panelNo;
    showPicture(*holder, "GIMIC_TEST_PANEL_" + std::to_string(panelNo));
  }
  rt::BitmapPtr group(int k) { return panelBmpOf(k) ? *panelBmpOf(k) : nullptr; }
};

// A feedback clip that fades out, or (kept) fades out and stays as the fade leaves it.
class TestVoice : public VoiceAnimBaseMC {
 public:
  TestVoice() : VoiceAnimBaseMC("VOICE_TEST") {}
  // Clearing animFlg after animStart disarms the hide at the end but leaves the tween running, so
  // a kept clip still fades to alpha 0 while visible stays true.
  void fade(bool keep) {
    animStart();
    animHelper->setAlphaEasing(shared_from_this(), 0, 0.5);
    if (keep) animFlg = 0;
  }
};

using BoxParts = stagetest::StageTest;

TEST_F(BoxParts, ANewPanelIsEmptyShowsNothingAndTakesNoTouches) {
  auto panel = std::make_shared<TestPanel>(TestPanel::Rule::Wrap);
  stage().addChild(panel);
  EXPECT_EQ(panel->numChildren(), 1) << "the editor's children are gone, the holder stays";
  EXPECT_EQ(panel->getChildAt(0), panel->holder());
  EXPECT_EQ(panel->holder()->bitmapData, nullptr);
  EXPECT_EQ(panel->dispPanelNo(), 0);
  EXPECT_EQ(panel->dispPanel1No(), 0);
  EXPECT_FALSE(panel->mouseEnabled || panel->mouseChildren);
  panel->_dispPanel1No(2);
  EXPECT_EQ(panel->dispPanelNo(), 2) << "one number under three names";
  panel->remove();
}

TEST_F(BoxParts, StepsWrapOrStopAndPicturesSitCentred) {
  struct Case {
    TestPanel::Rule rule;
    std::vector<int> shown;  // after panelReset, then each nextPanelChange
  };
  const std::vector<Case> cases = {{TestPanel::Rule::Wrap, {1, 2, 3, 1, 2}}, {TestPanel::Rule::Stop, {1, 2, 3, 3, 3}}};
  for (const Case& c : cases) {
    auto panel = std::make_shared<TestPanel>(c.rule);
    stage().addChild(panel);
    panel->panelReset();
    std::vector<int> seen{panel->dispPanelNo()};
    for (size_t i = 1; i < c.shown.size(); ++i) {
      panel->nextPanelChange();
      seen.push_back(panel->dispPanelNo());
      // The test pictures are squares that grow with their number: 40, 50 and 60 pixels. Centring
      // puts the holder at minus half the side, so picture 3 sits at -30, -30.
      const int side = 30 + 10 * panel->dispPanelNo();
      ASSERT_TRUE(panel->holder()->bitmapData);
      EXPECT_EQ(panel->holder()->bitmapData->width(), side);
      EXPECT_EQ(panel->holder()->x, -side / 2.0);
      EXPECT_EQ(panel->holder()->y, -side / 2.0);
    }
    EXPECT_EQ(seen, c.shown);
    panel->remove();
  }
  auto bare = std::make_shared<TestPanel>(TestPanel::Rule::None);
  bare->changePanel(9);
  EXPECT_EQ(bare->holder()->bitmapData, nullptr) << "a picture the library lacks shows nothing";
  bare->remove();
}

// Panels showing the same number share one cached bitmap. Removal must therefore let go of the
// reference without clearing the pixels, or the other panel and the cache would lose the picture.
TEST_F(BoxParts, ARemovedPanelLeavesTheCachedPictureIntact) {
  auto first = std::make_shared<TestPanel>(TestPanel::Rule::Wrap);
  auto second = std::make_shared<TestPanel>(TestPanel::Rule::Wrap);
  stage().addChild(first);
  stage().addChild(second);
  first->changePanel(2);
  second->changePanel(2);
  const rt::BitmapDataPtr cached = main->bitmapDataMaster->getGameBmp("GIMIC_TEST_PANEL_2");
  ASSERT_TRUE(cached);
  const uint32_t pixel = cached->getPixel32(10, 10);
  // The sample must not be 0 to begin with, because a wiped bitmap could read 0 as well and the
  // later comparison would then prove nothing.
  ASSERT_NE(pixel, 0u);
  first->remove();
  EXPECT_EQ(first->parent(), nullptr);
  EXPECT_EQ(second->holder()->bitmapData, cached);
  EXPECT_EQ(cached->getPixel32(10, 10), pixel);
  auto later = std::make_shared<TestPanel>(TestPanel::Rule::Wrap);
  later->changePanel(2);
  EXPECT_EQ(later->holder()->bitmapData, cached) << "a later panel shows the same picture";
  later->remove();
  second->remove();
}

TEST_F(BoxParts, AThreeGroupPanelReachesEachGroupByNumber) {
  auto dial = std::make_shared<ThreeGroupPanel>();
  dial->changePanels(2, 3);
  dial->changePanels(3, 1);
  // Groups 4 and 0 do not exist, so these two calls must change nothing. If 0 fell through to
  // group 1, dispPanelNo would be 2 below.
  dial->changePanels(4, 2);
  dial->changePanels(0, 2);
  EXPECT_EQ(dial->dispPanelNo(), 0);
  EXPECT_EQ(dial->dispPanel2No(), 3);
  EXPECT_EQ(dial->dispPanel3No(), 1);
  EXPECT_EQ(dial->group(2)->bitmapData->width(), 60);
  EXPECT_EQ(dial->group(3)->bitmapData->width(), 40);
  EXPECT_EQ(dial->group(1), dial->getChildAt(0));
  EXPECT_EQ(dial->group(1)->bitmapData, nullptr);
  // This reference keeps the holder reachable, so its bitmap can be checked after the panel is
  // removed.
  auto group2 = dial->group(2);
  dial->remove();
  EXPECT_EQ(group2->bitmapData, nullptr) << "every holder lets go of its picture";
}

TEST_F(BoxParts, FeedbackClipsHideThemselvesAtTheEndOfTheirTweens) {
  auto voice = std::make_shared<TestVoice>();
  stage().addChild(voice);
  voice->visible = false;
  voice->fade(false);
  EXPECT_TRUE(voice->visible);
  EXPECT_TRUE(voice->isMove());
  int steps = 0;
  // The limit of 200 stops a fade that never ends from hanging the run. Visibility is checked
  // before each step, so the hide has to happen in the very step that ends the movement.
  while (voice->isMove() && steps < 200) {
    EXPECT_TRUE(voice->visible) << "shown until the fade ends";
    voice->play_loop();
    ++steps;
  }
  EXPECT_LT(steps, 200);
  EXPECT_FALSE(voice->visible) << "hidden in the frame its fade ended";
  // The fade ended at 0, so the hide also puts alpha back to 1; the next showing does not start
  // out transparent.
  EXPECT_EQ(voice->alpha, 1);

  voice->fade(false);
  voice->play_loop();
  // Stopping part way jumps to the end of the tween, alpha 0, but skips the hide, so visible stays
  // true through the later steps.
  voice->animStop();
  EXPECT_FALSE(voice->isMove());
  EXPECT_TRUE(voice->visible);
  EXPECT_EQ(voice->alpha, 0) << "the fade's end value";
  for (int i = 0; i < 5; ++i) voice->play_loop();
  EXPECT_TRUE(voice->visible) << "a stopped clip never hides itself";

  voice->fade(true);
  for (int i = 0; i < 200 && voice->isMove(); ++i) voice->play_loop();
  EXPECT_TRUE(voice->visible) << "a clip whose hide was disarmed stays as its tween left it";
  EXPECT_EQ(voice->alpha, 0);
  voice->remove();
  EXPECT_EQ(voice->parent(), nullptr);
  EXPECT_FALSE(voice->isMove());
}

}  // namespace
