// Stage 26's piano box: the four keys pressed and released at stage points, the notes strip, the
// lights, the miss marks and the clear sequence before the base's opening.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hako/HAKO_VOICE.h"
#include "hako/order_fixture.h"
#include "support/log_capture.h"

namespace {

using Keys = std::vector<int>;
using Sounds = std::vector<std::string>;

// Key numbers in playing order; the last two notes are the same key, so key 4 must be pressed
// twice. The strip moves 20 for each right note, so the whole melody takes it 8 x 20 = 160 down.
const Keys kMelody = {1, 2, 3, 2, 3, 1, 4, 4};
// Indexed by key number. Keys count from 1, so slot 0 is only a filler.
const char* const kTones[] = {"", "SE_PIANO_FA", "SE_PIANO_SO", "SE_PIANO_RA", "SE_PIANO_SI"};

class VoiceBox : public hakotest::OrderBoxTest {
 protected:
  void SetUp() override {
    OrderBoxTest::SetUp();
    build("VOICE");
    // The strip's rest position is read before any press, so the tests measure its movement and do
    // not depend on where the art places it.
    notesY0 = find("mc_kakudai1/mc_notes")->y;
    zoomIn();
  }
  static std::string key(int k) { return "mc_kakudai1/mc_key" + std::to_string(k); }
  static std::string light(int k) { return "mc_kakudai1/mc_currectAnserLight" + std::to_string(k); }
  std::shared_ptr<HAKO_VOICE> voice() const { return as<HAKO_VOICE>(); }
  // Seen: shown and not faded out.
  bool lit(const std::string& path) const {
    // A path that finds nothing counts as not lit, so the test fails on its check and not on a
    // null pointer.
    auto o = find(path);
    return o && o->visible && o->alpha > 0;
  }
  double notesY() const { return find("mc_kakudai1/mc_notes")->y; }
  void play(const Keys& keys) {
    for (int k : keys) push(key(k));
  }
  // The zoom view's miss marks, topmost last.
  std::vector<std::shared_ptr<VoiceMissMC>> marks() const {
    // Walks the children in display order, which puts the newest raised mark last. Hidden marks
    // waiting for reuse are returned too, so callers test visibility themselves.
    std::vector<std::shared_ptr<VoiceMissMC>> out;
    auto zoom = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(find("mc_kakudai1"));
    for (int i = 0; i < zoom->numChildren(); ++i)
      if (auto m = std::dynamic_pointer_cast<VoiceMissMC>(zoom->getChildAt(i))) out.push_back(m);
    return out;
  }
  // Steps until the strip has stopped; the steps taken.
  int stepsWhile(int state) {
    // Counts the steps spent in one clear state. A box in any other state gives 0, so the calls
    // must follow the order of the sequence. The cap of 200 turns a state that never ends into a
    // wrong count instead of an endless loop.
    int n = 0;
    while (voice()->clearState() == state && n < 200) {
      step();
      ++n;
    }
    return n;
  }
  double notesY0 = 0;
};

TEST_F(VoiceBox, TheMelodyPlaysItsTonesThenJingleCaptionEchoAndTheBaseOpening) {
  expectAllControlsTouchable({key(1), key(2), key(3), key(4)});
  for (int k = 1; k <= 4; ++k) EXPECT_FALSE(shown(light(k)));
  for (size_t i = 0; i < kMelody.size(); ++i) {
    SCOPED_TRACE(i + 1);
    const int k = kMelody[i];
    // The key is held while its frame, tone and light are checked, because the release brings it
    // back to COMMON.
    pressOn(key(k));
    step();
    EXPECT_EQ(frameLabel(key(k)), "PUSH");
    EXPECT_EQ(sounds->take(), Sounds{kTones[k]});
    EXPECT_TRUE(shown(light(k)));
    // The last key is left down: its note starts the clear sequence, whose 14 steps are counted on
    // their own below.
    if (i + 1 < kMelody.size()) {
      releaseOn(key(k));
      step(14);
      EXPECT_EQ(frameLabel(key(k)), "COMMON");
      EXPECT_DOUBLE_EQ(notesY(), notesY0 + 20.0 * (i + 1)) << "one step of 20 in 14 frames";
    }
  }
  // The eighth note: the opening has started, the closed picture stays closed.
  EXPECT_EQ(openStarts, 1);
  // The opening is reported in the step of the eighth press, long before the closed picture
  // changes.
  EXPECT_EQ(voice()->clearState(), HAKO_VOICE::ANIM_CLEAR_ANIM_START_DELAY);
  EXPECT_FALSE(shown("button_gimicReset"));
  EXPECT_EQ(closedFrame(), 1);
  EXPECT_EQ(stepsWhile(HAKO_VOICE::ANIM_CLEAR_ANIM_START_DELAY), 14) << "the strip's last 20 pixels";
  EXPECT_DOUBLE_EQ(notesY(), notesY0 + 160);
  EXPECT_EQ(sounds->take(), Sounds{"SE_VOICE_CLEAR"});
  EXPECT_TRUE(shown("mc_kakudai1/mc_perfectAnimFadeIn"));
  EXPECT_EQ(stepsWhile(HAKO_VOICE::ANIM_CLEAR_FADE_IN), 24) << "the caption";
  EXPECT_TRUE(shown("mc_kakudai1/mc_perfectAnimFadeOut"));
  EXPECT_EQ(closedFrame(), 1);
  EXPECT_EQ(stepsWhile(HAKO_VOICE::ANIM_CLEAR_FADE_OUT), 21) << "the echo";
  // The closed picture turns to frame 2 only when all three states have run: 14 + 24 + 21 = 59
  // steps after the last note.
  EXPECT_EQ(closedFrame(), 2);
  EXPECT_FALSE(shown("mc_kakudai1/mc_perfectAnimFadeOut"));
  EXPECT_TRUE(shown("mc_kakudai1/mc_perfectAnimFadeIn")) << "the caption stays until the view closes";
  EXPECT_TRUE(shown("mc_kakudai1"));
  EXPECT_EQ(openEnds, 0);
  EXPECT_EQ(stepsToOpenEnd(), 2 * main->fps);
  EXPECT_FALSE(shown("mc_kakudai1"));
  // The jingle was already taken from the list above, so this also shows that the caption and the
  // echo add no sound.
  EXPECT_EQ(sounds->take(), Sounds{"SE_OPEN_WOOD_BOX"});
  EXPECT_TRUE(shown("mc_open"));
}

TEST_F(VoiceBox, TheCaptionShrinksFromTwiceItsSizeAndTheEchoGrowsToIt) {
  auto caption = find("mc_kakudai1/mc_perfectAnimFadeIn");
  // Measured before the sequence touches the caption, so w is its full size, the yardstick for
  // both pictures.
  const double w = caption->width();
  play(Keys(kMelody.begin(), kMelody.end() - 1));
  // Lets the seventh note's 14-step slide end before the last press.
  step(14);
  pressOn(key(4));
  step();
  step(14);
  EXPECT_EQ(voice()->clearState(), HAKO_VOICE::ANIM_CLEAR_FADE_IN);
  // The caption state begins at double width and alpha 0; its 24 steps bring it to w and alpha 1.
  EXPECT_NEAR(caption->width(), 2 * w, 0.5);
  EXPECT_NEAR(caption->alpha, 0, 0.001);
  step(24);
  EXPECT_NEAR(caption->width(), w, 0.5);
  EXPECT_NEAR(caption->alpha, 1, 0.001);
  auto echo = find("mc_kakudai1/mc_perfectAnimFadeOut");
  // Twelve steps into the echo's 21 it has already reached double width and is nearly transparent.
  step(12);
  EXPECT_NEAR(echo->width(), 2 * w, 0.5);
  EXPECT_LT(echo->alpha, 0.1);
}

TEST_F(VoiceBox, AWrongFifthNoteBuzzesMarksTheKeyAndStartsTheMelodyOver) {
  play({1, 2, 3, 2});
  step(14);
  sounds->take();
  pressOn(key(4));
  step();
  EXPECT_EQ(sounds->take(), Sounds{"SE_INCORRECT"}) << "no tone";
  // Four right notes had moved the strip 80 down. The wrong one puts it back within the same step,
  // with no slide.
  EXPECT_DOUBLE_EQ(notesY(), notesY0);
  auto m = marks();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_TRUE(m[0]->visible);
  // The mark starts at the light of the key that was pressed, not of the key that was due.
  EXPECT_DOUBLE_EQ(m[0]->x, find(light(4))->x);
  const double y0 = find(light(4))->y;
  auto zoom = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(find("mc_kakudai1"));
  EXPECT_EQ(zoom->getChildAt(zoom->numChildren() - 1), m[0]) << "on top of the view";
  step(36);
  EXPECT_DOUBLE_EQ(m[0]->y, y0 - 100) << "risen 100 in 36 steps";
  // 36 + 7 = 43 steps: the last one in which the mark is still visible.
  step(7);
  EXPECT_TRUE(m[0]->visible);
  step(1);
  EXPECT_FALSE(m[0]->visible) << "hidden after its 44-step fade";
  releaseOn(key(4));
  step();
  // The next press is compared with the first note again.
  push(key(2));
  EXPECT_EQ(sounds->take(), Sounds{"SE_INCORRECT"});
  // Needs all eight notes again, which shows that neither wrong press left any progress behind.
  play(kMelody);
  EXPECT_EQ(openStarts, 1);
}

TEST_F(VoiceBox, MarksStillRisingAreNotReusedAndThePoolRefillsIdleOnes) {
  // One wrong press a step (press and release in one step: only the press counts).
  for (int i = 0; i < 3; ++i) {
    // Key 2 is wrong as a first note, and a wrong press starts the melody over, so each tap here
    // asks for a mark.
    tapAt(key(2));
    step();
  }
  auto m = marks();
  ASSERT_EQ(m.size(), 3u);
  EXPECT_NE(m[0], m[1]);
  EXPECT_EQ(voice()->missMarksMade(), 3);
  for (auto& mark : m) EXPECT_TRUE(mark->visible);
  // Fifty more: a mark lives 44 steps, so the pool never holds more than the marks alive at once.
  for (int i = 0; i < 50; ++i) {
    tapAt(key(3));
    step();
  }
  // With one mark a step and a life of 44 steps, the 45th press finds the first mark idle again.
  // So the 53 presses need only 44 marks.
  EXPECT_EQ(voice()->missMarksMade(), 44);
  step(44);
  for (auto& mark : marks()) EXPECT_FALSE(mark->visible);
  // Key 1 is the right first note and raises no mark; key 3 is then wrong as the second, so one
  // mark is asked for while all 44 are idle.
  tapAt(key(1));
  step();
  tapAt(key(3));
  step();
  EXPECT_EQ(voice()->missMarksMade(), 44) << "an idle mark is taken before a new one is made";
}

TEST_F(VoiceBox, SlidingOffAndAPressAndReleaseInOneStep) {
  pressOn(key(1));
  step();
  EXPECT_EQ(sounds->take(), Sounds{"SE_PIANO_FA"});
  const rt::Rect b = bounds(key(1));
  // The pointer goes 40 above the key's top edge while still pressed.
  move(b.x + b.width / 2, b.y - 40);
  step();
  EXPECT_EQ(frameLabel(key(1)), "COMMON") << "cancelled by sliding off";
  EXPECT_TRUE(sounds->take().empty());
  release(b.x + b.width / 2, b.y - 40);
  step();
  tapAt(key(2));
  step();
  EXPECT_EQ(frameLabel(key(2)), "PUSH") << "the release of the same step is dropped";
  // The tone of the second note: the press of key 1 counted although it was cancelled by sliding
  // off.
  EXPECT_EQ(sounds->take(), Sounds{"SE_PIANO_SO"});
  push(key(3));
  // Key 2 was left down by its dropped release; playing another key brings it up.
  EXPECT_EQ(frameLabel(key(2)), "COMMON");
  EXPECT_EQ(frameLabel(key(3)), "COMMON");
}

TEST_F(VoiceBox, ResetMidMelodyStopsStripLightsAndMarks) {
  play({1, 2, 3});
  push(key(1));  // wrong fourth
  // The wrong fourth note raised a mark and cleared the progress. These two notes start the strip
  // and lights again, so the reset has something of each kind to stop.
  play({1, 2});
  tapButton("button_gimicReset");
  EXPECT_DOUBLE_EQ(notesY(), notesY0);
  for (int k = 1; k <= 4; ++k) {
    EXPECT_FALSE(lit(light(k))) << k;
    EXPECT_EQ(frameLabel(key(k)), "COMMON");
  }
  for (auto& mark : marks()) EXPECT_FALSE(mark->visible && mark->alpha > 0);
  // Longer than the 14 steps of a slide, so a tween that survived the reset would have shown
  // itself.
  step(20);
  EXPECT_DOUBLE_EQ(notesY(), notesY0) << "the stopped tween moves nothing";
  sounds->take();
  play(Keys(kMelody.begin(), kMelody.end() - 1));
  step(14);
  play({4});
  EXPECT_EQ(openStarts, 1);
  // In the clear states the reset button is hidden and the box is not reset.
  tapButton("button_gimicReset");
  // The start delay lasts 14 steps and the caption 24, which leaves room for the steps the taps
  // take themselves. A reset would have ended the sequence.
  step(14);
  EXPECT_EQ(voice()->clearState(), HAKO_VOICE::ANIM_CLEAR_FADE_IN);
}

TEST_F(VoiceBox, PressesAfterTheEighthNoteAreIgnored) {
  play(kMelody);
  sounds->take();
  // A hundred steps outlast the 59 of the clear sequence, so the closed picture has changed, but
  // they end before the opening's own sound.
  for (int i = 0; i < 100; ++i) {
    tapAt(key(1));
    step();
  }
  EXPECT_EQ(sounds->take(), Sounds{"SE_VOICE_CLEAR"});
  EXPECT_TRUE(marks().empty());
  EXPECT_EQ(closedFrame(), 2);
}

TEST_F(VoiceBox, NothingOfTheBoxStaysAliveAfterRemove) {
  // Key 4 is wrong as the second note and supplies the mark that is watched below.
  play({1, 4, 1, 2});
  std::weak_ptr<rt::DisplayObject> weakBox = box, weakMark = marks().at(0), weakLight = find(light(1));
  box->remove();
  // The fixture's own pointer must go first, or it alone would keep the box alive.
  box.reset();
  frames(1);
  EXPECT_TRUE(weakBox.expired());
  EXPECT_TRUE(weakMark.expired());
  EXPECT_TRUE(weakLight.expired());
}

TEST_F(VoiceBox, TheLibraryHoldsEveryNameOfTheBox) {
  expectOrderArt({key(1), key(2), key(3), key(4), light(1), light(4), "mc_kakudai1/mc_notes", "mc_kakudai1/mc_perfectAnimFadeIn",
                  "mc_kakudai1/mc_perfectAnimFadeOut"});
  EXPECT_EQ(lib().clipDef("HakoVoiceMiss")->className, "src.stage.hako.VoiceMissMC");
  for (const char* se : {"SE_PIANO_FA", "SE_PIANO_SO", "SE_PIANO_RA", "SE_PIANO_SI", "SE_INCORRECT", "SE_VOICE_CLEAR"})
    EXPECT_NE(main->soundMaster->sm->se(se), nullptr) << se;
}

// Each parameter is the path of the one part left out of the box.
class VoiceWithoutAPart : public hakotest::OrderBoxTest, public testing::WithParamInterface<const char*> {};

TEST_P(VoiceWithoutAPart, IsNamedOnceAndTheBoxStaysInert) {
  testsupport::LogCapture log;
  buildWithout("VOICE", GetParam());
  ASSERT_EQ(log.lines.size(), 1u) << log.all();
  // The log is searched for the bare name: "mc_kakudai1/mc_notes" gives "mc_notes".
  const std::string part = std::string(GetParam()).substr(std::string(GetParam()).rfind('/') + 1);
  EXPECT_NE(log.lines[0].find("[HAKO_VOICE] <ERROR>"), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[0].find(part), std::string::npos) << log.lines[0];
  zoomIn();
  for (int k : kMelody) push("mc_kakudai1/mc_key" + std::to_string(k));
  // Long enough for a whole clear sequence of 59 steps to show itself, had the melody been taken.
  step(80);
  EXPECT_TRUE(sounds->take().empty());
  EXPECT_EQ(openStarts, 0);
  tapButton("button_gimicReset");
}

INSTANTIATE_TEST_SUITE_P(Parts, VoiceWithoutAPart,
                         testing::Values("mc_kakudai1/mc_currectAnserLight3", "mc_kakudai1/mc_notes", "mc_kakudai1/mc_perfectAnimFadeIn",
                                         "mc_kakudai1/mc_perfectAnimFadeOut"),
                         [](const testing::TestParamInfo<const char*>& p) {
                           std::string s = p.param;
                           // The 4 skips the slash and "mc_", so "mc_kakudai1/mc_notes" becomes
                           // "notes". GoogleTest takes only letters, digits and underscores in
                           // these names, so the slash has to go.
                           return s.substr(s.rfind('/') + 4);
                         });

}  // namespace
