// The dialog protocol on a small timeline dialog of the test art: opening 2 to 6, closing 7 to 11.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pop/pop_fixture.h"
#include "input/ButtonManager.h"
#include "input/MyClickManager.h"
#include "screens/pop/BasePop.h"

namespace {

class ProbePop : public BasePop {
 public:
  static constexpr int BUTTON_A = 1;
  // 6 and 11 are the last frames of the opening and closing stretches, where the dialog comes to
  // rest.
  ProbePop() : BasePop("ProbePop", 6, 11) {
    // Without a body there is nothing to look the buttons up in, so none are registered.
    if (!dialogMC) return;
    addCloseButton(dialogMC->child<rt::MovieClip>("button_close"), [this](rt::Event& e) { onClose(e); }, 0.9);
    addLatchButton(dialogMC->child<rt::MovieClip>("button_a"), BUTTON_A);
  }
  bool popOpen() { return openCommon(); }
  // The latch is emptied by takeButton, where 0 means that nothing was tapped. The code is
  // recorded before it is acted on, so acted also shows the tap that closes the dialog.
  void play_loop() override {
    const int code = takeButton();
    if (code == 0) return;
    acted.push_back(code);
    if (code == BUTTON_CLOSE) closeCommon();
  }
  // Both flags count: mouseEnabled covers the body itself and mouseChildren the buttons inside it.
  bool bodyTakesTouches() const { return dialogMC->mouseEnabled && dialogMC->mouseChildren; }

  std::vector<int> acted;
};

class BasePopTest : public poptest::PopTest {
 protected:
  void SetUp() override {
    PopTest::SetUp();
    pop = place(std::make_shared<ProbePop>());
    frames(3);  // past the buttons' guard after their registration
  }
  // A test may already have removed and released the dialog itself, hence the check for null.
  void TearDown() override {
    if (pop) pop->remove();
    pop.reset();
    PopTest::TearDown();
  }
  void openAndSettle() {
    ASSERT_TRUE(pop->popOpen());
    settle(*pop);
    frames(3);
  }
  rt::Point buttonA() { return centreOf(*pop, "mc_dialog/button_a"); }
  rt::Point buttonClose() { return centreOf(*pop, "mc_dialog/button_close"); }

  std::shared_ptr<ProbePop> pop;
};

// stat stays 1 from the opening request to the close end, so only frame and playing tell opening,
// shown and closing apart.
struct Seen {
  int stat;
  bool visible;
  double x;
  int frame;
  bool playing;
  bool body;  // takes touches
};

TEST_F(BasePopTest, TheStatesOfOneVisitAndTheRequestsDroppedOnTheWay) {
  auto seen = [&] {
    return Seen{pop->stat(), pop->visible, pop->x, pop->currentFrame(), pop->isPlaying(), pop->bodyTakesTouches()};
  };
  struct Step {
    const char* what;
    std::function<void()> act;
    Seen expected;
  };
  // Starts as true so that the check at the end passes only if a refused request really wrote
  // false here.
  bool reopened = true;
  // Each step continues from the state the one before it left, so the order matters. Opening
  // starts at frame 2, and two ticks twice lead to 6; closing starts at 7, and one tick plus three
  // lead to 11. After a close the body no longer takes touches, unlike in a dialog that was never
  // opened.
  const Step steps[] = {
      {"built, never opened", [] {}, {0, false, 2000, 1, false, true}},
      {"three frames later", [&] { frames(3); }, {0, false, 2000, 1, false, true}},
      {"opening", [&] { EXPECT_TRUE(pop->popOpen()); }, {1, true, 0, 2, true, false}},
      {"two frames in", [&] { frames(2); }, {1, true, 0, 4, true, false}},
      {"opened again: no restart", [&] { reopened = pop->popOpen(); }, {1, true, 0, 4, true, false}},
      {"closed while opening: ignored", [&] { pop->closeCommon(); }, {1, true, 0, 4, true, false}},
      {"open end", [&] { frames(2); }, {1, true, 0, 6, false, true}},
      {"shown stays", [&] { frames(5); }, {1, true, 0, 6, false, true}},
      {"opened while shown", [&] { reopened = reopened || pop->popOpen(); }, {1, true, 0, 6, false, true}},
      {"closing", [&] { pop->closeCommon(); }, {1, true, 0, 7, true, false}},
      {"closed again while closing", [&] { frames(1), pop->closeCommon(); }, {1, true, 0, 8, true, false}},
      {"close end", [&] { frames(3); }, {0, false, 2000, 11, false, false}},
  };
  for (const Step& s : steps) {
    s.act();
    const Seen now = seen();
    EXPECT_EQ(now.stat, s.expected.stat) << s.what;
    EXPECT_EQ(now.visible, s.expected.visible) << s.what;
    EXPECT_EQ(now.x, s.expected.x) << s.what;
    EXPECT_EQ(now.frame, s.expected.frame) << s.what;
    EXPECT_EQ(now.playing, s.expected.playing) << s.what;
    EXPECT_EQ(now.body, s.expected.body) << s.what;
  }
  EXPECT_FALSE(reopened) << "an opening request on a dialog that is up answers that it did not open";
}

TEST_F(BasePopTest, TheCloseCallbackRunsAfterStatIsZeroAtEveryClosing) {
  int calls = 0;
  int statSeen = -1;
  bool reopened = false;
  pop->setCallBackFunction([&] {
    ++calls;
    statSeen = pop->stat();
    // Only the first call reopens the dialog; otherwise the second close below would end with it
    // open again.
    if (calls == 1) reopened = pop->popOpen();
  });
  openAndSettle();
  pop->closeCommon();
  settle(*pop);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(statSeen, 0);
  EXPECT_TRUE(reopened) << "a callback that opens the dialog again succeeds";
  EXPECT_EQ(pop->stat(), 1);
  // The dialog is now playing the opening that the callback started, so it has to settle a second
  // time.
  settle(*pop);
  EXPECT_EQ(pop->currentFrame(), 6) << "the reopened dialog is shown";
  pop->closeCommon();
  settle(*pop);
  EXPECT_EQ(calls, 2) << "the callback stays set";
  EXPECT_EQ(pop->stat(), 0);
}

TEST_F(BasePopTest, OfTwoTapsBetweenTwoStepsTheLaterIsActedOnOnce) {
  openAndSettle();
  // Both taps arrive before the owner's next step. The latch holds a single code, so the later tap
  // replaces the earlier one.
  tapsBetweenTwoSteps({buttonA(), buttonClose()});
  frames(3);
  EXPECT_EQ(pop->acted, std::vector<int>{BasePop::BUTTON_CLOSE});
  settle(*pop);
  EXPECT_EQ(pop->stat(), 0);

  openAndSettle();
  pop->acted.clear();
  // The same taps in reverse order: the close is replaced by button A, so the dialog stays up and
  // stat remains 1.
  tapsBetweenTwoSteps({buttonClose(), buttonA()});
  frames(5);
  EXPECT_EQ(pop->acted, std::vector<int>{ProbePop::BUTTON_A});
  EXPECT_EQ(pop->stat(), 1);
}

TEST_F(BasePopTest, TapsWhileEitherStretchPlaysAreLost) {
  ASSERT_TRUE(pop->popOpen());
  tapAt(buttonA());
  EXPECT_TRUE(pop->isPlaying());
  settle(*pop);
  // These extra steps give a tap that was merely postponed the time to appear in acted.
  frames(3);
  EXPECT_TRUE(pop->acted.empty()) << "a tap while opening is not deferred";

  tapAt(buttonClose());
  frames(1);
  ASSERT_EQ(pop->acted, std::vector<int>{BasePop::BUTTON_CLOSE});
  // One more frame puts the next tap inside the closing stretch, after the close has been acted
  // on.
  frames(1);
  tapAt(buttonA());
  settle(*pop);
  frames(2);
  EXPECT_EQ(pop->acted, std::vector<int>{BasePop::BUTTON_CLOSE}) << "nor a tap while closing";
  EXPECT_EQ(pop->stat(), 0);
}

TEST_F(BasePopTest, TheBackgroundTakesTheTouchesBeneath) {
  int beneath = 0;
  auto under = testing_support::box("under", 0, 0, 640, 1120);
  // Inserting at the dialog's own index puts the box directly beneath it. The box fills the area
  // from 0, 0 to 640, 1120, so a tap that gets past the dialog is counted.
  stage().addChildAt(under, stage().getChildIndex(pop.get()));
  keep(main->myClickManager->addEventListener(under, [&](rt::Event&) { ++beneath; }));
  tapAt({20, 20});
  frames(2);
  EXPECT_EQ(beneath, 1) << "a parked dialog lets touches through";
  openAndSettle();
  // Two opposite corners, clear of the buttons, show that the whole area is covered and that the
  // taps trigger nothing in the dialog.
  tapAt({20, 20});
  tapAt({620, 1100});
  frames(2);
  EXPECT_EQ(beneath, 1);
  EXPECT_TRUE(pop->acted.empty());
}

TEST_F(BasePopTest, RemoveLeavesNothingRegistered) {
  openAndSettle();
  auto close = pop->getChildByName("mc_dialog");
  std::weak_ptr<rt::DisplayObject> body = close;
  // The test must not own the body itself, or the weak pointer could never expire.
  close.reset();
  const int before = main->buttonManager->size();
  pop->remove();
  // The two are the close button and button A, both registered in the constructor of ProbePop.
  EXPECT_EQ(main->buttonManager->size(), before - 2);
  EXPECT_EQ(pop->parent(), nullptr);
  pop.reset();
  // Expiry shows that nothing else, such as a leftover button registration, still holds the body.
  EXPECT_TRUE(body.expired());
}

}  // namespace
