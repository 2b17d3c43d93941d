/*
 * Drives timeline clips through their playhead and checks what each frame leaves behind: scripts
 * run, children placed, transforms interpolated. Most fixtures load small JSON art, build a clip
 * from it, and then either jump with gotoAndStop and gotoAndPlay or advance by ticks with
 * frames(). Marker scripts report through FRAME_MARKER events, which the Timeline fixture records
 * with the current frame, so the order and moment of a script can be compared. The DemoArt fixture
 * runs on the project's assets directory instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/movie_clip.h"
#include "platform/library/class_registry.h"
#include "support/runtime_fixture.h"

using testing_support::RuntimeTest;

namespace {
// In Curtain, "dot" rests at x 0 on frames 1 to 4, tweens from 10 to 50 between frames 5 and 9,
// and is gone from frame 12. "blink" lasts two frames, 3 and 4, on the layer above. The tests
// below take their expected numbers from these keys.
const char* kArt = R"({"symbols": {
  "Dot": {"kind": "shape", "items": [{"circle": [0, 0, 5], "fill": "#ff0000"}]},
  "Curtain": {"kind": "clip", "frames": 18,
    "labels": {"CLOSE": 2, "HOLD": 11, "GONE": 18},
    "scripts": {"10": [["marker", "closed"]], "18": ["stop", ["marker", "gone"]]},
    "layers": [
      {"name": "a", "keys": [
        {"frame": 1, "place": [{"symbol": "Dot", "name": "dot", "x": 0}]},
        {"frame": 5, "tween": true, "place": [{"symbol": "Dot", "name": "dot", "x": 10}]},
        {"frame": 9, "place": [{"symbol": "Dot", "name": "dot", "x": 50}]},
        {"frame": 12, "place": []}
      ]},
      {"name": "b", "keys": [
        {"frame": 3, "duration": 2, "place": [{"symbol": "Dot", "name": "blink"}]}
      ]}
    ]},
  "Joiner": {"kind": "clip", "class": "TimelineTestJoiner", "children": [{"symbol": "Dot", "name": "d"}]},
  "Stand": {"kind": "clip", "frames": 4, "layers": [{"name": "a", "keys": [
    {"frame": 1, "tween": true, "place": [{"symbol": "Joiner", "name": "j", "x": 10}, {"symbol": "Dot", "name": "plain", "x": 10}]},
    {"frame": 4, "place": [{"symbol": "Joiner", "name": "j", "x": 40}, {"symbol": "Dot", "name": "plain", "x": 40}]}]}]},
  "Paw": {"kind": "clip", "frames": 6, "scripts": {"1": [["show", "p1"], ["hide", "p2"]], "4": [["hide", "p1"], ["show", "p2"]]},
    "children": [{"symbol": "Dot", "name": "p1"}, {"symbol": "Dot", "name": "p2"}]}
}})";
// Moves off and hides itself when it joins its parent, as a part parks itself under its placement.
class TimelineTestJoiner : public rt::MovieClip {
 public:
  explicit TimelineTestJoiner(std::string_view symbol = "Joiner") : rt::MovieClip(symbol) {
    // Connected in the constructor, before the clip has a parent, so the listener is in place when
    // the clip joins one.
    joined_ = addEventListener(rt::EventType::ADDED, [this](rt::Event&) {
      // Neither value occurs in the art: Stand places this clip at x between 10 and 40 and says
      // nothing about visibility. Finding them later shows that the timeline did not write over
      // them.
      x = 2000;
      visible = false;
    });
  }

 private:
  rt::ScopedConnection joined_;
};
RT_REGISTER_CLASS("TimelineTestJoiner", TimelineTestJoiner);
}  // namespace

class Timeline : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    load(kArt);
    mc = lib().createClip("Curtain");
    stage().addChild(mc);
    // Each entry joins the marker's text and the frame at that moment, so the script of frame 10
    // yields "closed@10".
    mc->addEventListener(rt::EventType::FRAME_MARKER, [this](rt::Event& e) { markers.push_back(e.text + "@" + std::to_string(mc->currentFrame())); });
  }
  rt::MovieClipPtr mc;
  std::vector<std::string> markers;
};

TEST_F(Timeline, LabelsFramesAndPlayheadQueries) {
  EXPECT_EQ(mc->totalFrames(), 18);
  EXPECT_EQ(mc->currentFrame(), 1);
  // Frame 1 lies before the first label, CLOSE at frame 2, so there is no label to report yet.
  EXPECT_EQ(mc->currentLabel(), "");
  mc->gotoAndStop("HOLD");
  EXPECT_EQ(mc->currentFrame(), 11);
  EXPECT_EQ(mc->currentLabel(), "HOLD");
  EXPECT_EQ(mc->currentFrameLabel(), "HOLD");
  // Frame 14 lies between HOLD at 11 and GONE at 18. currentLabel gives the last label reached,
  // while currentFrameLabel answers only on the exact frame of a label.
  mc->gotoAndStop(14);
  EXPECT_EQ(mc->currentLabel(), "HOLD");
  EXPECT_EQ(mc->currentFrameLabel(), "");
  EXPECT_FALSE(mc->isPlaying());
  {
  // The braces limit the log capture to the jump to an unknown label, which must leave the
  // playhead at 14.
  testing_support::CapturedLog quiet;
  mc->gotoAndStop("NO_SUCH");
  }
  EXPECT_EQ(mc->currentFrame(), 14);
}

TEST_F(Timeline, GotoAndPlayAcrossLabelsRunsScriptsOnTheWayAndStopsWhereTheArtSays) {
  mc->gotoAndPlay("CLOSE");
  EXPECT_TRUE(mc->isPlaying());
  frames(8);  // frames 3..10
  EXPECT_EQ(markers, std::vector<std::string>{"closed@10"});
  mc->gotoAndPlay("HOLD");
  // Seven ticks lead from 11 to 18, where the art's stop holds the clip for the other three.
  // Without that stop it would loop and end on frame 3.
  frames(10);
  EXPECT_EQ(mc->currentFrame(), 18);
  EXPECT_FALSE(mc->isPlaying());
  EXPECT_EQ(markers, (std::vector<std::string>{"closed@10", "gone@18"}));
}

TEST_F(Timeline, AGotoFromCodeRunsTheTargetFramesScriptAtOnce) {
  mc->gotoAndStop(10);
  EXPECT_EQ(markers, std::vector<std::string>{"closed@10"});
}

TEST_F(Timeline, PlayingClipsLoop) {
  load(R"({"symbols": {"Loop": {"kind": "clip", "frames": 3}}})");
  auto loop = lib().createClip("Loop");
  stage().addChild(loop);
  std::vector<int> seen;
  for (int i = 0; i < 5; ++i) {
    frames(1);
    seen.push_back(loop->currentFrame());
  }
  // The new clip plays from frame 1 without a call to play(), so the first tick already shows 2,
  // and the third wraps from 3 to 1.
  EXPECT_EQ(seen, (std::vector<int>{2, 3, 1, 2, 3}));
}

TEST_F(Timeline, ChildrenFollowTheirSpansAndTweens) {
  auto dot = mc->child<rt::DisplayObject>("dot");
  ASSERT_TRUE(dot);
  // Two of the four steps from x 10 to x 50 are done, so x is 10 + 40 * 2 / 4 = 30.
  mc->gotoAndStop(7);  // halfway through the 5 -> 9 tween
  EXPECT_EQ(mc->child<rt::DisplayObject>("dot"), dot) << "one instance across keyframes";
  EXPECT_DOUBLE_EQ(dot->x, 30);
  mc->gotoAndStop(3);
  EXPECT_TRUE(mc->getChildByName("blink"));
  mc->gotoAndStop(5);
  EXPECT_FALSE(mc->getChildByName("blink")) << "span of two frames is over";
  // The empty key at frame 12 ends the span of "dot". Going back to frame 1 then has to build
  // another object.
  mc->gotoAndStop(12);
  EXPECT_FALSE(mc->getChildByName("dot"));
  mc->gotoAndStop(1);
  EXPECT_TRUE(mc->getChildByName("dot"));
  // The test still holds the old object, so a new one cannot reuse its address and pass for the
  // same.
  EXPECT_NE(mc->getChildByName("dot"), dot) << "a new span makes a new instance";
}

TEST_F(Timeline, ATransformChangedByCodeIsLeftAloneAndCodeAddedChildrenStayOnTop) {
  auto dot = mc->child<rt::DisplayObject>("dot");
  // From here on the timeline has to leave this object's x alone; at frame 6 the tween would
  // otherwise give 20.
  dot->x = 99;
  mc->gotoAndStop(6);
  EXPECT_DOUBLE_EQ(dot->x, 99);
  auto mine = std::make_shared<rt::Sprite>();
  mc->addChild(mine);
  // The child added by code must stay last although the timeline inserts "blink" after it was
  // added. Layer order still holds among the timeline's own children, with dot below blink.
  mc->gotoAndStop(3);  // "blink" appears on a higher layer
  EXPECT_EQ(mc->getChildIndex(mine.get()), mc->numChildren() - 1);
  EXPECT_LT(mc->getChildIndex(mc->getChildByName("dot").get()), mc->getChildIndex(mc->getChildByName("blink").get()));
}

TEST_F(Timeline, AChildThatMovedOrHidItselfWhenItJoinedKeepsThatWhileAFreshOneMidTweenIsInterpolated) {
  auto stand = lib().createClip("Stand");
  stage().addChild(stand);
  auto joiner = stand->child<rt::DisplayObject>("j");
  ASSERT_TRUE(joiner);
  // The tween would place the joiner at 10, 20, 30 and 40 on these frames, so a single write by
  // the timeline would show.
  for (int frame : {1, 2, 3, 4}) {
    stand->gotoAndStop(frame);
    EXPECT_EQ(joiner->x, 2000) << frame;
    EXPECT_FALSE(joiner->visible) << frame;
  }
  // Frame 12 removes the dot first, so the jump to 7 builds one in the middle of a tween. It must
  // start at 30, not at the 10 of the key that opens the tween.
  mc->gotoAndStop(12);
  mc->gotoAndStop(7);  // a new dot, halfway through the 5 -> 9 tween
  EXPECT_DOUBLE_EQ(mc->child<rt::DisplayObject>("dot")->x, 30);
  // The sibling "plain" shares the joiner's keys but was never changed by code, so it still
  // follows the tween: 10 + 30 * 2 / 3 = 30.
  stand->gotoAndStop(3);
  EXPECT_DOUBLE_EQ(stand->child<rt::DisplayObject>("plain")->x, 30);
}

TEST_F(Timeline, FrameOneScriptsRunAtTheNextTickUnlessThePlayheadMovesFirst) {
  auto paw = lib().createClip("Paw");
  stage().addChild(paw);
  auto p2 = paw->child<rt::DisplayObject>("p2");
  EXPECT_TRUE(p2->visible) << "frame 1 scripts wait for the tick";
  // Stopping the clip keeps the playhead on frame 1 during the tick, and the waiting script must
  // run all the same.
  paw->stop();
  frames(1);
  EXPECT_FALSE(p2->visible);
  auto other = lib().createClip("Paw");
  // The script of frame 4 hides p1 at once. If the waiting script of frame 1 still ran at the
  // tick, it would show p1 again.
  other->gotoAndStop(4);
  frames(1);
  EXPECT_FALSE(other->child<rt::DisplayObject>("p1")->visible) << "the frame-1 script was dropped";
  auto made = rt::create<rt::MovieClip>("Paw");
  EXPECT_FALSE(made->child<rt::DisplayObject>("p2")->visible) << "create() runs them at once";
}

TEST_F(Timeline, ScriptsAddedByCodeRunAfterTheArtsAndStopAllReachesTheTree) {
  std::vector<std::string> log;
  mc->addEventListener(rt::EventType::FRAME_MARKER, [&](rt::Event&) { log.push_back("art"); });
  // The art's own script on frame 10 sends the marker that logs "art", so the log shows which of
  // the two ran first.
  mc->addFrameScript(10, [&] { log.push_back("code"); });
  mc->gotoAndStop(10);
  EXPECT_EQ(log, (std::vector<std::string>{"art", "code"}));
  auto holder = std::make_shared<rt::Sprite>();
  auto inner = lib().createClip("Paw");
  holder->addChild(inner);
  // The holder is a plain Sprite with no timeline, so the calls have an effect only if they reach
  // the clip inside it.
  rt::stopAll(holder);
  EXPECT_FALSE(inner->isPlaying());
  rt::playAll(holder);
  EXPECT_TRUE(inner->isPlaying());
}

TEST_F(Timeline, SetScriptsWriteTheirPropertyOnTheNamedChildOrTheClip) {
  // This art defines no Dot of its own: the symbol comes from kArt, loaded in SetUp, so a second
  // load adds to the first. "nobody" matches no child, and the entries after it must still run.
  load(R"({"symbols": {"Sets": {"kind": "clip", "frames": 3,
    "labels": {"END": 3},
    "scripts": {"2": [["set", "dot", "x", 12], ["set", "dot", "alpha", 0.25], ["set", "dot", "visible", false],
                      ["set", "this", "rotation", 90], ["set", "", "scaleY", 2], ["set", "nobody", "x", 1],
                      ["gotoAndStop", "END"]]},
    "children": [{"symbol": "Dot", "name": "dot"}]}}})");
  auto clip = lib().createClip("Sets");
  auto dot = clip->child<rt::DisplayObject>("dot");
  // The script on frame 2 runs inside this call and jumps on to END, so the clip ends stopped at
  // frame 3 although the call asked it to play.
  clip->gotoAndPlay(2);
  EXPECT_DOUBLE_EQ(dot->x, 12);
  EXPECT_DOUBLE_EQ(dot->alpha, 0.25);
  EXPECT_FALSE(dot->visible);
  EXPECT_DOUBLE_EQ(clip->rotation, 90);
  EXPECT_DOUBLE_EQ(clip->scaleY, 2);
  EXPECT_EQ(clip->currentFrame(), 3);
  EXPECT_FALSE(clip->isPlaying());
}

class DemoArt : public RuntimeTest {
 protected:
  // Takes the place of the base SetUp instead of extending it, as the runtime here is built on
  // another assets directory.
  void SetUp() override { makeRuntime(std::string(MIRTE_SOURCE_DIR) + "/assets"); }
};

TEST_F(DemoArt, TheLampsInlineGlowIsOneObjectWhoseAlphaRisesFrameByFrame) {
  auto lamp = lib().createClip("DemoLamp");
  stage().addChild(lamp);
  auto glow = lamp->child<rt::DisplayObject>("glow");
  ASSERT_TRUE(glow);
  EXPECT_DOUBLE_EQ(glow->alpha, 0.6);
  for (int frame = 2; frame <= 12; ++frame) {
    // Read before the tick, because glow is the same object throughout and its alpha changes in
    // place.
    const double before = glow->alpha;
    frames(1);
    ASSERT_EQ(lamp->currentFrame(), frame);
    EXPECT_EQ(lamp->child<rt::DisplayObject>("glow"), glow) << "frame " << frame;
    EXPECT_GT(glow->alpha, before) << "frame " << frame;
  }
  EXPECT_DOUBLE_EQ(glow->alpha, 1);
  frames(6);
  EXPECT_EQ(lamp->child<rt::DisplayObject>("glow"), glow);
  // Midway between the peak of 1 and the starting 0.6 is 0.8. The tolerance allows for rounding in
  // the interpolation.
  EXPECT_NEAR(glow->alpha, 0.8, 1e-9) << "halfway back down at frame 18";
}

TEST_F(Timeline, InlineChildrenKeepTheirObjectWhileTheirDefinitionStaysTheSame) {
  // Between frames 1 and 3 only x changes, which does not make another definition, so both objects
  // are kept and tweened. Frame 5 changes the fill of the lid and the words of the tag, and each
  // change calls for a new object.
  load(R"({"symbols": {"Inline": {"kind": "clip", "frames": 7, "layers": [{"name": "a", "keys": [
    {"frame": 1, "tween": true, "place": [{"name": "lid", "shape": [{"rect": [0, 0, 4, 4], "fill": "#000000"}]},
                                          {"name": "tag", "text": {"text": "a", "x": 0}}]},
    {"frame": 3, "place": [{"name": "lid", "shape": [{"rect": [0, 0, 4, 4], "fill": "#000000"}], "x": 8},
                           {"name": "tag", "text": {"text": "a", "x": 20}}]},
    {"frame": 5, "place": [{"name": "lid", "shape": [{"rect": [0, 0, 4, 4], "fill": "#ffffff"}]},
                           {"name": "tag", "text": {"text": "b", "x": 20}}]}]}]}}})");
  auto clip = lib().createClip("Inline");
  auto lid = clip->child<rt::DisplayObject>("lid");
  auto tag = clip->child<rt::DisplayObject>("tag");
  clip->gotoAndStop(2);
  EXPECT_EQ(clip->child<rt::DisplayObject>("lid"), lid);
  // Frame 2 is halfway to frame 3: the lid goes from 0 to 8 and the tag from 0 to 20, giving 4 and
  // 10.
  EXPECT_DOUBLE_EQ(lid->x, 4);
  EXPECT_DOUBLE_EQ(tag->x, 10) << "an inline text field's x places it and tweens";
  clip->gotoAndStop(3);
  EXPECT_EQ(clip->child<rt::DisplayObject>("tag"), tag);
  clip->gotoAndStop(5);
  EXPECT_NE(clip->child<rt::DisplayObject>("lid"), lid) << "another drawing is another object";
  EXPECT_NE(clip->child<rt::DisplayObject>("tag"), tag);
}
