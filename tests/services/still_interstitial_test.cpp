/*
 * Runs the still interstitial of AdManager on the test stage and checks when it shows, which
 * picture it takes and what its closing leaves behind. Tests either let frames pass until the idle
 * count is full or call _start_interAdMC and _stop_interAdMC directly. The start and end callbacks
 * append to one list, seen, so both the kind and the order of events can be compared.
 */
#include <gtest/gtest.h>

#include "services/AdManager.h"
#include "services/InterAdMC.h"
#include "support/runtime_fixture.h"
#include "support/test_context.h"

namespace {

// The front with a rectangle in stock or not, as the test says, and its start and end callbacks.
class StillFront : public AdManager {
 public:
  StillFront() : AdManager(false, nullptr, AppServer{"http://127.0.0.1:1/", 191, "mirte", "1.0.0"}) {}
  // Asked anew at each call, so a test can take the stock away in mid-run and give it back.
  bool isReadyInterAdRectan() const override { return ready; }
  // Set this before setHouchiOn, which is where the review test expects the listener to be held
  // back.
  void setReview(bool on) { sinsaMode_ = on; }
  bool ready = true;
};

class StillInterstitial : public testing_support::RuntimeTest {
 protected:
  // The root display is in the context before useInterAdMC runs, because the clip is expected as a
  // child of that root. The callbacks capture this fixture.
  void SetUp() override {
    RuntimeTest::SetUp();
    ASSERT_TRUE(loadArt("inter_ad.json"));
    context = std::make_unique<testsupport::TestContext>(rt.get());
    root = testing_support::box("root", 0, 0, 640, 1120);
    stage().addChild(root);
    context->rootDisplay = root;
    front = std::make_unique<StillFront>();
    front->useInterAdMC([this](bool video, const std::string& kind) { seen.push_back(start(video, kind)); },
                        [this](bool video, const std::string& kind) { seen.push_back("end:" + kind + (video ? "/v" : "")); });
  }
  // Undoes SetUp in reverse, so the front and its clip go while the context and runtime still
  // exist.
  void TearDown() override {
    front.reset();
    context.reset();
    RuntimeTest::TearDown();
  }
  // A video show would add "/v", so the expected texts without it also prove that the still
  // picture was used.
  static std::string start(bool video, const std::string& kind) { return "start:" + kind + (video ? "/v" : ""); }
  InterAdMC& clip() { return *front->interAdMC(); }
  // Frames until the idle interstitial shows, at most `limit`.
  int framesUntilShown(int limit) {
    // Runs a frame before looking, so the result is the number of frames passed, counted from 1. A
    // clip that is already up gives 1, not 0.
    for (int i = 1; i <= limit; ++i) {
      frames(1);
      if (front->_is_disp_interAdMC()) return i;
    }
    return -1;
  }

  testing_support::CapturedLog log;
  std::unique_ptr<testsupport::TestContext> context;
  std::shared_ptr<rt::Sprite> root;
  std::unique_ptr<StillFront> front;
  std::vector<std::string> seen;
};

TEST_F(StillInterstitial, TheClipHasItsPartsAndLiesHiddenAtTheBottom) {
  ASSERT_NE(clip().getChildByName("adDummy"), nullptr);
  ASSERT_NE(clip().getChildByName("closeButton"), nullptr);
  EXPECT_NE(clip().getChildByName("dummy"), nullptr);
  EXPECT_NE(clip().getChildByName("houchiAd"), nullptr);
  // Index 0 is the bottom of the root's children; showing moves the clip to the top and closing
  // puts it back.
  EXPECT_EQ(root->getChildIndex(&clip()), 0);
  EXPECT_FALSE(clip().visible);
  // The close button lies clear of the placeholder, which the rectangle covers.
  const rt::Rect ad = clip().getChildByName("adDummy")->getBounds(&clip());
  const rt::Rect close = clip().getChildByName("closeButton")->getBounds(&clip());
  EXPECT_GE(close.y, ad.y + ad.height);
  EXPECT_DOUBLE_EQ(ad.width, 600);
}

TEST_F(StillInterstitial, IdleShowsOnThe1440thCountedFrameWithItsOwnPicture) {
  front->setHouchiOn(true);
  EXPECT_EQ(framesUntilShown(2000), 1440);
  EXPECT_EQ(clip().currentFrame(), 2);
  EXPECT_EQ(seen, std::vector<std::string>{"start:Houchi"});
  EXPECT_EQ(root->getChildIndex(&clip()), root->numChildren() - 1);
  EXPECT_TRUE(front->isShownInterAdMRec());
}

TEST_F(StillInterstitial, SkippedFramesKeepTheCountAndATouchResetsIt) {
  front->setHouchiOn(true);
  frames(1000);
  front->ready = false;
  frames(300);
  context->chudanFlg = 1;
  frames(300);
  context->chudanFlg = 0;
  front->ready = true;
  // The first 1000 frames counted, while the 300 without stock and the 300 under the pause flag
  // did not, so 1440 - 1000 = 440 remain.
  EXPECT_EQ(framesUntilShown(440), 440) << "the skipped spells did not count";
  front->_stop_interAdMC();
  frames(1000);
  press(320, 100);
  release(320, 100);
  // Frames may pass around the touch, so the count need not be exactly 0. The rest of the wait is
  // worked out from it: a count of 3 would leave 1437.
  const int counted = clip().houchiFrameCount();
  EXPECT_LT(counted, 5) << "the touch set the count back";
  EXPECT_EQ(framesUntilShown(2000), 1440 - counted);
}

TEST_F(StillInterstitial, ReviewModeKeepsTheSwitchButAddsNoListener) {
  front->setReview(true);
  front->setHouchiOn(true);
  EXPECT_TRUE(front->getHouchiOn());
  EXPECT_FALSE(clip().houchiListening());
  EXPECT_TRUE(log.contains("放置時チェックを OFF にしました。"));
  EXPECT_FALSE(front->_start_interAdMC("SceneChange"));
}

TEST_F(StillInterstitial, KindsPickTheirFrameAndASecondShowOnlyMutesAgain) {
  for (const char* kind : {"SceneChange", "Chudan", "Any"}) {
    seen.clear();
    ASSERT_TRUE(front->_start_interAdMC(kind));
    EXPECT_EQ(clip().currentFrame(), 1) << kind;
    // Still returns true, but gives no second start callback. "Houchi" would pick frame 2 on a
    // fresh show, so staying on frame 1 proves the call left the picture alone.
    EXPECT_TRUE(front->_start_interAdMC("Houchi"));
    EXPECT_EQ(clip().currentFrame(), 1) << "a second show changes nothing";
    EXPECT_EQ(seen, std::vector<std::string>{start(false, kind)});
    front->_stop_interAdMC();
    EXPECT_EQ(seen.back(), std::string("end:") + kind);
  }
}

TEST_F(StillInterstitial, TheCloseButtonClosesItAndRestoresOnlyWantedViews) {
  front->showFooter();  // no SDK here: only the wish is kept
  ASSERT_TRUE(front->_start_interAdMC("Chudan"));
  // The wish is withdrawn while the clip is up, so closing must go by the wish as it stands then,
  // not as it stood at opening.
  front->closeFooter();
  auto button = clip().getChildByName("closeButton");
  // Pressing the centre of the measured bounds keeps the test working when the art moves the
  // button.
  const rt::Rect b = button->getBounds(nullptr);
  press(b.x + b.width / 2, b.y + b.height / 2);
  release(b.x + b.width / 2, b.y + b.height / 2);
  EXPECT_FALSE(front->_is_disp_interAdMC());
  EXPECT_FALSE(clip().visible);
  EXPECT_EQ(root->getChildIndex(&clip()), 0);
  EXPECT_FALSE(front->isShownFooter());
  EXPECT_FALSE(front->isShownInterAdMRec());
  EXPECT_EQ(front->getLastInterChangeCnt(), 0);
  EXPECT_EQ(clip().houchiFrameCount(), 0);
}

}  // namespace
