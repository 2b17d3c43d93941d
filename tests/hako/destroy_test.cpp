// Stage 17's broken plate: six shards turned 60 degrees a tap in 0.5 s, each picked by its own
// hit area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hako/HAKO_DESTROY.h"
#include "hako/hako_fixture.h"

namespace {

// Compares two views of each shard: its count of 60 degree steps, which changes at the tap, and
// its drawn angle, which catches up during the turn.
class DestroyBox : public hakotest::TurnBoxTest<HAKO_DESTROY> {
 protected:
  void SetUp() override {
    TurnBoxTest::SetUp();
    build("DESTROY");
  }
  static std::string area(int n) { return "mc_kakudai1/mc_panelHitArea" + std::to_string(n); }
};

TEST_F(DestroyBox, EachHitAreaTurnsItsShardSixtyDegreesInTwelveSteps) {
  zoomIn();
  std::vector<std::string> areas;
  for (int n = 1; n <= 6; ++n) areas.push_back(area(n));
  expectApart(areas);
  for (int n = 1; n <= 6; ++n) {
    SCOPED_TRACE(n);
    // The hit area is invisible and must still take the tap.
    EXPECT_FALSE(shown(area(n)));
    tapPiece(n, area(n));
    EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_BUTTON"});
    // Every other shard is expected at 0 because each one is brought full circle before the next
    // is tapped.
    Steps expected(6, 0);
    expected[n - 1] = 1;
    EXPECT_EQ(box->pieceSteps(), expected);
    // Half a second is 12 steps at 24 frames a second.
    EXPECT_EQ(settle(), int(0.5 * main->fps));
    EXPECT_EQ(angle(n), 60);
    // Five more turns after the first: 60 + 300 = 360 degrees, read back as 0.
    turnPiece(n, 5, area(n));
    EXPECT_EQ(angle(n), 0) << "six turns bring it back to 0 degrees";
  }
  EXPECT_EQ(openStarts, 0);
}

TEST_F(DestroyBox, ATapOnATurningShardSoundsAndDoesNothingElse) {
  zoomIn();
  tapPiece(3, area(3));
  // A third of the way through the twelve-step turn.
  step(4);
  const double halfway = angle(3);
  sounds->take();
  tapPiece(3, area(3));
  EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_BUTTON"});
  // Still 1 and not 2: the second tap is neither counted nor queued.
  EXPECT_EQ(box->pieceSteps(), (Steps{0, 0, 1, 0, 0, 0}));
  EXPECT_GT(angle(3), halfway) << "the turn goes on";
  settle();
  EXPECT_EQ(angle(3), 60);
}

TEST_F(DestroyBox, TheFlowerWholeAgainOpensTheBoxWithBothSounds) {
  zoomIn();
  step(main->fps);
  EXPECT_EQ(openStarts, 0) << "no answer test before a turn ends";
  // Everything is in place except shard 6, one step short at 4, so the next tap is the solving
  // one.
  setSteps({0, 1, 2, 3, 4, 4}, 6);
  EXPECT_EQ(openStarts, 0);
  tapPiece(6, area(6));
  EXPECT_EQ(settle(), int(0.5 * main->fps));
  EXPECT_EQ(openStarts, 1);
  EXPECT_EQ(box->pieceSteps(), (Steps{0, 1, 2, 3, 4, 5}));
  // Shard n ends at n - 1 steps, from 0 degrees for the first to 300 for the sixth.
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(angle(n), (n - 1) * 60) << n;
  sounds->take();
  EXPECT_EQ(stepsToOpenEnd(area(1)), 2 * main->fps);
  // No SE_BUTTON is among them, so taps during the opening are dropped.
  EXPECT_EQ(sounds->take(), (std::vector<std::string>{"SE_OPEN_WOOD_BOX", "SE_DESTROY_OPEN"}));
}

TEST_F(DestroyBox, TheLibraryHoldsEveryNameOfTheBoxAndItsPictures) {
  std::vector<std::string> parts;
  for (int n = 1; n <= 6; ++n) {
    // The cast fails unless the library built the piece as a DestroyPanel.
    EXPECT_TRUE(std::dynamic_pointer_cast<DestroyPanel>(find(piece(n)))) << n;
    parts.push_back(area(n));
  }
  expectBoxArt("DESTROY", parts);
  for (const char* se : {"SE_OPEN_WOOD_BOX", "SE_DESTROY_OPEN"}) EXPECT_NE(main->soundMaster->sm->se(se), nullptr) << se;
}

}  // namespace
