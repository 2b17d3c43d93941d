// The memo pad in the notebook, drawn on through pointer events of the click registry with a
// fixture stamp (a 3 x 3 plus: its corners transparent) and a 5 x 5 eraser, checked pixel by pixel.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "pop/note_fixture.h"
#include "save/Tables.h"
#include "screens/pop/DrawAreaMC.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// Presses, moves and releases go in at stage points, pass through the click registry to the pad
// and end as pixels on its canvas. The tests read that canvas back as a set of painted coordinates
// and compare it with a set computed from stamp centres. This works because the fixture stamps
// have known shapes and are laid down unblended. The helpers take canvas coordinates and add the
// canvas's place on the stage, which holds just while the notebook is open.
class MemoTest : public poptest::NoteTest {
 protected:
  // The pad is centred at stage (320, 620) with the notebook open: its 600 x 660 canvas starts at
  // stage (20, 290).
  static constexpr int CANVAS_X = 20, CANVAS_Y = 290;

  void SetUp() override {
    NoteTest::SetUp();
    build();
    note->changeContent(Tables::CONTENT_MEMO);
    pad = note->drawArea();
    ASSERT_TRUE(pad);
    // The fixture stamps replace the shipped ones, so the expected pixels can be worked out by
    // hand; they must be set before the first stroke.
    pad->brushBmd("NOTE_TEST_PEN");
    pad->eraserBmd("NOTE_TEST_ERASER");
    frames(1);
  }
  void TearDown() override {
    // The test's own hold on the pad is given up before the fixture takes the notebook down.
    pad.reset();
    NoteTest::TearDown();
  }
  // Every pixel of the canvas that is not fully transparent, in canvas coordinates.
  Pixels painted() {
    Pixels out;
    const auto& c = *pad->canvas();
    for (int y = 0; y < c.height(); ++y)
      for (int x = 0; x < c.width(); ++x) {
        const uint32_t p = c.getPixel32(x, y);
        // The top byte of the ARGB value is the alpha; pixels with none are unpainted whatever
        // their colour bits say.
        if (p >> 24 == 0) continue;
        out.insert({x, y});
        EXPECT_EQ(p, 0xff362e2bu) << "at " << x << "," << y << ": the pen's colour, unblended";
      }
    return out;
  }
  // The stamp centred on each canvas point.
  static Pixels plus(const std::vector<std::pair<int, int>>& centres) {
    Pixels out;
    // Neighbouring stamps overlap, and the set keeps each shared pixel once, as the canvas does. A
    // centre at (80, 52) gives that point and its four direct neighbours.
    for (auto [x, y] : centres)
      for (auto [dx, dy] : {std::pair{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}}) out.insert({x + dx, y + dy});
    return out;
  }
  // Stage point of a canvas pixel.
  void down(int cx, int cy) { press(CANVAS_X + cx, CANVAS_Y + cy), frames(2); }
  // The frames after the move let it be handled before the next one, so each call is a separate
  // piece of the stroke.
  void to(int cx, int cy) { move(CANVAS_X + cx, CANVAS_Y + cy), frames(2); }
  void up(int cx, int cy) { release(CANVAS_X + cx, CANVAS_Y + cy), frames(2); }
  void tapPart(const std::string& name) {
    tapAt(centreOf(*note->inner(), name));
    frames(3);
  }

  std::shared_ptr<DrawAreaMC> pad;
};

TEST_F(MemoTest, EachMoveFillsInOnePixelApartAlongItsMajorAxis) {
  struct Case {
    const char* what;
    int dx, dy;
    // The minor coordinate is rounded down along the joining line: for 10 right and 4 down, x 82
    // gives 52 + 0.8, drawn at 52, and x 83 gives 52 + 1.2, drawn at 53.
    std::vector<std::pair<int, int>> centres;  // beside the press's stamp at (80, 52)
  } cases[] = {
      {"a press without a move", 0, 0, {}},
      {"30 pixels to the right", 30, 0, {}},
      {"10 right and 4 down: y on the joining line", 10, 4,
       {{81, 52}, {82, 52}, {83, 53}, {84, 53}, {85, 54}, {86, 54}, {87, 54}, {88, 55}, {89, 55}, {90, 56}}},
      {"4 right and 10 down: along y", 4, 10,
       {{80, 53}, {80, 54}, {81, 55}, {81, 56}, {82, 57}, {82, 58}, {82, 59}, {83, 60}, {83, 61}, {84, 62}}},
      // The known fault: an exact diagonal left only the stamp at its end.
      {"the exact diagonal, 10 right and 10 down", 10, 10, {}},
      {"7 left and 7 down", -7, 7, {}},
  };
  // The long straight runs are filled in by position in the array, so a case added or moved above
  // must change these indexes too.
  for (int i = 1; i <= 30; ++i) cases[1].centres.push_back({80 + i, 52});
  for (int i = 1; i <= 10; ++i) cases[4].centres.push_back({80 + i, 52 + i});
  for (int i = 1; i <= 7; ++i) cases[5].centres.push_back({80 - i, 52 + i});
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts on an empty pad, since painted sees everything drawn so far.
    pad->graphicsDelete();
    down(80, 52);
    // The first case has no distance and sends no move, leaving the press's stamp alone.
    if (c.dx || c.dy) to(80 + c.dx, 52 + c.dy);
    up(80 + c.dx, 52 + c.dy);
    c.centres.push_back({80, 52});
    EXPECT_EQ(painted(), plus(c.centres));
  }
}

TEST_F(MemoTest, AReleaseEndsTheStrokeAndSlidingOffEndsIt) {
  down(80, 52);
  up(80, 52);
  EXPECT_EQ(painted(), plus({{80, 52}})) << "a release draws nothing";
  down(180, 52);
  up(180, 52);
  EXPECT_EQ(painted(), plus({{80, 52}, {180, 52}})) << "the next press joins nothing to the last";

  pad->graphicsDelete();
  down(300, 640);
  to(300, 700);  // off the pad's bottom edge (the canvas is 660 high)
  // Taken after the finger has left the pad, so it holds whatever the stroke drew on its way to
  // the edge.
  const Pixels off = painted();
  EXPECT_EQ(off.count({300, 640}), 1u);
  // The finger is still down and back over the canvas, yet the stroke stays ended until a new
  // press.
  to(300, 600);
  to(300, 560);
  up(300, 560);
  EXPECT_EQ(painted(), off) << "back on the pad without lifting, nothing is drawn";
}

TEST_F(MemoTest, TheEraserClearsWhatItCoversAndClearingEmptiesThePadWhateverTheTool) {
  down(80, 52);
  to(110, 52);
  up(110, 52);
  const Pixels stroke = painted();
  // The switch's resting place is noted before the first change, as both ends of its slide are
  // measured from it.
  const double placedX = part("button_memoToolChange").x;
  tapPart("button_memoToolChange");
  EXPECT_EQ(pad->toolFlg(), DrawAreaMC::TOOL_ERAISER);
  EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_BUTTON"});
  tapPart("button_memoToolChange");
  EXPECT_EQ(pad->toolFlg(), DrawAreaMC::TOOL_ERAISER) << "a tap while the switch slides is dropped";
  // Gives the switch time to finish its slide, so the position is final and the next tap on it is
  // accepted.
  frames(20);
  EXPECT_DOUBLE_EQ(part("button_memoToolChange").x, placedX + NotePop::MEMO_TOOL_TAB_MOVE_LENGTH);

  down(95, 52);
  up(95, 52);
  Pixels left = stroke;
  // The eraser at (95, 52) reaches two pixels each way, x 93 to 97 and y 50 to 54. The stroke
  // fills rows 51 to 53, so erasing the outer rows from the set does nothing.
  for (int y = 50; y <= 54; ++y)
    for (int x = 93; x <= 97; ++x) left.erase({x, y});
  EXPECT_EQ(painted(), left) << "the 5 x 5 eraser centred on the finger";
  down(400, 400);
  up(400, 400);
  EXPECT_EQ(painted(), left) << "erasing where nothing is drawn changes nothing";

  tapPart("button_memoClear");
  EXPECT_TRUE(painted().empty());
  EXPECT_EQ(pad->toolFlg(), DrawAreaMC::TOOL_ERAISER) << "clearing keeps the tool";
  tapPart("button_memoToolChange");
  EXPECT_EQ(pad->toolFlg(), DrawAreaMC::TOOL_PEN) << "two changes bring the pen back";
  // Done while the switch is still sliding back, so its exact resting place right afterwards comes
  // from the tab change and not from elapsed frames.
  note->changeContent(Tables::CONTENT_LOG);
  EXPECT_DOUBLE_EQ(part("button_memoToolChange").x, placedX) << "leaving the memo ends the slide at its end";
}

TEST_F(MemoTest, TheDrawingOutlivesTabsAndClosingAndAStampTheCacheLacksDrawsNothing) {
  down(80, 52);
  up(80, 52);
  note->changeContent(Tables::CONTENT_LOG);
  note->popClose();
  note->closeEnd();
  note->popOpen();
  // The notebook is brought back to its open height, without which the canvas offsets used by the
  // strokes below would not fit.
  note->moveNotePosY(OPEN_Y);
  note->changeContent(Tables::CONTENT_MEMO);
  frames(1);
  EXPECT_EQ(painted(), plus({{80, 52}}));

  log.lines.clear();
  pad->brushBmd("NO_SUCH_STAMP");
  // The missing stamp is logged when it is set; the stroke after it must add neither pixels nor
  // further lines.
  EXPECT_EQ(log.lines.size(), 1u) << log.all();
  down(200, 200);
  to(230, 200);
  up(230, 200);
  EXPECT_EQ(painted(), plus({{80, 52}}));
  EXPECT_EQ(log.lines.size(), 1u) << "one line, not one a stamp";
}

TEST_F(MemoTest, GoldenMemoWithAStroke) {
  pad->brushBmd("MEMO_BRUSH");
  down(120, 200);
  // Draws a zigzag to the right in steps of 30: y goes 220, 240, 220, 200 and repeats, ending at
  // (480, 200), where the release is.
  for (int i = 1; i <= 12; ++i) to(120 + 30 * i, 200 + (i % 4 < 2 ? 20 * (i % 4) : 20 * (4 - i % 4)));
  up(480, 200);
  down(200, 400);
  to(300, 330);
  to(400, 400);
  to(300, 470);
  to(206, 404);  // not the press's own spot, where the registry reports no move
  up(206, 404);
  // The footer is put in its raised state with the memo tab, so the picture shows the notebook as
  // it stands in play.
  footerUp(Tables::CONTENT_MEMO);
  shoot("note_memo.png");
}

}  // namespace
