// The replay choice, the after-story offer and the ad-failure notice of the shipped art, stepped by
// an owner every frame; their buttons are tapped at their stage points.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pop/pop_fixture.h"
#include "save/Tables.h"
#include "screens/pop/AdFailurePop.h"
#include "screens/pop/AfterVideoPop.h"
#include "screens/pop/StorySkipPop.h"
#include "services/AdManager.h"
#include "support/golden.h"

namespace {

// Plays the owner of three dialogs that report through notify flags: it taps a button, reads the
// flag, lowers it and re-enables the choices where the dialog leaves them inert. Dialogs come out
// of the shipped library by symbol through make, and keepPop records them for removal in TearDown.
// An opening is normally followed by settle and three more frames, since the buttons do not answer
// before that. Positions, visibility and recorded sounds are read straight from the clip's body
// and the fixture.
class VideoPopsTest : public poptest::PopTest {
 protected:
  // The cast gives null when the library's clip is not a T. The sounds recorded so far are thrown
  // away, so a test hears only what it causes itself. The dialog is not recorded for TearDown
  // here; wrap the call in keepPop.
  template <class T>
  std::shared_ptr<T> make() {
    auto pop = place(std::dynamic_pointer_cast<T>(lib().createClip(T::SYMBOL)));
    frames(3);
    sounds->take();
    return pop;
  }
  void TearDown() override {
    for (auto& pop : made)
      if (pop) pop->remove();
    made.clear();
    PopTest::TearDown();
  }
  template <class T>
  std::shared_ptr<T> keepPop(std::shared_ptr<T> pop) {
    made.push_back(pop);
    return pop;
  }
  // A tap on the body's child, then frames past the buttons' guard.
  void tapOnPart(const BasePop& pop, const std::string& part) {
    tapAt(centreOf(pop, "mc_dialog/" + part));
    frames(3);
  }
  // The child is dereferenced unchecked, so the name must exist in the body.
  rt::DisplayObject& part(const BasePop& pop, const std::string& name) {
    return *pop.child<rt::MovieClip>("mc_dialog")->getChildByName(name);
  }
  void shoot(const std::string& golden) {
    const std::string png = testing_support::tempPath(golden);
    ASSERT_TRUE(rt->screenshot(png));
    EXPECT_TRUE(testing_support::matchesGolden(png, golden));
  }
  // The first stage with (or without) an after-story (0 names no stage, so none).
  int stageWithAfterStory(bool with) {
    for (int n = 0; n <= 50; ++n)
      if (main->dataTable->isScenario3Check(n) == with) return n;
    // Records the failure and still hands back a stage number, so the caller can run on.
    ADD_FAILURE() << "no stage " << (with ? "with" : "without") << " an after-story";
    return 1;
  }

  std::vector<std::shared_ptr<BasePop>> made;
};

TEST_F(VideoPopsTest, TheReplayChoiceOffersTwoOrThreeButtons) {
  auto pop = keepPop(make<StorySkipPop>());
  ASSERT_TRUE(pop);
  EXPECT_TRUE(lib().missing().empty()) << *lib().missing().begin();
  // Read before the first popOpen, because an opening without the after-story button moves the
  // other two. With places 0, 100 and 200, the two-button layout puts them at 50 and 150.
  const double beginning = part(*pop, "button_beginning").y, gimic = part(*pop, "button_gimic").y,
               after = part(*pop, "button_after").y;
  const int without = stageWithAfterStory(false), with = stageWithAfterStory(true);
  struct Case {
    int stage;
    bool afterShown;
    double beginningY, gimicY;
  } cases[] = {
      {without, false, beginning + (gimic - beginning) / 2, gimic + (after - gimic) / 2},
      {with, true, beginning, gimic},  // right after the two-button opening
      {without, false, beginning + (gimic - beginning) / 2, gimic + (after - gimic) / 2},
  };
  // One dialog runs through all rows, so the shift must start from the original places each time;
  // a shift added to an earlier one would fail in the later rows.
  for (const Case& c : cases) {
    ad().showRectan();
    ASSERT_TRUE(ad().isShownRectan());
    pop->popOpen(c.stage);
    EXPECT_FALSE(ad().isShownRectan());
    settle(*pop);
    frames(3);
    EXPECT_EQ(pop->stageNo(), c.stage);
    EXPECT_TRUE(part(*pop, "button_beginning").visible);
    EXPECT_TRUE(part(*pop, "button_gimic").visible);
    EXPECT_EQ(part(*pop, "button_after").visible, c.afterShown) << c.stage;
    EXPECT_EQ(part(*pop, "button_beginning").y, c.beginningY) << c.stage;
    EXPECT_EQ(part(*pop, "button_gimic").y, c.gimicY) << c.stage;
    // The after-story button keeps its place even while hidden.
    EXPECT_EQ(part(*pop, "button_after").y, after);
    if (c.afterShown) shoot("story_skip_pop.png");
    tapOnPart(*pop, "button_close");
    EXPECT_EQ(pop->notifyParentAdActivate(), 1);
    // Lowered by hand, so the next pass sees a fresh rise.
    pop->notifyParentAdActivate(0);
    settle(*pop);
    EXPECT_EQ(pop->stat(), 0);
  }
}

TEST_F(VideoPopsTest, ReplayChoicesStayInertUntilTheOwnerReenablesThem) {
  auto pop = keepPop(make<StorySkipPop>());
  pop->popOpen(stageWithAfterStory(true));
  settle(*pop);
  frames(3);
  tapOnPart(*pop, "button_beginning");
  EXPECT_EQ(pop->notifyParentBeginning, 1);
  // take() also empties the record, so the later check for the click covers only the sounds made
  // after this point.
  EXPECT_TRUE(sounds->take().empty()) << "the restart buttons are silent: the owner plays the click";
  pop->notifyParentBeginning = 0;
  tapOnPart(*pop, "button_gimic");
  tapOnPart(*pop, "button_after");
  EXPECT_EQ(pop->notifyParentGimic + pop->notifyParentAfter + pop->notifyParentBeginning, 0) << "inert after a choice";

  pop->changeButtonEnabled(true);
  tapOnPart(*pop, "button_after");
  EXPECT_EQ(pop->notifyParentAfter, 1);
  auto ids = sounds->take();
  EXPECT_NE(std::find(ids.begin(), ids.end(), "SE_BUTTON"), ids.end()) << "the after-story button clicks";
  // Each choice makes the buttons inert again, so they are re-enabled before every further one.
  pop->changeButtonEnabled(true);
  tapOnPart(*pop, "button_gimic");
  EXPECT_EQ(pop->notifyParentGimic, 1);

  // Opened again while the buttons are still inert from the last choice.
  pop->popOpen(stageWithAfterStory(true));
  frames(3);
  tapOnPart(*pop, "button_beginning");
  EXPECT_EQ(pop->notifyParentBeginning, 0) << "an opening does not re-enable the choices";
  tapOnPart(*pop, "button_close");
  settle(*pop);
  EXPECT_EQ(pop->stat(), 0) << "the close control stays active";
}

TEST_F(VideoPopsTest, TheAfterStoryOfferReportsOnceAndWaitsForItsOwnerToCloseIt) {
  auto pop = keepPop(make<AfterVideoPop>());
  ASSERT_TRUE(pop);
  pop->popOpen();
  settle(*pop);
  EXPECT_EQ(pop->currentFrame(), 40);
  frames(3);
  shoot("after_video_pop.png");
  tapOnPart(*pop, "button_interested");
  EXPECT_EQ(pop->notifyParentAfterView, 1);
  tapOnPart(*pop, "button_noInterested");
  EXPECT_EQ(pop->notifyParentNotInterested, 0) << "inert after a choice";
  pop->changeButtonEnabled(true);
  tapOnPart(*pop, "button_noInterested");
  EXPECT_EQ(pop->notifyParentNotInterested, 1);
  // Waits well past any button guard to show that neither choice closes the dialog by itself.
  frames(30);
  EXPECT_EQ(pop->stat(), 1) << "no close control";

  int started = 0;
  pop->setCallBackFunction([&] { ++started; });
  pop->closeCommon();
  while (pop->isPlaying() && started == 0) frames(1);
  // The loop above ends on the callback or when the clip stops; this tells the two apart.
  EXPECT_EQ(started, 1);
  EXPECT_EQ(pop->currentFrame(), 112);
  // A close started by the owner leaves the ad flag down, unlike one from a close button.
  EXPECT_EQ(pop->notifyParentAdActivate(), 0);
}

TEST_F(VideoPopsTest, TheFailureNoticeSwitchesItsMessageWhileUp) {
  auto pop = keepPop(make<AdFailurePop>());
  ASSERT_TRUE(pop);
  // Reads the pair (mc_failure, mc_noStock). After popOpenNoStock it is (true, false), after
  // popOpenFailure (false, true).
  auto message = [&] {
    auto body = pop->child<rt::MovieClip>("mc_dialog");
    return std::pair{body->getChildByName("mc_failure")->visible, body->getChildByName("mc_noStock")->visible};
  };
  pop->popOpenNoStock();
  settle(*pop);
  EXPECT_EQ(message(), std::pair(true, false)) << "no video: frame 1's layer mc_failure";
  shoot("ad_failure_pop.png");
  // Called while the notice is up, so only the message changes and no settle is needed before the
  // checks.
  pop->popOpenFailure();
  EXPECT_EQ(pop->stat(), 1);
  EXPECT_FALSE(pop->isPlaying()) << "stays up, no second opening";
  EXPECT_EQ(message(), std::pair(false, true)) << "closed early: frame 2's layer mc_noStock";
  pop->popOpenNoStock();
  EXPECT_EQ(message(), std::pair(true, false)) << "frame 1's action runs again";
  frames(3);
  tapOnPart(*pop, "button_close");
  EXPECT_EQ(pop->notifyParentAdActivate(), 1);
  settle(*pop);
  EXPECT_EQ(pop->stat(), 0);
  // After a full close the same call plays an opening again, hence the settle.
  pop->popOpenFailure();
  settle(*pop);
  EXPECT_EQ(message(), std::pair(false, true));
}

}  // namespace
