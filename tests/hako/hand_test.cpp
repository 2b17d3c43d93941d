// Stage 24's get-well box: six hands turned 45 degrees a tap in 0.3 s, hit by their turned bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frame/BitmapDataMaster.h"
#include "hako/HAKO_HAND.h"
#include "hako/hako_fixture.h"

namespace {

// Drives the box through taps and single steps, then checks step counts, angles, sounds and box
// openings. A tap raises a hand's step count at once, while its angle follows over the next steps
// and the answer is tested only when the turning stops. The zoom view is not opened here, so a
// test calls zoomIn before it taps a hand. Reaching the answer through setSteps also opens the
// box, so tests that watch the last turn set hands one step short of it.
class HandBox : public hakotest::TurnBoxTest<HAKO_HAND> {
 protected:
  void SetUp() override {
    TurnBoxTest::SetUp();
    build("HAND");
  }
};

TEST_F(HandBox, ATurnTakesSevenStepsOfAnEqualShareAndEndsOnTheExactAngle) {
  for (int fps : {24, 30}) {
    SCOPED_TRACE("fps " + std::to_string(fps));
    main->fps = fps;
    // The product is cut to a whole number: 7.2 gives 7 steps at 24 fps, and 30 fps gives 9.
    const int frames = int(0.3 * fps);
    zoomIn();
    tapPiece(2);
    EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_BUTTON"});
    EXPECT_EQ(box->pieceSteps()[1], 1) << "the step counts at the tap";
    EXPECT_DOUBLE_EQ(angle(2), 0) << "the turn starts in the next step";
    for (int k = 1; k < frames; ++k) {
      step();
      // At 24 fps the first step shows 45 / 7, about 6.43 degrees. The tolerance absorbs rounding
      // in the shares, whereas the last step below must land on 45 exactly.
      EXPECT_NEAR(angle(2), 45.0 * k / frames, 1e-9) << k;
      EXPECT_TRUE(box->isMove());
    }
    step();
    EXPECT_EQ(angle(2), 45);
    EXPECT_FALSE(box->isMove());
    // Eight turns in all bring the hand back to step 0, shown at 0 degrees.
    turnPiece(2, 7);
    EXPECT_EQ(box->pieceSteps(), (Steps{0, 0, 0, 0, 0, 0}));
    // The second fps pass needs this too, since it starts on the same box and expects the hand at
    // 0 degrees and step 0.
    EXPECT_EQ(angle(2), 0);
    tapButton("button_kakudaiClose");
  }
}

TEST_F(HandBox, HandsNeverShareABoundAtAnyAngleSoATapOnATurningHandTurnsNothing) {
  zoomIn();
  std::vector<std::string> pieces;
  for (int n = 1; n <= 6; ++n) pieces.push_back(piece(n));
  for (double deg : {0.0, 45.0, 90.0, 135.0}) {
    SCOPED_TRACE(deg);
    // Writing the rotation directly leaves the box's step counts alone, so the angles must go back
    // to 0 before the taps below.
    for (int n = 1; n <= 6; ++n) find(piece(n))->rotation = deg;
    expectApart(pieces);
  }
  for (int n = 1; n <= 6; ++n) find(piece(n))->rotation = 0;
  tapPiece(3);
  sounds->take();
  tapPiece(3);  // still turning: no other hand's bounds hold the point
  EXPECT_TRUE(sounds->take().empty());
  settle();
  // One step for hand 3 shows that the second tap was neither counted at once nor kept until the
  // turn ended.
  EXPECT_EQ(box->pieceSteps(), (Steps{0, 0, 1, 0, 0, 0}));
  // Between hands 1 and 3, above hand 2: nothing.
  const rt::Point h1 = centre(piece(1)), h3 = centre(piece(3));
  tapAt(rt::Point{(h1.x + h3.x) / 2, h1.y});
  step();
  EXPECT_TRUE(sounds->take().empty());
  EXPECT_EQ(box->pieceSteps(), (Steps{0, 0, 1, 0, 0, 0}));
}

TEST_F(HandBox, EitherWayOfTheFourthHandOpensTheBoxAtTheEndOfTheLastTurn) {
  for (int fourth : {2, 6}) {
    SCOPED_TRACE("fourth hand at step " + std::to_string(fourth));
    // The first pass leaves its box opened, so the second needs a new one, with the fixture's
    // records and counters cleared by hand.
    if (fourth == 6) {
      box->remove();
      build("HAND");
      standby.clear();
      openStarts = openEnds = 0;
    }
    zoomIn();
    // Only hand 6 is short, at 4 instead of 5. The fourth hand stands at 90 or 270 degrees, half a
    // turn apart, and both count as right.
    setSteps({4, 2, 1, fourth, 5, 4});
    EXPECT_EQ(openStarts, 0);
    sounds->take();
    tapPiece(6);
    EXPECT_EQ(openStarts, 0) << "not while it turns";
    const int turn = settle();
    EXPECT_EQ(turn, int(0.3 * main->fps)) << "the answer test runs in the step the turn ends";
    EXPECT_EQ(openStarts, 1);
    EXPECT_EQ(closedFrame(), 2);
    EXPECT_EQ(box->pieceSteps(), (Steps{4, 2, 1, fourth, 5, 5}));
    EXPECT_EQ(angle(4), fourth * 45);
    sounds->take();
    EXPECT_EQ(stepsToOpenEnd(piece(1)), 2 * main->fps) << "taps after the solve are dropped";
    EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_OPEN_WOOD_BOX"});
    // Hand 1 was tapped all through the opening, yet its count is still 4.
    EXPECT_EQ(box->pieceSteps(), (Steps{4, 2, 1, fourth, 5, 5}));
  }
}

TEST_F(HandBox, ATapLatchedInTheStepWhoseTurnEndOpensTheBoxIsDropped) {
  zoomIn();
  setSteps({4, 2, 1, 2, 5, 4});
  tapPiece(6);
  // The tap took a step of its own before the turn began, so this stops one share short of 225
  // degrees. The next step both ends the turn and reads the latched tap.
  step(int(0.3 * main->fps) - 1);
  sounds->take();
  tapAt(piece(1));  // latched for the step in which hand 6 arrives
  step();
  EXPECT_EQ(openStarts, 1);
  EXPECT_TRUE(sounds->take().empty());
  EXPECT_EQ(box->pieceSteps()[0], 4);
}

TEST_F(HandBox, TwoHandsTurningOpenTheBoxOnlyWhenTheLaterStops) {
  zoomIn();
  setSteps({4, 2, 1, 2, 4, 4});
  tapPiece(5);
  tapPiece(6);  // one step later
  const int frames = int(0.3 * main->fps);
  // The tap on hand 6 already used one step of hand 5's turn. At 24 fps these 5 steps bring hand 5
  // to 6 of its 7 shares and hand 6 to 5.
  step(frames - 2);
  EXPECT_EQ(openStarts, 0);
  step();  // hand 5 stops, hand 6 still turns
  EXPECT_EQ(angle(5), 225);
  // The counts have matched the answer since the second tap, so only hand 6's unfinished turn
  // holds the opening back.
  EXPECT_EQ(openStarts, 0);
  step();  // hand 6 stops
  EXPECT_EQ(openStarts, 1);
}

TEST_F(HandBox, TheResetStopsATurnAtOnceAndNoAnswerTestFollows) {
  zoomIn();
  setSteps({4, 2, 1, 2, 5, 4});
  tapPiece(6);
  step(2);
  tapButton("button_gimicReset");
  EXPECT_EQ(box->pieceSteps(), (Steps{0, 0, 0, 0, 0, 0}));
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(angle(n), 0) << n;
  EXPECT_FALSE(box->isMove());
  // A full second outlasts the 0.3 s turn, so a turn or answer test that survived the reset would
  // show up here.
  step(main->fps);
  EXPECT_EQ(openStarts, 0);
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(angle(n), 0) << n;
  setSteps({4, 2, 1, 6, 5, 5});
  EXPECT_EQ(openStarts, 1) << "solvable after the reset";
}

TEST_F(HandBox, AClosedDialogHaltsATurnAndReopeningFinishesIt) {
  zoomIn();
  setSteps({4, 2, 1, 2, 5, 4});
  tapPiece(6);
  // Three of 7 shares at 24 fps leave the hand near 199.3 degrees, strictly between its old and
  // new angle.
  step(3);
  const double halted = angle(6);
  EXPECT_GT(halted, 180);
  EXPECT_LT(halted, 225);
  frames(20);  // the dialog closed: the box is not stepped
  EXPECT_EQ(angle(6), halted);
  box->dispReset();  // opened again
  EXPECT_FALSE(shown("mc_kakudai1"));
  EXPECT_EQ(angle(6), halted) << "reopening leaves the turn";
  settle();
  EXPECT_EQ(angle(6), 225);
  EXPECT_EQ(openStarts, 1) << "the turn's answer test runs when it ends";
}

// The box short of its closed picture: named once, and no piece turns.
TEST_F(HandBox, WithoutItsClosedPictureTheBoxIsNamedOnceAndStaysInert) {
  const std::vector<std::string> log = placeShort({"HAND_NO_CLOSE", "HAND", "", {}, "HandZoom"});
  ASSERT_EQ(log.size(), 1u) << testing::PrintToString(log);
  EXPECT_NE(log[0].find("mc_close"), std::string::npos) << log[0];
  zoomIn();
  tapPiece(1);
  EXPECT_TRUE(sounds->take().empty());
  // A box left inert reports -1 for each hand, which keeps it apart from a working box with its
  // hands at step 0.
  EXPECT_EQ(box->pieceSteps(), (Steps{-1, -1, -1, -1, -1, -1}));
}

TEST_F(HandBox, NothingOfTheBoxStaysAliveAfterRemoveButTheCachedPictures) {
  zoomIn();
  tapPiece(2);  // removed mid-turn
  std::weak_ptr<rt::DisplayObject> weakBox = box, weakHand = find(piece(2));
  auto picture = main->bitmapDataMaster->getGameBmp("GIMIC_HAND_PANEL_2");
  ASSERT_TRUE(picture);
  const int width = picture->width();
  box->remove();
  // The fixture holds a pointer of its own, which has to go before the weak pointers can expire.
  box.reset();
  frames(1);
  EXPECT_TRUE(weakBox.expired());
  EXPECT_TRUE(weakHand.expired());
  EXPECT_EQ(main->bitmapDataMaster->getGameBmp("GIMIC_HAND_PANEL_2"), picture) << "still the cached picture";
  EXPECT_EQ(picture->width(), width);
}

TEST_F(HandBox, TheLibraryHoldsEveryNameOfTheBoxAndItsPictures) {
  expectBoxArt("HAND", {});
  for (int n = 1; n <= 6; ++n) {
    auto hand = std::dynamic_pointer_cast<HandPanelMC>(find(piece(n)));
    ASSERT_TRUE(hand) << n;
    EXPECT_EQ(hand->dispPanelNo(), n) << "hand n shows picture n";
    EXPECT_TRUE(lib().has("GIMIC_HAND_PANEL_" + std::to_string(n), rt::SymbolKind::Bitmap)) << n;
  }
}

}  // namespace
