// The box dialog of the shipped art over the real boxes built by name, stepped by an owner every
// frame as the stage-play scene steps it; buttons and box parts are tapped at their stage points.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pop/pop_fixture.h"
#include "save/Pro.h"
#include "screens/pop/HakoPop.h"
#include "services/AdManager.h"
#include "stage/HakoBase.h"
#include "support/golden.h"

namespace {

class HakoPopTest : public poptest::PopTest {
 protected:
  void SetUp() override {
    PopTest::SetUp();
    // Built as the library builds a placed child (the placement's position and visibility after
    // the constructor), then added.
    pop = std::dynamic_pointer_cast<HakoPop>(lib().createClip(HakoPop::SYMBOL));
    ASSERT_TRUE(pop) << "the art is linked to its class";
    place(pop);
    body = pop->child<rt::MovieClip>("mc_dialog");
    frames(2);
    sounds->take();
  }
  void TearDown() override {
    if (pop) pop->remove();
    pop.reset();
    PopTest::TearDown();
  }
  bool shown(const char* part) { return body->getChildByName(part)->visible; }
  // A part of the box, by its path under the box.
  rt::DisplayObjectPtr boxPart(const std::string& path) {
    rt::DisplayObjectPtr at = pop->box();
    for (size_t from = 0; at;) {
      const size_t slash = path.find('/', from);
      auto c = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(at);
      at = c ? c->getChildByName(path.substr(from, slash - from)) : nullptr;
      if (slash == std::string::npos) break;
      from = slash + 1;
    }
    EXPECT_TRUE(at) << path;
    return at;
  }
  rt::Point centre(const rt::DisplayObjectPtr& obj) {
    if (!obj) return {};
    const rt::Rect r = obj->getBounds(nullptr);
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  // Opens the dialog and runs frames until the box has landed.
  void openAndLand() {
    pop->popOpen();
    settle(*pop);
    for (int i = 0; i < 20 && pop->animation() == HakoPop::ANIM_FALL; ++i) frames(1);
    ASSERT_EQ(pop->animation(), HakoPop::ANIM_END);
  }
  void tapButton(const char* name) {
    tapAt(centreOf(*pop, std::string("mc_dialog/") + name));
    frames(2);
  }
  // The tutorial's key dropped on its keyhole, as the scene drops it.
  void dropKey() {
    const rt::Point keyhole = centre(boxPart("mc_item1HitArea"));
    ASSERT_TRUE(pop->isHitTestItem(1, keyhole.x, keyhole.y));
    ASSERT_EQ(pop->notifyParentItemUseHakoOpen, 1);
    pop->callHakoOpen();
  }

  std::shared_ptr<HakoPop> pop;
  std::shared_ptr<rt::MovieClip> body;
};

TEST_F(HakoPopTest, ABuiltDialogRestsParkedUnderItsPlacement) {
  EXPECT_TRUE(lib().missing().empty()) << *lib().missing().begin();
  EXPECT_EQ(pop->stat(), 0);
  EXPECT_FALSE(pop->visible);
  EXPECT_EQ(pop->x, BasePop::PARKED_X);
  EXPECT_EQ(pop->currentFrame(), 1);
  EXPECT_FALSE(pop->box()) << "no box before hakoInit";

  // Placed by a layout's timeline, and a frame later.
  auto screen = lib().createClip("ProbePlayScreen");
  stage().addChild(screen);
  auto placed = screen->child<HakoPop>("pop_hako");
  ASSERT_TRUE(placed);
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(placed->visible);
    EXPECT_EQ(placed->x, BasePop::PARKED_X);
    frames(1);
  }
  placed->remove();
  stage().removeChild(screen.get());
}

TEST_F(HakoPopTest, TheBoxFallsSixtyPixelsLandsAfterFiveStepsAndEndsAfterEleven) {
  pop->hakoInit("TUTORIAL");
  auto box = pop->box();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->parent(), body.get()) << "in the body, above its other parts";
  EXPECT_EQ(body->getChildIndex(box.get()), body->numChildren() - 1);
  const rt::DisplayObjectPtr dummy = body->getChildByName("mc_sizeDummy");
  EXPECT_EQ(box->x, dummy->x);
  const double landing = dummy->y;

  ad().showRectan();
  main->adManager->setHouchiOn(true);
  pop->popOpen();
  EXPECT_FALSE(ad().isShownRectan()) << "the rectangle goes at the opening";
  EXPECT_FALSE(main->adManager->getHouchiOn()) << "no idle interstitial while the dialog is up";
  EXPECT_FALSE(box->visible);
  EXPECT_FALSE(shown("button_storeBack"));
  EXPECT_FALSE(shown("button_comp"));
  settle(*pop);  // the owner's step of the open end's frame is the fall's first
  EXPECT_EQ(pop->currentFrame(), 11);
  ASSERT_EQ(pop->animation(), HakoPop::ANIM_FALL);
  EXPECT_TRUE(box->visible);
  EXPECT_EQ(box->alpha, 0.1);
  EXPECT_GT(box->y, landing - HakoPop::MOVE_LENGTH);
  EXPECT_LT(box->y, landing);
  int steps = 1, landed = 0;
  while (pop->animation() == HakoPop::ANIM_FALL && steps < 40) {
    EXPECT_FALSE(shown("button_storeBack")) << "no way out before the fall ends, step " << steps;
    frames(1);
    ++steps;
    if (!landed && box->y == landing) landed = steps;
  }
  EXPECT_EQ(landed, 5);
  EXPECT_EQ(steps, 11);
  EXPECT_EQ(box->alpha, 1);
  EXPECT_EQ(box->y, landing);
  EXPECT_TRUE(shown("button_storeBack")) << "the back button on the last step";
  EXPECT_FALSE(shown("button_comp"));
}

TEST_F(HakoPopTest, ATapLatchedInTheFallIsDroppedWhileTheBoxKeepsItsOwn) {
  // The dream box: the zoom hit area tapped during the fall opens the view at the box's first step.
  pop->hakoInit("DREAM");
  pop->popOpen();
  settle(*pop);
  ASSERT_EQ(pop->animation(), HakoPop::ANIM_FALL);
  stepping = false;
  rt::Event e(rt::EventType::CLICK);
  pop->onClose(e);
  tapAt(centre(boxPart("mc_kakudai1HitArea")));
  frames(2);
  stepping = true;
  frames(1);  // a step of the fall
  EXPECT_FALSE(boxPart("mc_kakudai1")->visible);
  for (int i = 0; i < 20 && pop->animation() == HakoPop::ANIM_FALL; ++i) frames(1);
  EXPECT_FALSE(boxPart("mc_kakudai1")->visible) << "the fall's last step does not step the box";
  frames(1);
  EXPECT_TRUE(boxPart("mc_kakudai1")->visible) << "the box's own latch waited for its first step";
  frames(3);
  EXPECT_EQ(pop->stat(), 1) << "the back latched in the fall was dropped";
  EXPECT_FALSE(pop->isPlaying());
  EXPECT_EQ(pop->notifyParentHakoClose, 0);
}

TEST_F(HakoPopTest, TheKeyOpensTheTutorialBoxAndOnlyItsOpenEndOffersTheCompleteButton) {
  pop->hakoInit("TUTORIAL");
  openAndLand();
  // The back tapped in the frame of the drop: the box answers false in that step, the tap is dropped.
  stepping = false;
  tapAt(centreOf(*pop, "mc_dialog/button_storeBack"));
  frames(2);
  dropKey();
  EXPECT_FALSE(shown("button_storeBack")) << "hidden as the box starts to open";
  stepping = true;
  frames(1);
  EXPECT_EQ(pop->notifyParentHakoClose, 0);
  EXPECT_EQ(pop->stat(), 1);
  EXPECT_FALSE(pop->isPlaying());
  int steps = 1;
  while (!shown("button_comp") && steps < 60) {
    frames(1);
    ++steps;
  }
  EXPECT_EQ(steps, main->fps) << "the open end of the box, fps steps after the drop";
  EXPECT_FALSE(shown("button_storeBack"));
  EXPECT_EQ(pop->box()->notifyParentOpenEndFlg, 0) << "taken and zeroed by the dialog";

  int callbacks = 0;
  pop->setCallBackFunction([&] {
    ++callbacks;
    EXPECT_EQ(pop->stat(), 0);
  });
  tapButton("button_comp");
  EXPECT_EQ(pop->notifyParentClear, 1) << "the complete tap closes although the box answers false";
  EXPECT_TRUE(pop->isPlaying());
  settle(*pop);
  EXPECT_EQ(pop->stat(), 0);
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(pop->currentFrame(), 18);
}

TEST_F(HakoPopTest, AnItemPickedUpInTheBoxIsReportedInTheStepTheBoxReportsIt) {
  pop->hakoInit("FACE");
  openAndLand();
  tapAt(centre(boxPart("mc_gimic1OpenHitArea")));
  frames(3);
  ASSERT_TRUE(boxPart("mc_item1")->visible) << "the drawer shows the flyer";
  HAKO_BASE& box = *pop->box();
  int reported = 0;
  // The owner's step, with a look at the box's field right after the dialog's step.
  owners.clear();
  place(pop, [&] {
    pop->play_loop();
    if (pop->notifyParentItemGetFlg > 0) {
      reported = pop->notifyParentItemGetFlg;
      EXPECT_EQ(box.notifyParentItemGetFlg, 0) << "the box's field is back at 0 after the step";
      pop->notifyParentItemGetFlg = 0;
    }
  });
  tapAt(centre(boxPart("mc_item1")));
  frames(2);
  EXPECT_EQ(reported, 1);
  EXPECT_FALSE(boxPart("mc_item1")->visible);
}

TEST_F(HakoPopTest, HakoInitKeepsTheFirstBox) {
  pop->hakoInit("TUTORIAL");
  auto first = pop->box();
  pop->hakoInit("TUTORIAL");
  pop->hakoInit("DREAM");
  EXPECT_EQ(pop->box(), first);
  int boxes = 0;
  for (int i = 0; i < body->numChildren(); ++i)
    if (dynamic_cast<HAKO_BASE*>(body->getChildAt(i).get())) ++boxes;
  EXPECT_EQ(boxes, 1);
}

TEST_F(HakoPopTest, TheIdleInterstitialComesBackAtTheCloseOnlyOutsideTestMode) {
  struct Case {
    int testMode;
    const char* leave;
    bool houchi;
  } cases[] = {{1, "button_storeBack", false}, {1, "button_comp", false},
               {0, "button_storeBack", true}, {0, "button_comp", true}};
  // The title sets the test mode from the stored switch at its start: it has started before.
  ASSERT_TRUE(frametest::MainTest::settle("TitleScene"));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.leave) + " in test mode " + std::to_string(c.testMode));
    // A fresh scene's dialog and box each time (an opened box stays open).
    pop->remove();
    owners.clear();
    pop = place(std::dynamic_pointer_cast<HakoPop>(lib().createClip(HakoPop::SYMBOL)));
    body = pop->child<rt::MovieClip>("mc_dialog");
    pop->hakoInit("TUTORIAL");
    main->pro->setTestMode(c.testMode);
    main->adManager->setHouchiOn(true);
    openAndLand();
    EXPECT_FALSE(main->adManager->getHouchiOn());
    if (std::string(c.leave) == "button_comp") {
      dropKey();
      frames(main->fps + 1);
      ASSERT_TRUE(shown("button_comp"));
    }
    tapButton(c.leave);
    settle(*pop);
    EXPECT_EQ(pop->stat(), 0);
    EXPECT_EQ(main->adManager->getHouchiOn(), c.houchi);
  }
}

TEST_F(HakoPopTest, WithoutABoxTheDialogOffersItsBackButtonAndRefusesDrops) {
  pop->hakoInit("NOSUCHSTAGE");
  EXPECT_FALSE(pop->box());
  EXPECT_TRUE(log.contains("[HakoPop] <WARNING>"));
  pop->popOpen();
  settle(*pop);
  EXPECT_EQ(pop->animation(), HakoPop::ANIM_END);
  EXPECT_TRUE(shown("button_storeBack")) << "at the open end at once";
  EXPECT_FALSE(pop->isHitTestItem(1, 320, 500));
  EXPECT_EQ(pop->notifyParentItemUseHakoOpen, 0);
  pop->isDownItem(1, 320, 500);
  pop->isMoveItem(1, 320, 500);
  pop->isUpItem(1, 320, 500);
  pop->callHakoOpen();
  EXPECT_TRUE(shown("button_storeBack")) << "callHakoOpen does nothing";
  frames(3);
  tapButton("button_storeBack");
  EXPECT_EQ(pop->notifyParentHakoClose, 1);
  settle(*pop);
  EXPECT_EQ(pop->stat(), 0);
}

TEST_F(HakoPopTest, AnOpeningWhileUpIsIgnored) {
  pop->hakoInit("TUTORIAL");
  // While opening: the open end comes once, the box falls once.
  pop->popOpen();
  frames(3);
  pop->popOpen();
  EXPECT_TRUE(pop->isPlaying());
  settle(*pop);
  EXPECT_EQ(pop->currentFrame(), 11);
  for (int i = 0; i < 20 && pop->animation() == HakoPop::ANIM_FALL; ++i) frames(1);
  ASSERT_TRUE(shown("button_storeBack"));
  // Shown: both buttons stay as they are, the box stays in place and visible.
  dropKey();
  frames(main->fps + 1);
  ASSERT_TRUE(shown("button_comp"));
  main->adManager->setHouchiOn(true);
  pop->popOpen();
  EXPECT_TRUE(shown("button_comp")) << "the only way out stays";
  EXPECT_TRUE(pop->box()->visible);
  EXPECT_EQ(pop->animation(), HakoPop::ANIM_END);
  EXPECT_EQ(pop->currentFrame(), 11);
  EXPECT_TRUE(main->adManager->getHouchiOn()) << "nothing of the opening ran";
  tapButton("button_comp");
  EXPECT_EQ(pop->notifyParentClear, 1);
}

TEST_F(HakoPopTest, ReopeningKeepsTheBoxAndResetsItsDisplay) {
  pop->hakoInit("DREAM");
  openAndLand();
  tapAt(centre(boxPart("mc_kakudai1HitArea")));
  frames(3);
  ASSERT_TRUE(boxPart("mc_kakudai1")->visible);
  tapButton("button_storeBack");
  EXPECT_EQ(pop->notifyParentHakoClose, 1);
  pop->notifyParentHakoClose = 0;
  settle(*pop);
  auto box = pop->box();
  openAndLand();
  EXPECT_EQ(pop->box(), box);
  EXPECT_FALSE(boxPart("mc_kakudai1")->visible) << "dispReset closed the zoom view";
}

struct Shot {
  const char* name;
  const char* tag;
  bool open;  // the box opened (tutorial) or its zoom view (dial box)
};

class HakoPopShots : public HakoPopTest, public testing::WithParamInterface<Shot> {};

TEST_P(HakoPopShots, TheSettledDialogLooksAsItsGolden) {
  const Shot& s = GetParam();
  pop->hakoInit(s.tag);
  openAndLand();
  if (s.open && std::string(s.tag) == "TUTORIAL") {
    dropKey();
    frames(main->fps + 2);
  } else if (s.open) {
    tapAt(centre(boxPart("mc_kakudai1HitArea")));
    frames(3);
  }
  const std::string png = testing_support::tempPath(std::string(s.name) + ".png");
  ASSERT_TRUE(rt->screenshot(png));
  EXPECT_TRUE(testing_support::matchesGolden(png, std::string(s.name) + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Boxes, HakoPopShots,
                         testing::Values(Shot{"hako_pop_tutorial", "TUTORIAL", false},
                                         Shot{"hako_pop_tutorial_open", "TUTORIAL", true},
                                         Shot{"hako_pop_dream", "DREAM", true}),
                         [](const testing::TestParamInfo<Shot>& i) { return std::string(i.param.tag) + (i.param.open ? "_open" : ""); });

}  // namespace
