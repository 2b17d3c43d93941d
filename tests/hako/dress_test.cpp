// Stage 13's dress box: the handkerchief wipes the stain through the item hooks at stage points;
// four digit panels are tapped through their areas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hako/HAKO_DRESS.h"
#include "hako/touch_fixture.h"

namespace {

using Sounds = std::vector<std::string>;
constexpr int kHandkerchief = HAKO_DRESS::ITEM_HANDKERCHIEF;

// Plays the part of the dialog for the held handkerchief and taps the digit areas like a finger.
// Wiping is judged by the alpha of the box's own buffer and not by a drawn stage, so points on the
// stage have to be turned into buffer pixels.
class DressBox : public hakotest::TouchBoxTest {
 protected:
  void SetUp() override {
    TouchBoxTest::SetUp();
    build("DRESS");
    step(2);
  }
  static std::string panel(int n) { return "mc_kakudai1/mc_charPanel" + std::to_string(n); }
  static std::string area(int n) { return "mc_kakudai1/mc_panelHitArea" + std::to_string(n); }
  HAKO_DRESS& dress() const { return *as<HAKO_DRESS>(); }
  // Asked of the box on every call, so it stays right after a rebuild replaces the box.
  const rt::BitmapData& buffer() const { return *dress().wipeBuffer(); }
  rt::Rect stain() const { return bounds("mc_kakudai1/mc_stain"); }
  // The buffer pixel under a stage point of the zoom view's stain.
  uint32_t alphaAt(rt::Point p) const {
    // Takes the stain's top left corner as pixel 0,0 and one stage unit as one pixel. The shift
    // leaves the alpha byte: 0 where wiped, 255 where the stain is whole.
    const rt::Rect s = stain();
    return buffer().getPixel32(int(p.x - s.x), int(p.y - s.y)) >> 24;
  }
  // Counts fully clear pixels only. The count is above zero before any wiping, because the picture
  // is clear around the blob, so tests compare it with an earlier count.
  int cleared() const {
    int n = 0;
    for (int y = 0; y < buffer().height(); ++y)
      for (int x = 0; x < buffer().width(); ++x) n += (buffer().getPixel32(x, y) >> 24) == 0;
    return n;
  }
  // The dialog's hooks: the finger's press on the slot, then the held item's moves.
  void down(rt::Point p, int item = kHandkerchief) { box->isDownItem(item, p.x, p.y); }
  void moveItem(rt::Point p, int item = kHandkerchief) { box->isMoveItem(item, p.x, p.y); }
  // Names a point by fractions of the stain's size: 0.5, 0.5 is its middle.
  rt::Point inStain(double fx, double fy) const {
    const rt::Rect s = stain();
    return {s.x + fx * s.width, s.y + fy * s.height};
  }
  // An area only steps its digit up, with 9 going to 0, so each is tapped until it matches: from 0
  // to 4 takes four taps. Wanted digits must lie within 0 to 9, or the loop would not end.
  void setDigits(const std::vector<int>& want) {
    for (int n = 1; n <= 4; ++n)
      while (dress().panelNo(n) != want[n - 1]) tapButton(area(n));
  }
};

TEST_F(DressBox, TheArtHidesTheDigitsUnderTheStainClearOfThePanels) {
  expectOrderArt({panel(1), panel(4), area(1), area(4), "mc_kakudai1/mc_stain", "mc_close/mc_stain", "mc_open/mc_stain", "mc_kakudai1/txt_code"});
  zoomIn();
  // The digits lie within the stain's picture, wholly covered.
  const rt::Rect code = bounds("mc_kakudai1/txt_code"), s = stain();
  EXPECT_GE(code.x, s.x);
  EXPECT_LE(code.x + code.width, s.x + s.width);
  // Samples every third pixel each way over the code's bounds and stops at the first that is not
  // fully opaque.
  for (double y = code.y; y < code.y + code.height; y += 3)
    for (double x = code.x; x < code.x + code.width; x += 3) ASSERT_EQ(alphaAt({x, y}), 255u) << x << "," << y;
  EXPECT_FALSE(find("mc_kakudai1/mc_stain")->mouseEnabled) << "the stain takes no touches";
  for (int n = 1; n <= 4; ++n) {
    const rt::Rect a = bounds(area(n));
    EXPECT_LE(s.y + s.height, a.y) << "the stain lies clear of digit area " << n;
  }
  expectAllControlsTouchable({area(1), area(2), area(3), area(4)});
  // One buffer in three bitmaps.
  for (const char* holderPath : {"mc_kakudai1/mc_stain", "mc_close/mc_stain", "mc_open/mc_stain"}) {
    auto c = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(find(holderPath));
    ASSERT_EQ(c->numChildren(), 1u) << holderPath;
    auto bmp = std::dynamic_pointer_cast<rt::Bitmap>(c->getChildAt(0));
    ASSERT_TRUE(bmp) << holderPath;
    // Compares the pointers: with one buffer behind all three, a wipe in the zoom view shows on
    // the closed and open pictures too.
    EXPECT_EQ(bmp->bitmapData, dress().wipeBuffer()) << holderPath;
  }
  EXPECT_NE(dress().wipeBuffer(), lib().bitmapData("GIMIC_DRESS_STAIN")) << "the library picture is never written";
}

TEST_F(DressBox, AMoveStampsTheWiperAndAPressErasesNothing) {
  zoomIn();
  const int before = cleared();
  down(inStain(0.3, 0.5));
  EXPECT_EQ(cleared(), before) << "the press erases nothing";
  moveItem(inStain(0.3, 0.5));
  EXPECT_EQ(alphaAt(inStain(0.3, 0.5)), 0u);
  const int wiper = lib().bitmapData("GIMIC_DRESS_YUBI")->width();
  // One wiper width to the right lies beyond the stamp, so it must still be opaque.
  EXPECT_EQ(alphaAt({inStain(0.3, 0.5).x + wiper, inStain(0.3, 0.5).y}), 255u) << "only beneath the wiper";
  // The move is long enough to be filled in with several stamps, but the version may rise by one
  // only.
  const uint64_t version = buffer().version();
  moveItem(inStain(0.6, 0.5));
  EXPECT_EQ(buffer().version(), version + 1) << "the picture changes once per move";
  EXPECT_EQ(lib().bitmapData("GIMIC_DRESS_STAIN")->getPixel32(100, 100) >> 24, 255u);
}

TEST_F(DressBox, MovesAreFilledInWithoutAGapAlongTheirMainAxis) {
  zoomIn();
  struct Case {
    const char* what;
    double dx, dy;  // of the move, in pixels
  };
  // Covers equal extents, a steep move, a move towards smaller x, and one of no length, which must
  // still stamp its point.
  const std::vector<Case> cases = {{"equal extents, along x", 60, 60}, {"mostly up", -10, -70}, {"left", -80, 5}, {"no length", 0, 0}};
  double row = 0.2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const rt::Point from = inStain(0.5, row);
    const rt::Point to = {from.x + c.dx, from.y + c.dy};
    // Sets the start of the line. Without it the move would be filled in from the end of the case
    // before.
    down(from);
    moveItem(to);
    // Checks 21 points from end to end, both included; on the move of 60 by 60 they lie 3 pixels
    // apart on each axis.
    for (int i = 0; i <= 20; ++i) {
      const rt::Point p = {from.x + c.dx * i / 20, from.y + c.dy * i / 20};
      EXPECT_EQ(alphaAt(p), 0u) << "step " << i;
    }
    // Starts the next case lower on the stain: 0.2, 0.35, 0.5, then 0.65 of its height.
    row += 0.15;
  }
}

TEST_F(DressBox, MovesWhileClosedOutsideTheStainOrOfAnotherItemChangeNothing) {
  const int clear = cleared();  // around the blob
  const rt::Point p = inStain(0.5, 0.5);
  down(p);
  moveItem(p);
  EXPECT_EQ(cleared(), clear) << "zoom view closed";
  zoomIn();
  moveItem(p, 2);
  EXPECT_EQ(cleared(), clear) << "another item";
  const rt::Rect s = stain();
  moveItem({s.x - 30, s.y + s.height / 2});
  EXPECT_EQ(cleared(), clear) << "outside the stain";
  // The corner is still the press point: coming back in fills in from it.
  const rt::Point back = inStain(0.8, 0.5);
  moveItem(back);
  EXPECT_EQ(alphaAt(p), 0u);
  // About halfway between the press at 0.5 and the return at 0.8, so it is clear only if the line
  // between them was filled in.
  EXPECT_EQ(alphaAt(inStain(0.65, 0.5)), 0u);
}

TEST_F(DressBox, TheDigitsOpenTheBoxWipedOrNot) {
  for (bool wiped : {false, true}) {
    SCOPED_TRACE(wiped);
    // The first pass opened its box, so the second needs a new one.
    if (wiped) rebuild();
    zoomIn();
    if (wiped) {
      down(inStain(0.2, 0.5));
      moveItem(inStain(0.8, 0.5));
    }
    // One short of the answer 1 2 4 5, so the single tap on area 4 below is the solving one.
    setDigits({1, 2, 4, 4});
    EXPECT_EQ(openStarts, 0);
    sounds->take();
    tapButton(area(4));
    EXPECT_EQ(openStarts, 1);
    EXPECT_EQ(sounds->take(), Sounds{"SE_BUTTON"});
    EXPECT_EQ(stepsToOpenEnd(), 2 * main->fps);
    EXPECT_EQ(sounds->take(), Sounds{"SE_OPEN_WOOD_BOX"});
  }
}

TEST_F(DressBox, TheResetZeroesTheDigitsAndLeavesTheStainAsWiped) {
  zoomIn();
  EXPECT_EQ(dress().panelNo(1), 0);
  tapButton(area(1));
  EXPECT_EQ(sounds->take(), Sounds{"SE_BUTTON"});
  // Nine taps bring digit 2 to 9, and the tenth, on its own below, wraps it.
  for (int i = 0; i < 9; ++i) tapButton(area(2));
  tapButton(area(2));
  EXPECT_EQ(dress().panelNo(2), 0) << "9 wraps to 0";
  down(inStain(0.3, 0.3));
  moveItem(inStain(0.5, 0.3));
  const int wiped = cleared();
  // The handkerchief released over the box is not used up.
  const rt::Point at = inStain(0.5, 0.5);
  EXPECT_FALSE(box->isHitTestItem(kHandkerchief, at.x, at.y));
  tapButton("button_gimicReset");
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(dress().panelNo(n), 0);
  EXPECT_EQ(cleared(), wiped);
  // A row at 0.7 is well away from the strip wiped at 0.3, so it has stain left and the count can
  // rise.
  down(inStain(0.3, 0.7));
  moveItem(inStain(0.5, 0.7));
  EXPECT_GT(cleared(), wiped) << "it wipes again";
}

TEST_F(DressBox, AMissingPartIsNamedOnceAndLeavesTheBoxInert) {
  for (const char* part : {"mc_kakudai1/mc_stain", "mc_kakudai1/mc_charPanel2"}) {
    SCOPED_TRACE(part);
    rebuildWithout(part);
    // Area 1 and its panel are present in both cases; the silence shows that one missing part
    // stops the whole box.
    tapButton(area(1));
    EXPECT_TRUE(sounds->take().empty());
    // Aims at the zoom view's centre, because the stain itself is the missing part in the first
    // case.
    const rt::Point p = centre("mc_kakudai1");
    down(p);
    moveItem(p);
  }
}

// Skipped by GoogleTest unless disabled tests are asked for; it only takes pictures.
TEST_F(DressBox, DISABLED_Shots) {
  shot("closed");
  zoomIn();
  shot("zoom_start");
  down(inStain(0.1, 0.45));
  // Twelve moves zigzag between 0.35 and 0.6 of the height while going from 0.17 to 0.94 across,
  // which leaves part of the stain for the picture.
  for (int i = 1; i <= 12; ++i) moveItem(inStain(0.1 + 0.07 * i, i % 2 ? 0.35 : 0.6));
  shot("zoom_half_wiped");
  setDigits({1, 2, 4, 5});
  shot("zoom_solved");
  // Waits out the delay of 2 x fps steps, so that the last shot shows the open box.
  step(2 * main->fps);
  shot("open");
  shotPictures();
}

}  // namespace
