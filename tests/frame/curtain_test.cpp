/*
 * Steps a Loading curtain through its 18-frame timeline one runtime frame at a time, without a
 * scene change around it. The fixture puts an empty sprite on the stage; show() adds the curtain
 * to it and starts the closing half. From there keepFadeOut() holds the clip at frame 11,
 * startFadeIn() plays the opening half, and frame 18 takes the curtain off the display, so a
 * second run begins with another show(). The last tests look at the inner clips that carry the
 * notices and paw prints.
 */
#include <gtest/gtest.h>

#include <vector>

#include "frame/BaseLoading.h"
#include "frame_fixture.h"
#include "support/runtime_fixture.h"

class Curtain : public testing_support::RuntimeTest {
 protected:
  void SetUp() override {
    makeRuntime(frametest::assetDir());
    curtain = std::make_shared<Loading>();
    root = std::make_shared<rt::Sprite>();
    stage().addChild(root);
  }
  void show() {
    root->addChild(curtain);
    curtain->startFadeOut();
  }
  std::shared_ptr<Loading> curtain;
  std::shared_ptr<rt::Sprite> root;
};

TEST_F(Curtain, ParkedWhenMade) {
  EXPECT_EQ(curtain->currentFrame(), 1);
  EXPECT_EQ(curtain->totalFrames(), 18);
  EXPECT_FALSE(curtain->isPlaying());
  EXPECT_FALSE(curtain->visible);
  EXPECT_EQ(curtain->x, -3000);
  EXPECT_TRUE(curtain->isFadingOut()) << "frame 1 counts as fading out";
  EXPECT_FALSE(curtain->isShown());
}

TEST_F(Curtain, ClosesHoldsOpensAndCallsBackOnce) {
  show();
  EXPECT_TRUE(curtain->visible);
  EXPECT_EQ(curtain->x, 320);
  EXPECT_EQ(curtain->y, 560);
  std::vector<int> seen;
  for (int i = 0; i < 8; ++i) {
    frames(1);
    seen.push_back(curtain->currentFrame());
  }
  // startFadeOut() leaves the clip on frame 2, so the first frame run shows 3 and the eighth shows
  // 10.
  EXPECT_EQ(seen, (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_TRUE(curtain->isFinishedFadeOut());
  curtain->keepFadeOut();
  // The first of these five frames moves 10 to 11; the other four must not move it further.
  frames(5);
  EXPECT_EQ(curtain->currentFrame(), 11) << "held closed";
  int called = 0;
  curtain->startFadeIn([&] { ++called; });
  // Opening goes on from 11: these four frames and the next two give 17, one short of the frame
  // that ends the run.
  frames(4);
  EXPECT_TRUE(curtain->isFadingIn());
  frames(2);
  EXPECT_EQ(curtain->currentFrame(), 17);
  EXPECT_EQ(called, 0);
  EXPECT_TRUE(curtain->isShown());
  frames(1);
  EXPECT_TRUE(curtain->isFinishedFadeIn());
  EXPECT_FALSE(curtain->isShown()) << "frame 18 takes the curtain off the display";
  EXPECT_EQ(called, 1) << "the end check sees frame 18 off the display";
  EXPECT_FALSE(curtain->endCheckRunning());
  frames(5);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(curtain->currentFrame(), 18);
}

TEST_F(Curtain, StartFadeOutRestartsFromFrameTwoInEveryState) {
  // The three values stop the curtain in different states: 3 while closing, 9 closed with the hold
  // set, and 12 two frames into opening (12 - 10).
  for (int ticks : {3, 9, 12}) {
    show();
    frames(ticks > 8 ? 8 : ticks);
    if (ticks > 8) {
      curtain->keepFadeOut();
      if (ticks > 10) {
        curtain->startFadeIn();
        frames(ticks - 10);
      }
    }
    curtain->startFadeOut();
    EXPECT_EQ(curtain->currentFrame(), 2) << "after " << ticks;
    EXPECT_TRUE(curtain->isPlaying());
  }
}

TEST_F(Curtain, WithoutHoldItPlaysThroughAndCallsNothing) {
  show();
  frames(16);
  EXPECT_EQ(curtain->currentFrame(), 18);
  EXPECT_FALSE(curtain->isShown());
  EXPECT_FALSE(curtain->endCheckRunning());
  show();
  frames(8);
  curtain->startFadeIn();
  frames(7);
  EXPECT_FALSE(curtain->isShown()) << "opening without a callback";
}

TEST_F(Curtain, LooksAndNotices) {
  auto in = curtain->child<rt::MovieClip>("_in");
  ASSERT_TRUE(in);
  curtain->changeToPreInter();
  EXPECT_EQ(in->currentFrame(), 2);
  auto notice = in->child<rt::MovieClip>("cm_inter");
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->currentFrame(), Loading::INTER_TYPE_REWARD);
  curtain->changeToShowInterNow();
  EXPECT_EQ(notice->currentFrame(), Loading::INTER_TYPE_ANY);
  curtain->changeToLoading();
  EXPECT_EQ(in->currentFrame(), 1);
  EXPECT_FALSE(in->isPlaying());
  EXPECT_TRUE(lib().missing().empty());
}

TEST_F(Curtain, PawPrintsLightOneAfterAnother) {
  show();
  auto in = curtain->child<rt::MovieClip>("_in");
  auto paw = in->child<rt::MovieClip>("mc_nikukyu");
  ASSERT_TRUE(paw);
  EXPECT_EQ(paw->symbolName(), "loading_肉球アニメ");
  for (int n = 1; n <= 6; ++n) {
    // Each pad has three frames, so pad n is checked on its first one: 1, 4, 7, 10, 13 and 16.
    paw->gotoAndStop(3 * n - 2);
    for (int k = 1; k <= 6; ++k) {
      auto pad = paw->getChildByName("mc_pad" + std::to_string(k));
      ASSERT_TRUE(pad);
      EXPECT_EQ(pad->visible, k == n) << "frame " << 3 * n - 2 << " pad " << k;
    }
  }
}
