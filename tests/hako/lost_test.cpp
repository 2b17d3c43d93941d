// Stage 30's way-home box: seven arrows turned 45 degrees a tap in 0.3 s, hit by their turned
// bounds; the song's directions open it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hako/HAKO_LOST.h"
#include "hako/hako_fixture.h"

namespace {

class LostBox : public hakotest::TurnBoxTest<HAKO_LOST> {
 protected:
  void SetUp() override {
    TurnBoxTest::SetUp();
    build("LOST");
  }
};

TEST_F(LostBox, TheSongsDirectionsOpenTheBoxAndNearMissesDoNot) {
  zoomIn();
  std::vector<std::string> arrows;
  for (int n = 1; n <= 7; ++n) arrows.push_back(piece(n));
  for (double deg : {0.0, 45.0, 90.0, 135.0}) {
    SCOPED_TRACE(deg);
    for (int n = 1; n <= 7; ++n) find(piece(n))->rotation = deg;
    expectApart(arrows);
  }
  for (int n = 1; n <= 7; ++n) find(piece(n))->rotation = 0;
  // The song read as "left" meaning the player's left turn from up, and the last three as one.
  for (const Steps& wrong : {Steps{2, 0, 6, 4, 6, 6, 2}, Steps{6, 0, 2, 4, 2, 2, 2}, Steps{2, 0, 6, 4, 6, 0, 0}}) {
    tapButton("button_gimicReset");
    setSteps(wrong);
    EXPECT_EQ(box->pieceSteps(), wrong);
    EXPECT_EQ(openStarts, 0);
  }
  tapButton("button_gimicReset");
  setSteps({2, 0, 6, 4, 6, 6, 5});
  sounds->take();
  tapPiece(7);
  EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_BUTTON"});
  EXPECT_EQ(settle(), int(0.3 * main->fps));
  EXPECT_EQ(openStarts, 1);
  for (int n = 1; n <= 7; ++n) EXPECT_EQ(angle(n), Steps({2, 0, 6, 4, 6, 6, 6})[n - 1] * 45) << n;
  EXPECT_EQ(stepsToOpenEnd(piece(1)), 2 * main->fps);
  EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_OPEN_WOOD_BOX"});
}

// Two arrows on one place: a tap on the turning one goes to the next whose bounds hold it.
TEST_F(LostBox, ATapOnATurningArrowGoesToTheNextArrowUnderIt) {
  placeShort({"LOST_STACKED", "LOST", "LostClose",
              {hakotest::part("mc_panel2", "LostPiece", 300, 300), hakotest::part("mc_panel5", "LostPiece", 300, 300)}});
  zoomIn();
  tapPiece(2);
  EXPECT_EQ(box->pieceSteps(), (Steps{-1, 1, -1, -1, 0, -1, -1}));
  tapPiece(2);
  EXPECT_EQ(box->pieceSteps(), (Steps{-1, 1, -1, -1, 1, -1, -1})) << "arrow 2 turns: arrow 5 takes it";
  sounds->take();
  tapPiece(2);
  EXPECT_EQ(box->pieceSteps(), (Steps{-1, 1, -1, -1, 1, -1, -1})) << "both turn: nothing takes it";
  EXPECT_TRUE(sounds->take().empty());
  settle();
  EXPECT_EQ(angle(2), 45);
  EXPECT_EQ(angle(5), 45);
}

TEST_F(LostBox, TheLibraryHoldsEveryNameOfTheBoxAndItsPictures) {
  expectBoxArt("LOST", {});
  for (int n = 1; n <= 7; ++n) {
    auto arrow = std::dynamic_pointer_cast<LostPanelMC>(find(piece(n)));
    ASSERT_TRUE(arrow) << n;
    EXPECT_EQ(arrow->dispPanelNo(), n) << "arrow n shows picture n";
    EXPECT_TRUE(lib().has("GIMIC_LOST_PANEL_" + std::to_string(n), rt::SymbolKind::Bitmap)) << n;
  }
}

}  // namespace
