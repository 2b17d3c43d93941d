// Stage 46's mirror box: eight dials 1 to 10 tapped by point in zoom view 1, its status lamp, and
// the small window of mirrored numbers in zoom view 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hako/HAKO_ALTEREGO.h"
#include "hako/hako_fixture.h"

namespace {

class AlteregoBox : public hakotest::DialBoxTest {
 protected:
  void SetUp() override {
    DialBoxTest::SetUp();
    build("ALTEREGO");
  }
  std::string stat() const {
    auto lamp = std::dynamic_pointer_cast<rt::MovieClip>(find("mc_kakudai1/mc_stat"));
    return lamp ? lamp->currentFrameLabel() : "";
  }
};

TEST_F(AlteregoBox, TheFirstDialStartsAtItsAnswerAndTheWindowReadFromTheRightOpensTheBox) {
  EXPECT_EQ(box->dialNumbers(), (Numbers{1, 1, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(stat(), "CLOSE");
  expectApart({"mc_kakudai1HitArea", "mc_kakudai2HitArea"});
  zoomIn();
  expectApart(dials(8));
  turn(1, 1);
  EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_ALTEREGO_PANEL"});
  turn(1, 8);
  EXPECT_EQ(box->dialNumbers()[0], 10);
  turn(1, 1);
  EXPECT_EQ(box->dialNumbers(), (Numbers{1, 1, 1, 1, 1, 1, 1, 1})) << "ten taps bring dial 1 back to 1";
  // The window as it stands, left to right, and the answer with one dial off: neither opens it.
  for (const Numbers& wrong : {Numbers{6, 4, 3, 7, 3, 9, 5, 1}, Numbers{1, 5, 9, 3, 7, 3, 4, 5}}) {
    tapButton("button_gimicReset");
    EXPECT_EQ(stat(), "CLOSE");
    for (int n = 1; n <= 8; ++n) turn(n, wrong[n - 1] - 1);
    EXPECT_EQ(box->dialNumbers(), wrong);
    EXPECT_EQ(openStarts, 0);
    EXPECT_EQ(stat(), "CLOSE");
  }
  tapButton("button_gimicReset");
  EXPECT_EQ(box->dialNumbers(), (Numbers{1, 1, 1, 1, 1, 1, 1, 1}));
  // Dial 1 needs no tap: the last dial set opens the box, the lamp on "OPEN" from that step.
  for (int n = 2; n <= 7; ++n) turn(n, Numbers{1, 5, 9, 3, 7, 3, 4, 6}[n - 1] - 1);
  turn(8, 4);
  EXPECT_EQ(stat(), "CLOSE");
  turn(8, 1);
  EXPECT_EQ(stat(), "OPEN");
  expectSolvedBy({1, 5, 9, 3, 7, 3, 4, 6}, 1, 10, {"SE_SHUTDOWN"});
}

TEST_F(AlteregoBox, TheResetButtonStaysHiddenInTheWindowsView) {
  zoomIn();
  turn(2, 3);
  tapButton("button_kakudaiClose");
  sounds->take();
  zoomIn(2);
  EXPECT_TRUE(shown("button_kakudaiClose"));
  EXPECT_FALSE(shown("button_gimicReset"));
  tapAt("button_gimicReset");  // hidden: nothing there to press
  step();
  EXPECT_EQ(box->dialNumbers(), (Numbers{1, 4, 1, 1, 1, 1, 1, 1}));
  tapButton("button_kakudaiClose");
  EXPECT_FALSE(shown("mc_kakudai2") || shown("button_kakudaiClose"));
  zoomIn();
  EXPECT_TRUE(shown("button_gimicReset")) << "zoom view 1 keeps its reset button";
}

// A mirror box without its lamp: named once, and the box takes no tap.
TEST_F(AlteregoBox, WithoutItsLampTheBoxIsNamedOnceAndStaysInert) {
  const std::vector<std::string> log =
      placeShort({"ALTEREGO_NO_STAT", "ALTEREGO", "AlteregoClose", {hakotest::part("mc_panel1", "AlteregoPanelDial", 120, 300)}});
  ASSERT_EQ(log.size(), 1u) << testing::PrintToString(log);
  EXPECT_NE(log[0].find("mc_stat"), std::string::npos) << log[0];
  zoomIn();
  turn(1, 1);
  EXPECT_TRUE(sounds->take().empty());
  EXPECT_EQ(box->dialNumbers(), (Numbers{0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(AlteregoBox, TheLibraryHoldsEveryNameOfTheBoxAndItsPictures) {
  expectDialArt("ALTEREGO", 8, 1, 10, {"mc_kakudai2", "mc_kakudai2HitArea", "mc_kakudai1/mc_stat"});
  auto lamp = std::dynamic_pointer_cast<rt::MovieClip>(find("mc_kakudai1/mc_stat"));
  ASSERT_TRUE(lamp);
  for (const char* label : {"OPEN", "CLOSE"}) {
    lamp->gotoAndStop(label);
    EXPECT_EQ(lamp->currentFrameLabel(), label);
  }
  for (const char* se : {"SE_ALTEREGO_PANEL", "SE_SHUTDOWN"}) EXPECT_NE(main->soundMaster->sm->se(se), nullptr) << se;
}

}  // namespace
