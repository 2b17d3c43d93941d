// The volume sliders driven as their owner drives them: touches handed to onDown/onUp/onOut/onMove,
// then a play_loop. The step rules, the knob at both ends, the release effect, the latch, the
// missing or flat parts and the teardown.
#include <cmath>
#include <vector>

#include "slider_fixture.h"

namespace soundfront {
namespace {

// The track starts at kX and spans 400, so a touch at track position t asks for the volume t / 400
// and one hundredth is 4 wide.
constexpr double kX = 100, kY = 300;  // where the sliders stand; the art's track is 400 wide

// Each touch helper hands over one event and then runs play_loop(), because onDown() and the
// others merely latch the touch and play_loop() acts on it. Both kinds are driven through
// BaseSoundSlider, and results are read in three places: the front's volume, the stored key and
// the knob.
class SliderSteps : public SliderTest {
 protected:
  struct Kind {
    const char* name;
    bool effects;
  };
  static constexpr Kind kKinds[] = {{"music", false}, {"effects", true}};

  std::shared_ptr<BaseSoundSlider> make(const Kind& k) {
    if (k.effects) return slider<SoundSeSlider>(kX, kY);
    return slider<SoundBgmSlider>(kX, kY);
  }
  double stored(const Kind& k) { return k.effects ? sound().seVol() : sound().bgmVol(); }
  // Reads the stored entry itself and not the front, so a volume that never reached the store is
  // noticed.
  double storedKey(const Kind& k) { return store.data[k.effects ? "seVol" : "bgmVol"].toNumber(); }

  // One touch handed over and acted on; x in the track's coordinates.
  void down(BaseSoundSlider& s, double trackX, double dy = 0) {
    s.onDown(touch(kX + trackX, kY + dy));
    s.play_loop();
  }
  void moveTo(BaseSoundSlider& s, double trackX) {
    s.onMove(touch(kX + trackX, kY));
    s.play_loop();
  }
  void up(BaseSoundSlider& s) {
    // Stage (0, 0) lies off the slider. If a release took its position for a volume, the left
    // clamp would turn it into 0, and the tests expecting the last dragged volume would fail.
    s.onUp(touch(0, 0));
    s.play_loop();
  }
  void out(BaseSoundSlider& s) {
    s.onOut(touch(0, 0));
    s.play_loop();
  }
};

TEST_F(SliderSteps, APressSetsTheVolumeInHundredthsCutTowardZeroAndTheKnobShowsTheStoredValue) {
  // The knob follows the stored volume rather than the pointer: a press at 117 gives 117 / 400 =
  // 0.2925, cut to 0.29, stored as 0.28, and the knob goes to 0.28 * 400 = 112. Positions beyond
  // the track stay within the 44 the touch box reaches past it, or the press would not count.
  struct Case {
    double trackX;
    double stored;
    double knobX;
  } cases[] = {
      {117, 0.28, 112},  // 0.29 from the pointer, which the front stores as 0.28
      {0, 0, 0},
      {3.99, 0, 0},      // 0.9975 hundredths cut to none
      {4, 0.01, 4},
      {200, 0.5, 200},
      {399, 0.99, 396},
      {400, 1, 400},     // the track's right end
      {430, 1, 400},     // right of the track: clamped to 1, the knob at the right end
      {-30, 0, 0},       // left of the track
      {-3.99, 0, 0},
  };
  for (const auto& k : kKinds) {
    auto s = make(k);
    ASSERT_TRUE(s);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(k.name) + " at " + std::to_string(c.trackX));
      down(*s, c.trackX);
      EXPECT_TRUE(s->dragging());
      EXPECT_DOUBLE_EQ(stored(k), c.stored);
      EXPECT_DOUBLE_EQ(storedKey(k), c.stored);
      EXPECT_DOUBLE_EQ(s->volume(), c.stored) << "the knob's volume is the stored one";
      EXPECT_DOUBLE_EQ(s->handler()->x, c.knobX);
      up(*s);
    }
  }
}

TEST_F(SliderSteps, ADragFollowsThePointerUntilItsReleaseAndHoldsTheKnobOnTheTrack) {
  for (const auto& k : kKinds) {
    SCOPED_TRACE(k.name);
    auto s = make(k);
    down(*s, 100);
    EXPECT_DOUBLE_EQ(stored(k), 0.25);
    struct Step {
      // The box limits only where a drag may begin: 520 and -50 lie outside it, yet the running
      // drag follows them and clamps. 57.3 / 400 = 0.14325 is cut to 0.14, which places the knob
      // at 56.
      double trackX, stored, knobX;
    } steps[] = {{300, 0.75, 300}, {520, 1, 400}, {-50, 0, 0}, {57.3, 0.14, 56}};
    for (const auto& st : steps) {
      moveTo(*s, st.trackX);
      EXPECT_DOUBLE_EQ(stored(k), st.stored);
      EXPECT_DOUBLE_EQ(s->handler()->x, st.knobX);
    }
    up(*s);
    EXPECT_FALSE(s->dragging());
    moveTo(*s, 300);
    EXPECT_DOUBLE_EQ(stored(k), 0.14) << "a move after the release changes nothing";
  }
}

TEST_F(SliderSteps, APressOutsideTheSliderStartsNoDragAndWritesNothing) {
  auto s = make(kKinds[0]);
  // The art's touch box reaches 44 beyond the track on every side.
  const std::pair<double, double> outside[] = {{200, 45}, {200, -45}, {-45, 0}, {445, 0}};
  for (auto [tx, dy] : outside) {
    SCOPED_TRACE(std::to_string(tx) + ", " + std::to_string(dy));
    down(*s, tx, dy);
    EXPECT_FALSE(s->dragging());
    // A move after a refused press must not start the drag either, although 200 lies on the track
    // and would set 0.5.
    moveTo(*s, 200);
    EXPECT_DOUBLE_EQ(sound().bgmVol(), 1);
    EXPECT_FALSE(sound().sm->saveDelayed());
    EXPECT_DOUBLE_EQ(s->handler()->x, 400);
  }
  down(*s, 200, 43);
  EXPECT_TRUE(s->dragging()) << "inside the box, below the track";
  EXPECT_DOUBLE_EQ(sound().bgmVol(), 0.5);
}

TEST_F(SliderSteps, AReleaseEndsTheDragWithTheTouchEffectAndARollOutSilently) {
  struct Case {
    const char* name;
    bool effects;
    bool press;
    bool release;  // else a roll-out
    bool sounds;
  } cases[] = {
      {"music, release", false, true, true, false},
      {"effects, release", true, true, true, true},
      {"effects, roll-out", true, true, false, false},
      {"effects, release without a drag", true, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The front is shared by the cases, so a button effect still playing from an earlier one would
    // be taken for this one's.
    sound().stopSEAll();
    auto s = make({c.name, c.effects});
    if (c.effects) s->setTouchSe("SE_BUTTON");
    if (c.press) down(*s, 200);
    c.release ? up(*s) : out(*s);
    EXPECT_FALSE(s->dragging());
    EXPECT_EQ(button().isPlay(), c.sounds);
    if (c.sounds) {
      EXPECT_DOUBLE_EQ(button().soundChannel()->volume(), 0.5) << "at the new effect volume";
    }
    s->remove();
  }
}

TEST_F(SliderSteps, OnlyTheLastLatchedTouchCounts) {
  auto s = make(kKinds[0]);
  // The latch holds one touch. The release overwrites the press before play_loop() runs, so no
  // drag begins and no volume is written.
  s->onDown(touch(kX + 200, kY));
  s->onUp(touch(0, 0));
  EXPECT_EQ(s->latched(), BaseSoundSlider::TOUCH_UP);
  s->play_loop();
  EXPECT_EQ(s->latched(), 0) << "play_loop clears the latch";
  EXPECT_FALSE(s->dragging());
  EXPECT_DOUBLE_EQ(sound().bgmVol(), 1);

  s->onDown(touch(kX + 200, kY));
  s->onMove(touch(kX + 300, kY));
  s->play_loop();
  EXPECT_FALSE(s->dragging()) << "the press was replaced before it was acted on";
  EXPECT_FALSE(sound().sm->saveDelayed());

  s->onDown(touch(kX + 200, kY));
  s->play_loop();
  s->play_loop();
  EXPECT_DOUBLE_EQ(sound().bgmVol(), 0.5);
}

TEST_F(SliderSteps, RefreshPlacesEachKnobForItsStoredVolumeAndWritesNothing) {
  // Must be set before the first slider() call, which builds the front that reads them. The knobs
  // then stand at 0.3 * 400 = 120 and 0.75 * 400 = 300.
  store.data["bgmVol"] = "0.3";  // as text, as after a restart
  store.data["seVol"] = "0.75";
  auto music = slider<SoundBgmSlider>(kX, kY);
  auto effects = slider<SoundSeSlider>(kX, kY + 160);
  music->refreshVol();
  effects->refreshVol();
  EXPECT_DOUBLE_EQ(music->handler()->x, 120);
  EXPECT_DOUBLE_EQ(effects->handler()->x, 300);
  EXPECT_DOUBLE_EQ(music->volume(), 0.3);
  EXPECT_FALSE(sound().sm->saveDelayed());
  // 48 frames are two seconds, twice the delay of a flush, so a save set off by the refresh would
  // have come.
  frames(48);
  EXPECT_EQ(store.flushes, 0);
  EXPECT_EQ(store.data["bgmVol"].toText(), "0.3");
}

// A track of no width gave x / 0: NaN or infinity reached the front, which stored it and played
// its group silent. Such a track has no scale, so a touch changes nothing.
TEST_F(SliderSteps, ATrackOfNoWidthChangesNoVolume) {
  // FlatSlider's track is a clip without a shape, hence no width; its touch area reaches 44 beyond
  // the usual track, so presses are accepted as on the art's slider.
  load(R"({"symbols": {"FlatSlider": {"kind": "clip", "frames": 1, "class": "SoundBgmSlider", "children": [
      {"name": "touchArea", "visible": false, "shape": [{"rect": [-44, -44, 488, 88], "fill": "#2b2e36"}]},
      {"name": "mc_dummyWidth", "clip": {"kind": "clip", "frames": 1}},
      {"name": "mc_handler", "symbol": "SoundSliderKnob", "x": 400}]}}})");
  struct Case {
    const char* name;
    const char* symbol;
    bool squash;
  } cases[] = {{"an empty track", "FlatSlider", false}, {"a track scaled to nothing", "SoundBgmSlider", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CapturedLog log;
    auto s = slider<SoundBgmSlider>(kX, kY, c.symbol);
    if (c.squash) s->track()->scaleX = 0;
    ASSERT_EQ(s->track()->width(), 0);
    // A plain division would give NaN for 0 / 0, infinity for 117 / 0 and minus infinity for -20 /
    // 0, so each position covers another bad result. The six touches together log one warning.
    for (double tx : {0.0, 117.0, -20.0}) {
      down(*s, tx);
      moveTo(*s, tx + 50);
    }
    EXPECT_TRUE(s->dragging()) << "the press still counts as a drag";
    EXPECT_DOUBLE_EQ(sound().bgmVol(), 1);
    EXPECT_FALSE(std::isnan(store.data["bgmVol"].toNumber()));
    EXPECT_FALSE(sound().sm->saveDelayed());
    EXPECT_DOUBLE_EQ(s->handler()->x, 400);
    EXPECT_DOUBLE_EQ(s->volume(), 1);
    ASSERT_EQ(log.lines.size(), 1u) << "one line per slider";
    EXPECT_TRUE(log.contains("[SoundBgmSlider] <WARNING> changeVol()"));
    s->refreshVol();
    EXPECT_TRUE(std::isfinite(s->handler()->x));
    up(*s);
    s->remove();
  }
}

TEST_F(SliderSteps, AMissingPartLeavesItsReferenceEmptyAndNoTouchChangesTheVolume) {
  load(R"({"symbols": {
      "NoKnob": {"kind": "clip", "frames": 1, "class": "SoundSeSlider", "children": [
        {"name": "mc_dummyWidth", "symbol": "SoundSliderTrack"}]},
      "NoTrack": {"kind": "clip", "frames": 1, "class": "SoundSeSlider", "children": [
        {"name": "mc_handler", "symbol": "SoundSliderKnob", "x": 400}]}}})");
  // Either part missing is enough to leave the volume alone: without a track there is no scale,
  // and without a knob the touch is ignored just the same, though the track has a width.
  for (const char* symbol : {"NoKnob", "NoTrack"}) {
    SCOPED_TRACE(symbol);
    CapturedLog log;
    auto s = slider<SoundSeSlider>(kX, kY, symbol);
    EXPECT_EQ(!s->handler(), std::string(symbol) == "NoKnob");
    EXPECT_EQ(!s->track(), std::string(symbol) == "NoTrack");
    down(*s, 400);  // on the knob, inside either clip
    EXPECT_TRUE(s->dragging());
    moveTo(*s, 100);
    EXPECT_DOUBLE_EQ(sound().seVol(), 1);
    EXPECT_FALSE(sound().sm->saveDelayed());
    EXPECT_TRUE(log.contains("[SoundSeSlider] <WARNING> changeVol()"));
    s->refreshVol();  // places what there is, without a fault
    s->remove();
  }
}

// The owner's area below the slider gets every touch on it.
TEST_F(SliderSteps, TheKnobAndTheTrackPassTheirTouchesToTheOwnerOnceFound) {
  auto owner = testing_support::box("menu", 0, 0, 640, 1120);
  stage().addChild(owner);
  // Built directly, not with slider(), because that helper calls checkAlreadyInstalled() at once
  // and the hit targets before that call are checked too.
  auto s = std::dynamic_pointer_cast<SoundBgmSlider>(lib().createClip("SoundBgmSlider"));
  s->x = kX;
  s->y = kY;
  owner->addChild(s);
  auto knob = s->getChildByName("mc_handler");
  auto track = s->getChildByName("mc_dummyWidth");
  EXPECT_EQ(stage().hitTarget(kX + 400, kY), knob) << "the art's knob is a clip that takes touches";
  EXPECT_EQ(stage().hitTarget(kX + 200, kY), track);
  s->checkAlreadyInstalled();
  EXPECT_EQ(s->handler(), knob);
  EXPECT_EQ(s->track(), track);
  EXPECT_EQ(stage().hitTarget(kX + 400, kY), owner);
  EXPECT_EQ(stage().hitTarget(kX + 200, kY), owner);
}

TEST_F(SliderSteps, RemoveHandsTheSliderOverAndDropsItsParts) {
  auto s = slider<SoundSeSlider>(kX, kY);
  auto knob = s->getChildByName("mc_handler");
  keep(registry().addEventListener(knob, [](rt::Event&) {}));
  s->remove();
  EXPECT_EQ(s->parent(), nullptr);
  EXPECT_FALSE(s->handler());
  EXPECT_FALSE(s->track());
  EXPECT_FALSE(registry().hitCheck(knob)) << "registrations below the slider go";
  {
    CapturedLog log;
    down(*s, 200);
  }
  EXPECT_DOUBLE_EQ(sound().seVol(), 1) << "a removed slider reaches no front";

  std::vector<rt::DisplayObject*> disposed;
  auto t = slider<SoundBgmSlider>(kX, kY);
  // The hook is set after the slider is built and records what remove() hands over: the slider
  // once, not its parts one by one.
  context.disposeHook = [&](const rt::DisplayObjectPtr& o) {
    disposed.push_back(o.get());
    return true;
  };
  t->remove();
  EXPECT_EQ(disposed, std::vector<rt::DisplayObject*>{t.get()});
}

TEST_F(SliderSteps, ASliderBuiltByCodeTakesTheContextAtConstruction) {
  // Both have to exist before create(), as a slider built by code takes them from the context at
  // construction. slider() makes them after createClip() but before checkAlreadyInstalled().
  sound();
  registry();
  auto s = rt::create<SoundSeSlider>();
  s->checkAlreadyInstalled();
  s->x = kX;
  s->y = kY;
  stage().addChild(s);
  down(*s, 117);
  EXPECT_DOUBLE_EQ(sound().seVol(), 0.28);
  EXPECT_DOUBLE_EQ(s->handler()->x, 112);
}

}  // namespace
}  // namespace soundfront
