// The ordered-input boxes YOUNG (5), YOME (12), RANGERS (20), WING (38), STAFF (41) and NAME (49).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hako/HAKO_NAME.h"
#include "hako/HAKO_RANGERS.h"
#include "hako/HAKO_STAFF.h"
#include "hako/HAKO_WING.h"
#include "hako/HAKO_YOME.h"
#include "hako/HAKO_YOUNG.h"
#include "hako/swap_fixture.h"
#include "support/log_capture.h"

namespace {

using Sounds = std::vector<std::string>;

// Plays six boxes that open when their parts are tapped in a set order, and checks where each one
// counts a tap, what a wrong tap costs and what a reset brings back. A fixture per box builds it
// in SetUp; the tests zoom in, send pointer events and read the result from visible parts, the
// box's own counters, the sounds and openStarts. Taking the sounds empties their record, so an
// expectation covers only the time since the last take. The boxes differ on a press and release
// within one step: some count the press, others only the release.
class OrderBox : public hakotest::SwapBoxTest {
 protected:
  std::string z(const std::string& part) const { return "mc_kakudai1/" + part; }
  // A press and a release on the part, each stepped.
  void tapOn(const std::string& part) { push(z(part)); }
};

// ---- YOUNG -----------------------------------------------------------------------------------------

const int kFalling[16] = {9, 7, 4, 12, 14, 3, 6, 16, 1, 15, 5, 8, 10, 11, 13, 2};

class YoungBox : public OrderBox {
 protected:
  void SetUp() override {
    OrderBox::SetUp();
    build("YOUNG");
    step(40);  // the drawn-closed covers slide open
  }
  // Null if the part is missing or of another class. The tests use the result unchecked, so this
  // is for a box with its whole art.
  std::shared_ptr<YoungCoverAnim> cover(int n) const {
    return std::dynamic_pointer_cast<YoungCoverAnim>(find(z("mc_coverAnim" + std::to_string(n))));
  }
  // Aims at the hit area inside the cover, and press and release share one step.
  void tapCover(int n) {
    tapAt(z("mc_coverAnim" + std::to_string(n)) + "/mc_hitArea");
    step();
  }
  // Counts covers that are marked closed. The mark is set when the slide starts, so 16 here does
  // not yet mean that the covers have come to rest.
  int closedCount() const {
    int c = 0;
    for (int n = 1; n <= 16; ++n) c += cover(n)->isClose() ? 1 : 0;
    return c;
  }
};

TEST_F(YoungBox, CoversCloseFromTheHighestNumberDownAndTheBoxOpensAfterTheLastHasClosed) {
  for (int n = 1; n <= 16; ++n) {
    EXPECT_FALSE(cover(n)->isClose()) << n;
    EXPECT_FALSE(cover(n)->isMove()) << n;
    EXPECT_NE(cover(n)->closeX(), cover(n)->openX()) << "every cover really moves";
  }
  zoomIn();
  // A wrong order reopens every cover, silently.
  tapCover(9);
  EXPECT_EQ(sounds->take(), Sounds{"SE_PUSH_SUGU"});
  EXPECT_TRUE(cover(9)->isClose());
  tapCover(9);  // closed: nothing
  EXPECT_TRUE(sounds->take().empty());
  step(20);
  // Going from the highest number straight to the lowest still falls and is accepted; after the
  // lowest, no other cover can be right, so cover 5 makes the covers reopen.
  tapCover(2);  // 0 after 38: right, then 7 after 0 is wrong
  tapCover(5);
  EXPECT_EQ(sounds->take(), Sounds{"SE_PUSH_SUGU"});
  EXPECT_EQ(closedCount(), 0);
  // Lets the reopened covers finish their slide before the right order is entered.
  step(40);
  for (int k = 0; k < 16; ++k) {
    tapCover(kFalling[k]);
    EXPECT_EQ(openStarts, 0) << "never before the sixteenth has closed";
  }
  EXPECT_EQ(closedCount(), 16);
  int steps = 0;
  // The limit of 60 steps turns a box that never opens into a failed expectation instead of an
  // endless loop.
  while (openStarts == 0 && steps < 60) {
    step();
    ++steps;
  }
  EXPECT_EQ(openStarts, 1);
  EXPECT_GT(steps, 1) << "the last cover's slide ends first";
  for (int n = 1; n <= 16; ++n) EXPECT_FALSE(cover(n)->isMove());
}

TEST_F(YoungBox, TheLibraryHoldsEveryCoverAndAMissingOneLeavesTheBoxInert) {
  std::vector<std::string> parts;
  // Four paths for each of the 16 covers, 64 in all: the cover, its two halves and its hit area.
  for (int n = 1; n <= 16; ++n)
    for (const char* c : {"", "/mc_left", "/mc_right", "/mc_hitArea"}) parts.push_back(z("mc_coverAnim" + std::to_string(n)) + c);
  expectArt("YOUNG", parts, {});
  box->remove();
  // Capturing starts once the first box is gone, so the one expected line can only come from the
  // build without cover 16.
  testsupport::LogCapture log;
  buildWithout("YOUNG", "mc_kakudai1", "mc_coverAnim16");
  ASSERT_EQ(log.lines.size(), 1u) << log.all();
  EXPECT_NE(log.lines[0].find("mc_coverAnim16"), std::string::npos);
}

TEST_F(YoungBox, ACoverOfLengthZeroMovesUntilTheStepThatEndsItAndThenRunsTheTest) {
  // The left half covers -40 to 0 and the right half 0 to 40, so they already meet as drawn and
  // there is no way left to slide.
  ASSERT_TRUE(lib().loadText(R"({ "symbols": { "YOUNG_FLAT_COVER": { "kind": "clip", "frames": 1, "children": [
    { "name": "mc_left", "x": -40, "shape": [ { "rect": [0, -40, 40, 80], "fill": "wood" } ] },
    { "name": "mc_right", "x": 40, "shape": [ { "rect": [-40, -40, 40, 80], "fill": "wood" } ] },
    { "name": "mc_hitArea", "shape": [ { "rect": [-40, -40, 80, 80], "fill": "paper" } ] } ] } } })",
                             "flat.json"))
      << lib().errors().back();
  auto flat = std::make_shared<YoungCoverAnim>("YOUNG_FLAT_COVER");
  ASSERT_EQ(flat->closeX(), flat->openX()) << "drawn where it opens";
  int tests = 0;
  flat->setAnsCallBack([&] { ++tests; });
  // An opening over no distance still counts as moving until the next play_loop, and it must end
  // without running the answer test.
  flat->animReset();
  EXPECT_TRUE(flat->isMove());
  flat->play_loop();
  EXPECT_FALSE(flat->isMove());
  EXPECT_EQ(tests, 0) << "an opening sets no callback";
  // Closing marks the cover closed at once, but the callback waits for play_loop. If it ran right
  // here, the box would test the answer before the slide had ended.
  flat->animStart();
  EXPECT_TRUE(flat->isClose());
  EXPECT_TRUE(flat->isMove()) << "moving until the step that ends it";
  flat->play_loop();
  EXPECT_FALSE(flat->isMove());
  EXPECT_EQ(tests, 1);
  flat->animStart();  // already closed
  EXPECT_FALSE(flat->isMove());
  flat->remove();
}

// ---- YOME ------------------------------------------------------------------------------------------

class YomeBox : public OrderBox {
 protected:
  void SetUp() override {
    OrderBox::SetUp();
    build("YOME");
  }
  std::shared_ptr<HAKO_YOME> yome() const { return std::dynamic_pointer_cast<HAKO_YOME>(box); }
  // Gives 0 while the sample is hidden, so a colour read at the wrong moment shows up in the list
  // as 0.
  int sample() const {
    auto s = std::dynamic_pointer_cast<YomeHeartMC>(find(z("mc_sample")));
    return s->visible ? s->heartNo() : 0;
  }
  void heart(int n) { tapOn("mc_heart" + std::to_string(n)); }
};

TEST_F(YomeBox, TheSampleShowsTheOrderInNinetyOneFramesAndTheHeartsRepeatIt) {
  zoomIn();
  EXPECT_TRUE(shown(z("mc_tapStart")));
  EXPECT_FALSE(shown(z("mc_sample")));
  tapAt(z("mc_tapStart"));  // a quick tap: the release alone starts it
  step();
  ASSERT_TRUE(yome()->demonstrating());
  std::vector<int> shownColours;
  int frames = 0;
  // The six hearts light at frames 13, 26, 39, 52, 65 and 78, and the demonstration ends 13 frames
  // after the last, at 91. The limit of 200 stops a demonstration that never ends.
  while (yome()->demonstrating() && frames < 200) {
    tapAt(z("mc_heart1"));  // ignored during the demonstration
    step();
    ++frames;
    const auto se = sounds->take();
    if (!se.empty()) {
      EXPECT_EQ(se, Sounds{"SE_LIGHT_UP"});
      EXPECT_EQ(frames % 13, 0) << frames;
      shownColours.push_back(sample());
    }
  }
  EXPECT_EQ(frames, 91);
  EXPECT_EQ(shownColours, (std::vector<int>{2, 1, 3, 1, 3, 2}));
  EXPECT_FALSE(shown(z("mc_sample")));
  EXPECT_TRUE(shown(z("mc_tapStart")));
  EXPECT_EQ(yome()->rightTaps(), 0);
  // A press released off the heart counts nothing.
  pressOn(z("mc_heart2"));
  // A heart is hidden while it is held and comes back at the release, wherever that happens; only
  // a release on the heart counts.
  EXPECT_FALSE(shown(z("mc_heart2")));
  releaseAt(rt::Point{100, 250});
  EXPECT_TRUE(shown(z("mc_heart2")));
  EXPECT_EQ(yome()->rightTaps(), 0);
  // Two right, one wrong: the whole box starts again.
  heart(2);
  heart(1);
  EXPECT_EQ(yome()->rightTaps(), 2);
  EXPECT_EQ(sounds->take(), Sounds{"SE_LIGHT_UP"});
  // The order is 2, 1, 3, 1, 3, 2, so the third tap should have been 3. The wrong tap plays its
  // own sound in place of the usual one and sets the count back to 0.
  heart(1);
  EXPECT_EQ(sounds->take(), Sounds{"SE_SUMAHO_CHANCEL"});
  EXPECT_EQ(yome()->rightTaps(), 0);
  EXPECT_TRUE(shown(z("mc_tapStart")));
  for (int n : {2, 1, 3, 1, 3}) heart(n);
  EXPECT_EQ(openStarts, 0);
  heart(2);
  EXPECT_EQ(openStarts, 1);
  for (int n = 1; n <= 3; ++n) EXPECT_FALSE(shown(z("mc_heart" + std::to_string(n))));
  expectOpensWith("SE_OPEN_WOOD_BOX", z("mc_tapStart"));
}

TEST_F(YomeBox, TheResetStopsTheDemonstrationAndAMissingSampleLeavesTheBoxInert) {
  expectArt("YOME", {z("mc_heart1"), z("mc_heart2"), z("mc_heart3"), z("mc_sample"), z("mc_tapStart")}, names("GIMIC_YOME_HEART_", 1, 3));
  zoomIn();
  tapOn("mc_tapStart");
  EXPECT_TRUE(yome()->demonstrating());
  // Pressed in the middle of the demonstration, which must end at once and offer the start again.
  tapButton("button_gimicReset");
  EXPECT_FALSE(yome()->demonstrating());
  EXPECT_TRUE(shown(z("mc_tapStart")));
  expectNothingAliveAfterRemove({z("mc_heart1"), z("mc_sample")}, "GIMIC_YOME_HEART_1");
  testsupport::LogCapture log;
  buildWithout("YOME", "mc_kakudai1", "mc_sample");
  ASSERT_EQ(log.lines.size(), 1u) << log.all();
  EXPECT_NE(log.lines[0].find("[HAKO_YOME] <ERROR>"), std::string::npos) << log.lines[0];
  zoomIn();
  // Heart 2 is the right first tap, so the silence comes from the missing sample and not from a
  // wrong order.
  heart(2);
  EXPECT_TRUE(sounds->take().empty());
}

// ---- RANGERS ---------------------------------------------------------------------------------------

class RangersBox : public OrderBox {
 protected:
  void SetUp() override {
    OrderBox::SetUp();
    build("RANGERS");
  }
  std::shared_ptr<HAKO_RANGERS> rangers() const { return std::dynamic_pointer_cast<HAKO_RANGERS>(box); }
  std::string key(int b) const { return z("mc_button" + std::to_string(b)); }
  // Keys 0 to 9 are the digits and key 10 is the call key, whose release tests the digits entered
  // since the last test.
  void call(const std::vector<int>& digits) {
    for (int d : digits) push(key(d));
    push(key(10));
  }
  int lit() const {
    int n = 0;
    for (int i = 1; i <= 5; ++i) n += shown(z("mc_light" + std::to_string(i))) ? 1 : 0;
    return n;
  }
};

TEST_F(RangersBox, FiveCodesEachEndedByTheCallKeyOpenTheBoxAndSolvedOnesOutliveAReset) {
  zoomIn();
  EXPECT_EQ(lit(), 0);
  for (int b = 0; b <= 10; ++b) {
    EXPECT_GE(bounds(key(b)).width, 80) << b;
    // The keys are lower than they are wide, hence the smaller limit for the height.
    EXPECT_GE(bounds(key(b)).height, 76) << b;
  }
  pressOn(key(8));
  EXPECT_EQ(rangers()->keyLabels()[8], "PUSH");
  EXPECT_EQ(sounds->take(), Sounds{"SE_PHONE_BUTTON"});
  releaseOn(key(8));
  EXPECT_EQ(rangers()->keyLabels()[8], "COMMON");
  push(key(10));  // 8 and the call key: too short
  EXPECT_EQ(sounds->take(), (Sounds{"SE_PHONE_BUTTON", "SE_INCORRECT"}));
  // The failed call must have emptied the entry; with the earlier 8 still in it this would read 8,
  // 8, 8, 1 and fail.
  call({8, 8, 1});
  EXPECT_EQ(lit(), 1);
  // Four keys were pushed, yet the key sound is listed once: repeats between two takes do not add
  // entries.
  EXPECT_EQ(sounds->take(), (Sounds{"SE_PHONE_BUTTON", "SE_COMMAND_SUCCESS"}));
  call({2, 4, 1, 1});  // a fifth press compares with nothing
  EXPECT_EQ(lit(), 1);
  call({2, 4, 1});
  EXPECT_EQ(lit(), 2);
  // Left unfinished on purpose. The reset has to drop this 6, or the next call would test 6, 6, 8,
  // 0.
  push(key(6));
  tapButton("button_gimicReset");
  EXPECT_EQ(rangers()->solvedCodes(), 2);
  EXPECT_EQ(lit(), 2) << "solved codes keep their lights";
  call({6, 8, 0});
  call({9, 6, 8});
  // Sliding off the call key tests the entry as its release does.
  for (int d : {8, 3, 9}) push(key(d));
  slideOff(key(10));
  EXPECT_EQ(rangers()->solvedCodes(), 5);
  expectOpensWith("SE_ZORU_BLACK", key(1));
}

TEST_F(RangersBox, APressWithItsReleaseInOneStepCountsThePressAndTheListShowsWithTheReset) {
  zoomIn();
  for (int d : {8, 8, 1}) {
    tapAt(key(d));
    // Digits count at the press, so 8, 8, 1 is entered in full even though the releases are lost.
    step();
  }
  tapAt(key(10));
  step();
  EXPECT_EQ(rangers()->keyLabels()[10], "PUSH");
  EXPECT_EQ(lit(), 0) << "the call key's release never came";
  tapButton("button_kakudaiClose");
  zoomIn2();
  EXPECT_TRUE(shown("button_gimicReset"));
  expectArt("RANGERS", {key(0), key(10), z("mc_light1"), z("mc_light5"), "mc_kakudai2", "mc_kakudai2HitArea"}, {});
  box->remove();
  testsupport::LogCapture log;
  buildWithout("RANGERS", "mc_kakudai1", "mc_light3");
  ASSERT_EQ(log.lines.size(), 1u) << log.all();
  EXPECT_NE(log.lines[0].find("mc_light3"), std::string::npos);
}

// ---- WING ------------------------------------------------------------------------------------------

class WingBox : public OrderBox {
 protected:
  void SetUp() override {
    OrderBox::SetUp();
    build("WING");
  }
  std::shared_ptr<HAKO_WING> wing() const { return std::dynamic_pointer_cast<HAKO_WING>(box); }
  std::string panel(int n) const { return z("mc_panel" + std::to_string(n)); }
};

TEST_F(WingBox, FlyersTappedInTheSkysOrderOpenTheBoxAndAWrongTapSpoilsTheAttempt) {
  zoomIn();
  push(panel(2));  // the penguin: hidden, silently wrong
  EXPECT_FALSE(shown(panel(2)));
  EXPECT_FALSE(wing()->matching());
  EXPECT_EQ(sounds->take(), Sounds{"SE_PUSH_DOWN"});
  // This order is right in itself, but the penguin came first and the attempt stays spoilt until
  // the reset.
  for (int n : {1, 3, 4, 10, 7, 9, 5, 8}) push(panel(n));
  EXPECT_EQ(openStarts, 0);
  tapButton("button_gimicReset");
  for (int n = 1; n <= 10; ++n) EXPECT_TRUE(shown(panel(n))) << n;
  EXPECT_TRUE(wing()->matching());
  // Picture 3 on any of its panels at places 2, 7 and 8.
  for (int n : {1, 8, 4, 10, 7, 9, 3}) push(panel(n));
  EXPECT_EQ(openStarts, 0);
  pressOn(panel(5));
  EXPECT_EQ(openStarts, 0) << "the release decides";
  // Panel 5 is the eighth right flyer. The release is sent to the middle of the zoom area, which
  // shows that it need not land on the panel.
  releaseAt(centre("mc_kakudai1HitArea"));
  // The two panels that are not part of the order are the ones still in view.
  EXPECT_TRUE(shown(panel(2)));
  EXPECT_TRUE(shown(panel(6)));
  expectOpensWith("SE_OPEN_WOOD_BOX", panel(2));
}

TEST_F(WingBox, AQuickTapCountsAsAReleaseOnlyAndTheSkyHidesTheReset) {
  zoomIn();
  tapAt(panel(1));
  // Here the release wins over a press in the same step, so the panel is neither hidden nor
  // counted.
  step();
  EXPECT_TRUE(shown(panel(1)));
  EXPECT_EQ(wing()->tapped(), 0);
  tapButton("button_kakudaiClose");
  zoomIn2();
  EXPECT_FALSE(shown("button_gimicReset"));
  // Ten panels need only eight pictures, because panels 3, 5 and 8 show the same one.
  expectArt("WING", {panel(1), panel(10), "mc_kakudai2", "mc_kakudai2HitArea"}, names("GIMIC_WING_PANEL_", 1, 8));
  expectNothingAliveAfterRemove({panel(1)}, "GIMIC_WING_PANEL_1");
}

// ---- STAFF -----------------------------------------------------------------------------------------

class StaffBox : public OrderBox {
 protected:
  void SetUp() override {
    OrderBox::SetUp();
    build("STAFF");
  }
  std::shared_ptr<HAKO_STAFF> staff() const { return std::dynamic_pointer_cast<HAKO_STAFF>(box); }
  std::string card(int n) const { return z("mc_button" + std::to_string(n)); }
  std::string pair(int n) const { return z("mc_currect" + std::to_string(n)); }
  int pairsShown() const {
    int c = 0;
    for (int n = 1; n <= 5; ++n) c += shown(pair(n)) ? 1 : 0;
    return c;
  }
};

TEST_F(StaffBox, PairsJoinedPersonThenJobInTheDaysOrderOpenTheBoxAndAWrongTapSpoilsTheAttempt) {
  zoomIn();
  EXPECT_EQ(pairsShown(), 0);
  for (int n = 1; n <= 10; ++n) EXPECT_TRUE(shown(card(n))) << n;
  expectApart({card(1), card(2), card(3), card(4), card(5), card(6), card(7), card(8), card(9), card(10), pair(1), pair(5)});
  // The pair's second card first: spoilt, and both stay hidden until the reset.
  push(card(5));
  // Cards 1 and 5 do belong together, but the person must come first.
  push(card(1));
  EXPECT_EQ(sounds->take(), Sounds{"SE_LIGHT_UP"});
  EXPECT_FALSE(staff()->matching());
  EXPECT_EQ(staff()->pairsSolved(), 0);
  push(card(3));  // a third tap hides its card and counts for nothing
  EXPECT_FALSE(shown(card(3)));
  EXPECT_EQ(sounds->take(), Sounds{"SE_LIGHT_UP"});
  tapButton("button_gimicReset");
  for (int n : {1, 3, 5}) EXPECT_TRUE(shown(card(n))) << n;
  // Right person, wrong job.
  push(card(1));
  // Card 1 belongs with card 5, so card 3 spoils the attempt without solving anything.
  push(card(3));
  EXPECT_EQ(staff()->pairsSolved(), 0);
  tapButton("button_gimicReset");
  sounds->take();
  // 1 then 5 solves pair 1 at the release after the second tap.
  push(card(1));
  pressOn(card(5));
  EXPECT_EQ(staff()->pairsSolved(), 0) << "the release decides";
  releaseOn(card(5));
  EXPECT_EQ(staff()->pairsSolved(), 1);
  // The two taps share one entry for the card sound; the second sound belongs to the solved pair.
  EXPECT_EQ(sounds->take(), (Sounds{"SE_LIGHT_UP", "SE_PUSH_DOWN"}));
  EXPECT_TRUE(shown(pair(1)));
  // A later pair out of its turn: spoilt; the reset keeps the solved pair and its cards hidden.
  push(card(7));
  // 7 and 3 are a true pair, but the third one; after pair 1 comes 10 with 2.
  push(card(3));
  EXPECT_EQ(staff()->pairsSolved(), 1);
  tapButton("button_gimicReset");
  EXPECT_TRUE(shown(pair(1)));
  EXPECT_FALSE(shown(card(1)));
  EXPECT_FALSE(shown(card(5)));
  EXPECT_TRUE(shown(card(7)));
  // The rest of the order is 10 and 2, 7 and 3, 8 and 4, then 6 and 9. With the 6 tapped, four
  // pairs show and the box must still be shut.
  push(card(10));
  push(card(2));
  push(card(7));
  push(card(3));
  push(card(8));
  push(card(4));
  push(card(6));
  EXPECT_EQ(openStarts, 0);
  EXPECT_EQ(pairsShown(), 4);
  push(card(9));
  EXPECT_EQ(pairsShown(), 5);
  expectOpensWith("SE_OPEN_WOOD_BOX", card(1));
}

TEST_F(StaffBox, AQuickTapCountsAsAReleaseOnlyAndStateOutlivesReopening) {
  zoomIn();
  tapAt(card(1));
  step();
  EXPECT_TRUE(shown(card(1))) << "the press never came";
  EXPECT_TRUE(sounds->take().empty());
  push(card(1));
  push(card(5));
  tapButton("button_kakudaiClose");
  // Closing the zoom and redrawing the box must not lose pair 1, unlike an attempt that is only
  // half entered.
  box->dispReset();
  sounds->take();
  step();
  zoomIn();
  EXPECT_EQ(staff()->pairsSolved(), 1);
  EXPECT_TRUE(shown(pair(1)));
  EXPECT_FALSE(shown(card(1)));
  expectArt("STAFF", {card(1), card(10), pair(1), pair(5)},
            names("GIMIC_STAFF_BUTTON_PANEL_", 1, 10));
  for (const std::string& name : names("GIMIC_STAFF_CURRECT_PANEL_", 1, 5)) EXPECT_TRUE(lib().has(name, rt::SymbolKind::Bitmap)) << name;
  expectNothingAliveAfterRemove({card(1), pair(1)}, "GIMIC_STAFF_BUTTON_PANEL_1");
}

TEST_F(StaffBox, AMissingCardOrPairPictureIsLoggedOnceAndLeavesTheBoxInert) {
  for (const char* part : {"mc_button7", "mc_currect5"}) {
    // Takes away the box of SetUp on the first round and the one of the round before on the
    // second.
    box->remove();
    testsupport::LogCapture log;
    buildWithout("STAFF", "mc_kakudai1", part);
    ASSERT_EQ(log.lines.size(), 1u) << log.all();
    EXPECT_NE(log.lines[0].find("[HAKO_STAFF] <ERROR>"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find(part), std::string::npos) << log.lines[0];
    zoomIn();
    // 1 and 5 would solve the first pair on a whole box; here they must neither sound nor hide a
    // card.
    push(card(1));
    push(card(5));
    EXPECT_TRUE(sounds->take().empty()) << part;
    EXPECT_TRUE(shown(card(1)));
    // The reset has to be harmless on an inert box too.
    tapButton("button_gimicReset");
    EXPECT_EQ(staff()->pairsSolved(), 0);
  }
}

// ---- NAME ------------------------------------------------------------------------------------------

class NameBox : public OrderBox {
 protected:
  void SetUp() override {
    OrderBox::SetUp();
    build("NAME");
  }
  std::shared_ptr<HAKO_NAME> name() const { return std::dynamic_pointer_cast<HAKO_NAME>(box); }
  std::string sw(int n) const { return z("mc_button" + std::to_string(n)); }
  void presses(const std::vector<int>& ns) {
    for (int n : ns) push(sw(n));
  }
};

TEST_F(NameBox, SixPressesInTheTagsOrderOpenTheBoxAtTheSixthRelease) {
  zoomIn();
  pressOn(sw(1));
  EXPECT_EQ(name()->switchLabels()[0], "PUSH");
  EXPECT_EQ(sounds->take(), Sounds{"SE_SWITCH_ON"});
  releaseOn(sw(1));
  EXPECT_EQ(name()->switchLabels()[0], "COMMON");
  EXPECT_EQ(sounds->take(), Sounds{"SE_SWITCH_OFF"});
  // With the 1 above these make five of the order 1, 3, 2, 4, 1, 4, so that the last press and
  // release can be checked apart.
  presses({3, 2, 4, 1});
  pressOn(sw(4));
  EXPECT_EQ(openStarts, 0) << "the release decides";
  releaseOn(sw(4));
  expectOpensWith("SE_OPEN_WOOD_BOX", sw(1));
}

TEST_F(NameBox, AWrongSixOrASeventhPressCountsForNothingUntilTheReset) {
  zoomIn();
  // Only the last press is wrong, 3 in place of 4, and nothing tells the player so.
  presses({1, 3, 2, 4, 1, 3});
  EXPECT_EQ(openStarts, 0);
  presses({4});  // the seventh press has no place in the table
  EXPECT_EQ(name()->presses(), 7);
  // The right six, but as presses 8 to 13. The count keeps growing and only a reset brings it back
  // to the start.
  presses({1, 3, 2, 4, 1, 4});
  EXPECT_EQ(name()->presses(), 13);
  EXPECT_EQ(openStarts, 0);
  tapButton("button_gimicReset");
  EXPECT_EQ(name()->presses(), 0);
  // Sliding off a switch keeps its press; sliding off the sixth skips the test, and a seventh
  // after the right six finds no test either.
  presses({1, 3});
  slideOff(sw(2));
  EXPECT_EQ(name()->switchLabels()[1], "COMMON");
  presses({4, 1});
  // The press is counted, but the test runs only at a release on the switch, so the right six stay
  // untested.
  slideOff(sw(4));
  EXPECT_EQ(name()->presses(), 6);
  EXPECT_EQ(openStarts, 0);
  presses({4});
  EXPECT_EQ(openStarts, 0);
  tapButton("button_gimicReset");
  presses({1, 3});
  slideOff(sw(2));
  // The slide off switch 2 did no harm: that press was the third, and only the sixth needs its
  // release on the switch.
  presses({4, 1, 4});
  EXPECT_EQ(openStarts, 1);
}

TEST_F(NameBox, APressWithItsReleaseInOneStepCountsThePressAndTheTagLiesOnTheBoxUntilTaken) {
  EXPECT_TRUE(shown("mc_item1"));
  tapButton("mc_item1");
  EXPECT_EQ(itemGets.back(), 1);
  EXPECT_FALSE(shown("mc_item1"));
  zoomIn();
  tapAt(sw(2));
  // As with the phone keys, the press wins: it is counted and the switch stays down until the
  // reset.
  step();
  EXPECT_EQ(name()->presses(), 1);
  EXPECT_EQ(name()->switchLabels()[1], "PUSH") << "the release never came";
  tapButton("button_gimicReset");
  EXPECT_EQ(name()->switchLabels()[1], "COMMON");
  // The reset restores the switches but must not put the tag back, or it could be taken twice.
  EXPECT_FALSE(shown("mc_item1")) << "picked up for good";
  expectArt("NAME", {sw(1), sw(4), "mc_item1"}, {});
  EXPECT_TRUE(lib().has("ITEM_NAME_1_ITEM"));
}

}  // namespace
