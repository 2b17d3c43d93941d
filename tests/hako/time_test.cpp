// Stage 35's time-clock box: the five meters' buttons held and released at stage points, the
// needles' swings step by step, the lamps and the zones tested through the display list.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "hako/HAKO_TIME.h"
#include "hako/order_fixture.h"
#include "support/log_capture.h"

namespace {

using Sounds = std::vector<std::string>;

// Swings from -130 that bring each meter's tip into its zone.
const int kSwingsIn[] = {0, 36, 8, 7, 7, 2};

// Every test starts with the complete box built and zoom view 1 open, so the buttons can be
// pressed at once. The meters are numbered from 1 to 5 in all helpers.
class TimeBox : public hakotest::OrderBoxTest {
 protected:
  void SetUp() override {
    OrderBoxTest::SetUp();
    build("TIME");
    zoomIn();
  }
  static std::string button(int m) { return "mc_kakudai1/mc_button" + std::to_string(m); }
  static std::string green(int m) { return "mc_kakudai1/mc_greenLamp" + std::to_string(m); }
  static std::string red(int m) { return "mc_kakudai1/mc_redLamp" + std::to_string(m); }
  std::shared_ptr<HAKO_TIME> time() const { return as<HAKO_TIME>(); }
  // The angle the box keeps for the meter, while needleShown reads the rotation of the clip on the
  // stage. The tests compare the two to see that the drawing follows the state.
  double angle(int m) const { return time()->needleRotation(m); }
  double needleShown(int m) const { return find("mc_kakudai1/mc_needle" + std::to_string(m))->rotation; }
  // Holds meter m's button for `swings` swings: the press step, then steps, the release swinging last.
  void hold(int m, int swings) {
    const rt::Point at = centre(button(m));
    press(at.x, at.y);
    step();
    step(swings - 1);
    release(at.x, at.y);
    step();
  }
  // 'G' green, 'R' red, '-' neither, per meter.
  std::string lamps() const {
    std::string s;
    // Green is asked first, so a meter showing both lamps would read as G. A meter whose button is
    // held shows neither and reads as '-'.
    for (int m = 1; m <= 5; ++m) s += shown(green(m)) ? 'G' : shown(red(m)) ? 'R' : '-';
    return s;
  }
};

TEST_F(TimeBox, AtBuildEveryMeterStandsAtMinus130WithItsRedLamp) {
  EXPECT_EQ(lamps(), "RRRRR") << "no zone holds -130";
  for (int m = 1; m <= 5; ++m) {
    EXPECT_EQ(angle(m), -130);
    EXPECT_EQ(needleShown(m), -130);
    EXPECT_TRUE(shown(button(m)));
    EXPECT_FALSE(shown("mc_kakudai1/mc_needleArea" + std::to_string(m)));
  }
  expectAllControlsTouchable({button(1), button(2), button(3), button(4), button(5)});
  auto needle = find("mc_kakudai1/mc_needle1");
  // The height is that of the box around the turned shape, so the needle is set upright to measure
  // its own length. Only the clip is turned, and it is put back to -130 afterwards to agree with
  // the box's angle.
  needle->rotation = 0;
  EXPECT_NEAR(needle->height(), 42, 2) << "the needle is drawn from its pivot up";
  needle->rotation = -130;
}

// The stops of both directions belong in the set, because a needle whose step does not divide 260
// stands at other angles on its way down. Meter 4 steps by 30: up it passes -100, -70 and on to
// 110, then is held at 130; down it passes 100, 70 and on to -110.
struct Sweep {
  int meter;
  int framesUp;                 // swings from -130 to 130
  std::set<double> stops;       // every angle the needle stands at
};

class TimeSweep : public TimeBox, public testing::WithParamInterface<Sweep> {};

TEST_P(TimeSweep, TheNeedleSwingsOneStepAFrameFromTheFrameAfterThePressToTheReleaseFrame) {
  const Sweep& c = GetParam();
  const rt::Point at = centre(button(c.meter));
  press(at.x, at.y);
  step();
  EXPECT_EQ(angle(c.meter), -130) << "no swing in the press step";
  EXPECT_FALSE(shown(button(c.meter))) << "the pressed look";
  EXPECT_EQ(lamps()[c.meter - 1], '-');
  EXPECT_EQ(sounds->take(), Sounds{"SE_PUSH_DOWN"});
  std::set<double> seen{-130};
  int up = 0;
  // The limit of 100 steps ends the loop if a needle never reaches 130; the slowest meter needs
  // 52.
  while (angle(c.meter) < 130 && up < 100) {
    step();
    ++up;
    seen.insert(angle(c.meter));
    EXPECT_EQ(needleShown(c.meter), angle(c.meter));
  }
  EXPECT_EQ(up, c.framesUp);
  // One whole way down and up again, which collects the falling stops and leaves the needle back
  // at 130. The release step below then has to move it off that end.
  for (int i = 0; i < 2 * c.framesUp; ++i) {
    step();
    seen.insert(angle(c.meter));
  }
  EXPECT_EQ(seen, c.stops);
  for (int m = 1; m <= 5; ++m)
    if (m != c.meter) {
      EXPECT_EQ(angle(m), -130) << "only the held meter swings";
    }
  const double before = angle(c.meter);
  release(at.x, at.y);
  step();
  EXPECT_NE(angle(c.meter), before) << "the release step swings once more";
  EXPECT_EQ(sounds->take(), Sounds{"SE_PUSH_UP"});
  EXPECT_TRUE(shown(button(c.meter)));
  const double released = angle(c.meter);
  step(3);
  EXPECT_EQ(angle(c.meter), released) << "released: still";
}

// The end 130 is added separately so that it is present even when the step does not land on it;
// the set drops the duplicate when it does. The angles are whole numbers, which a double holds
// exactly, so the sets can be compared for equality.
std::set<double> every(double from, double by) {
  std::set<double> s;
  for (double a = from; a <= 130; a += by) s.insert(a);
  s.insert(130);
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Meters, TimeSweep,
    testing::Values(Sweep{1, 52, every(-130, 5)}, Sweep{2, 26, every(-130, 10)}, Sweep{3, 13, every(-130, 20)},
                    Sweep{4, 9, {-130, -110, -100, -80, -70, -50, -40, -20, -10, 10, 20, 40, 50, 70, 80, 100, 110, 130}},
                    Sweep{5, 6, {-130, -120, -80, -70, -30, -20, 20, 30, 70, 80, 120, 130}}),
    [](const testing::TestParamInfo<Sweep>& p) { return "Meter" + std::to_string(p.param.meter); });

TEST_F(TimeBox, EachZoneHoldsTwoOrMoreOfItsMetersStopsAndNotMinus130) {
  for (int m = 1; m <= 5; ++m) {
    SCOPED_TRACE(m);
    // Puts the meters tested before back to -130, outside their zones, so the box cannot open
    // while this one is being swung.
    tapButton("button_gimicReset");
    // One swing a push; a full cycle passes every stop twice.
    std::set<double> in;
    // The integer division leaves out the last shortened swing, which the + 1 restores. Meter 4:
    // 260 / 30 = 8, so 2 * 9 = 18 pushes, nine up and nine down. Where the step divides 260 the
    // count runs two past the cycle, 106 for meter 1 instead of 104, which does no harm as the set
    // keeps each stop once.
    const int cycle = 2 * (260 / int(HAKO_TIME::rotationSpeeds[m]) + 1);
    for (int i = 0; i < cycle; ++i) {
      hold(m, 1);
      if (lamps()[m - 1] == 'G') in.insert(angle(m));
    }
    EXPECT_GE(in.size(), 2u);
    EXPECT_EQ(in.count(-130), 0u);
  }
}

TEST_F(TimeBox, EveryNeedleInItsZoneOpensTheBoxAtTheLastRelease) {
  for (int m = 1; m <= 5; ++m) {
    SCOPED_TRACE(m);
    hold(m, kSwingsIn[m]);
    EXPECT_EQ(sounds->take(), (Sounds{"SE_PUSH_DOWN", "SE_PUSH_UP"}));
    EXPECT_EQ(lamps(), std::string(m, 'G') + std::string(5 - m, 'R')) << "every meter tested at each release";
    EXPECT_EQ(openStarts, m == 5 ? 1 : 0);
  }
  EXPECT_EQ(closedFrame(), 2);
  EXPECT_EQ(stepsToOpenEnd(), 2 * main->fps);
  EXPECT_EQ(sounds->take(), Sounds{"SE_PRINTER"});
  hold(1, 3);
  EXPECT_TRUE(sounds->take().empty());
}

TEST_F(TimeBox, APressAndReleaseInOneFrameAreLostTogether) {
  // The press and the release both arrive before the next step, so the box never sees the button
  // held.
  tapAt(button(3));
  step(4);
  EXPECT_EQ(angle(3), -130);
  EXPECT_TRUE(sounds->take().empty());
  EXPECT_EQ(lamps(), "RRRRR");
  // A press outside every button holds nothing; its release checks nothing.
  const rt::Rect b = bounds(button(1));
  press(b.x + b.width / 2, b.y - 60);
  step(3);
  release(b.x + b.width / 2, b.y - 60);
  step();
  EXPECT_TRUE(sounds->take().empty());
}

TEST_F(TimeBox, SlidingOutOfTheZoomViewIsARelease) {
  for (int m = 1; m <= 4; ++m) hold(m, kSwingsIn[m]);
  const rt::Point at = centre(button(5));
  press(at.x, at.y);
  // The press step and one swing bring meter 5 to -80. The step in which the finger leaves the
  // view swings once more to -30, inside the zone, as a release on the button would.
  step(2);
  const rt::Rect view = bounds("mc_kakudai1");
  move(at.x, view.y + view.height + 20);
  step();
  EXPECT_EQ(sounds->take().back(), "SE_PUSH_UP");
  EXPECT_EQ(angle(5), -30);
  EXPECT_EQ(openStarts, 1);
}

TEST_F(TimeBox, ResetPutsAnglesDirectionsAndLampsBack) {
  // Nine swings reach 130 and the tenth falls to 100, outside the zone, so meter 4's lamp stays
  // red while meter 1 turns green at -130 + 36 * 5 = 50.
  hold(4, 10);  // up to 130 and back down to 100: falling
  hold(1, 36);
  EXPECT_EQ(lamps(), "GRRRR");
  tapButton("button_gimicReset");
  EXPECT_EQ(lamps(), "RRRRR");
  for (int m = 1; m <= 5; ++m) EXPECT_EQ(angle(m), -130);
  hold(4, 1);
  EXPECT_EQ(angle(4), -100) << "rising again";
}

TEST_F(TimeBox, TheZonesAreTestedWhereTheyAreDrawnWhereverTheDialogStands) {
  // The dialog's pop-up shown moved and scaled: the tip goes through the display list.
  auto popUp = std::make_shared<rt::MovieClip>();
  popUp->x = 57;
  popUp->y = -31;
  popUp->scaleX = popUp->scaleY = 0.85;
  stage().removeChild(box);
  stage().addChild(popUp);
  popUp->addChild(box);
  for (int m = 1; m <= 5; ++m) hold(m, kSwingsIn[m]);
  EXPECT_EQ(lamps(), "GGGGG");
  EXPECT_EQ(openStarts, 1);
  popUp->removeChild(box);
}

TEST_F(TimeBox, NothingOfTheBoxStaysAliveAfterRemove) {
  hold(2, 3);
  std::weak_ptr<rt::DisplayObject> weakBox = box, weakNeedle = find("mc_kakudai1/mc_needle2");
  box->remove();
  // The fixture's own pointer has to go as well, or it would keep the box alive and the weak
  // pointers could not expire.
  box.reset();
  frames(1);
  EXPECT_TRUE(weakBox.expired());
  EXPECT_TRUE(weakNeedle.expired());
}

TEST_F(TimeBox, TheLibraryHoldsEveryNameOfTheBox) {
  std::vector<std::string> parts;
  for (int m = 1; m <= 5; ++m)
    for (const char* p : {"mc_button", "mc_greenLamp", "mc_redLamp", "mc_needle", "mc_needleArea"})
      parts.push_back("mc_kakudai1/" + std::string(p) + std::to_string(m));
  expectOrderArt(parts);
  for (const char* se : {"SE_PUSH_DOWN", "SE_PUSH_UP", "SE_PRINTER"}) EXPECT_NE(main->soundMaster->sm->se(se), nullptr) << se;
}

// Derives from the plain fixture because TimeBox would already have built the complete box in its
// set-up.
class TimeWithoutAPart : public hakotest::OrderBoxTest, public testing::WithParamInterface<const char*> {};

TEST_P(TimeWithoutAPart, IsNamedOnceAndTheBoxStaysInert) {
  testsupport::LogCapture log;
  buildWithout("TIME", GetParam());
  ASSERT_EQ(log.lines.size(), 1u) << log.all();
  EXPECT_NE(log.lines[0].find("[HAKO_TIME] <ERROR>"), std::string::npos) << log.lines[0];
  // Skips the 12 characters of "mc_kakudai1/", since the log line is expected to hold the part's
  // own name.
  EXPECT_NE(log.lines[0].find(std::string(GetParam()).substr(12)), std::string::npos) << log.lines[0];
  zoomIn();
  // Meter 1 is pressed whichever part is missing: without mc_button2 its own parts are all there,
  // and it still must not react.
  const rt::Point at = centre("mc_kakudai1/mc_button1");
  press(at.x, at.y);
  step(5);
  release(at.x, at.y);
  step();
  tapButton("button_gimicReset");
  EXPECT_EQ(sounds->take(), Sounds{"SE_BUTTON"}) << "only the reset button's own sound";
}

// The test names skip 15 characters, the path and "mc_", leaving for example "button2", because
// googletest does not accept a slash in a parameter name.
INSTANTIATE_TEST_SUITE_P(Parts, TimeWithoutAPart,
                         testing::Values("mc_kakudai1/mc_button2", "mc_kakudai1/mc_greenLamp3", "mc_kakudai1/mc_redLamp1",
                                         "mc_kakudai1/mc_needle1", "mc_kakudai1/mc_needleArea5"),
                         [](const testing::TestParamInfo<const char*>& p) { return std::string(p.param).substr(15); });

}  // namespace
