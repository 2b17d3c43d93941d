// The two sliders of the art inside an owner that drives them as the in-game menu does: its whole
// area registered with the click registry, the last touch latched, and each frame both sliders
// stepped before the frame's touch is handed to both. Real presses, moves and releases.
#include <optional>

#include "slider_fixture.h"
#include "support/golden.h"

namespace soundfront {
namespace {

constexpr double kLeft = 120;    // both sliders' x; the tracks are 400 wide
constexpr double kBgmY = 420;
constexpr double kSeY = 620;

class SliderMenu : public SliderTest {
 protected:
  void SetUp() override {
    SliderTest::SetUp();
    menu = testing_support::box("menu", 0, 0, 640, 1120);
    stage().addChild(menu);
    bgm = slider<SoundBgmSlider>(kLeft, kBgmY, SoundBgmSlider::SYMBOL, menu.get());
    se = slider<SoundSeSlider>(kLeft, kSeY, SoundSeSlider::SYMBOL, menu.get());
    se->setTouchSe("SE_BUTTON");
    keep(registry().addEventListenerDownUp(
        menu, [this](rt::Event& e) { latch(BaseSoundSlider::TOUCH_DOWN, e); },
        [this](rt::Event& e) { latch(BaseSoundSlider::TOUCH_UP, e); }));
    keep(registry().addEventListenerMove(menu, [this](rt::Event& e) { latch(BaseSoundSlider::TOUCH_MOVE, e); }));
    keep(registry().addEventListenerOut(menu, [this](rt::Event& e) { latch(BaseSoundSlider::TOUCH_OUT, e); }));
    frame = menu->addEventListener(rt::EventType::ENTER_FRAME, [this](rt::Event&) { step(); });
    bgm->refreshVol();
    se->refreshVol();
  }
  void TearDown() override {
    frame.disconnect();
    bgm->remove();
    se->remove();
    SliderTest::TearDown();
  }

  void latch(int code, const rt::Event& e) {
    touchCode = code;
    touchEvent = e;
  }
  void step() {
    const int code = touchCode;
    touchCode = 0;
    bgm->play_loop();
    se->play_loop();
    if (!code) return;
    for (BaseSoundSlider* s : {static_cast<BaseSoundSlider*>(bgm.get()), static_cast<BaseSoundSlider*>(se.get())}) {
      if (code == BaseSoundSlider::TOUCH_DOWN) s->onDown(*touchEvent);
      if (code == BaseSoundSlider::TOUCH_UP) s->onUp(*touchEvent);
      if (code == BaseSoundSlider::TOUCH_OUT) s->onOut(*touchEvent);
      if (code == BaseSoundSlider::TOUCH_MOVE) s->onMove(*touchEvent);
    }
  }

  std::shared_ptr<rt::Sprite> menu;
  std::shared_ptr<SoundBgmSlider> bgm;
  std::shared_ptr<SoundSeSlider> se;
  rt::ScopedConnection frame;
  int touchCode = 0;
  std::optional<rt::Event> touchEvent;
};

TEST_F(SliderMenu, ATouchActsInTheFrameAfterTheOwnerHandedItOn) {
  press(kLeft + 100, kBgmY);
  EXPECT_DOUBLE_EQ(sound().bgmVol(), 1) << "handed on in the press's frame";
  EXPECT_EQ(bgm->latched(), BaseSoundSlider::TOUCH_DOWN);
  frames(1);
  EXPECT_DOUBLE_EQ(sound().bgmVol(), 0.25);
  EXPECT_DOUBLE_EQ(bgm->handler()->x, 100);
  release(kLeft + 100, kBgmY);
  frames(1);
  EXPECT_FALSE(bgm->dragging());
}

TEST_F(SliderMenu, TheDragBelongsToTheSliderPressed) {
  press(kLeft + 117, kBgmY);
  frames(1);
  EXPECT_DOUBLE_EQ(sound().bgmVol(), 0.28);
  EXPECT_DOUBLE_EQ(bgm->handler()->x, 112);
  move(kLeft + 300, kSeY);  // over the effects slider
  frames(2);
  EXPECT_DOUBLE_EQ(sound().bgmVol(), 0.75);
  EXPECT_DOUBLE_EQ(bgm->handler()->x, 300);
  EXPECT_DOUBLE_EQ(sound().seVol(), 1);
  EXPECT_DOUBLE_EQ(se->handler()->x, 400);
  EXPECT_FALSE(se->dragging());
  release(kLeft + 300, kSeY);
  frames(2);
  EXPECT_FALSE(bgm->dragging());
  EXPECT_FALSE(button().isPlay()) << "the music slider is silent";
}

TEST_F(SliderMenu, TheKnobStaysOnTheTrackWhenTheDragRunsPastEitherEnd) {
  press(kLeft + 200, kSeY);
  move(kLeft + 500, kSeY);
  frames(2);
  EXPECT_DOUBLE_EQ(sound().seVol(), 1);
  EXPECT_DOUBLE_EQ(se->handler()->x, 400) << "the track's right end";
  move(kLeft - 100, kSeY + 60);
  frames(2);
  EXPECT_DOUBLE_EQ(sound().seVol(), 0);
  EXPECT_DOUBLE_EQ(se->handler()->x, 0) << "the track's left end";
  release(kLeft - 100, kSeY + 60);
  frames(2);
  EXPECT_FALSE(se->dragging());
}

TEST_F(SliderMenu, TheEffectsSliderEndsItsDragWithTheButtonEffectAtTheNewVolume) {
  press(kLeft + 200, kSeY);
  release(kLeft + 200, kSeY);
  frames(2);
  EXPECT_DOUBLE_EQ(sound().seVol(), 0.5);
  EXPECT_TRUE(button().isPlay());
  EXPECT_DOUBLE_EQ(button().soundChannel()->volume(), 0.5);
}

TEST_F(SliderMenu, APressOutsideBothSlidersStartsNoDrag) {
  press(320, 900);
  frames(1);
  move(kLeft + 200, kBgmY);
  frames(3);
  release(kLeft + 200, kBgmY);
  frames(2);
  EXPECT_DOUBLE_EQ(sound().bgmVol(), 1);
  EXPECT_DOUBLE_EQ(sound().seVol(), 1);
  EXPECT_FALSE(sound().sm->saveDelayed());
  EXPECT_FALSE(button().isPlay());
}

// A pointer held away from its press point counts as moving in every frame, so the volume is
// written each frame of the drag and the one flush comes a second of frames after the release.
TEST_F(SliderMenu, TheStoreIsFlushedOnceASecondAfterTheDragEnds) {
  press(kLeft + 100, kBgmY);
  for (double x : {150, 200, 250}) move(kLeft + x, kBgmY);
  frames(48);
  EXPECT_EQ(store.flushes, 0) << "held away from the press point";
  EXPECT_EQ(store.data["bgmVol"].toNumber(), 0.62) << "in the data at once";
  release(kLeft + 250, kBgmY);
  frames(23);
  EXPECT_EQ(store.flushes, 0);
  frames(2);
  EXPECT_EQ(store.flushes, 1);
  frames(48);
  EXPECT_EQ(store.flushes, 1);
}

// The art: linked classes, a track whose width is the full scale, and a touch box that gives the
// knob at least 80 x 80 at either end.
TEST_F(SliderMenu, TheArtGivesEachSliderItsPartsAndRoomToTouchTheKnob) {
  EXPECT_TRUE(lib().missing().empty());
  for (BaseSoundSlider* s : {static_cast<BaseSoundSlider*>(bgm.get()), static_cast<BaseSoundSlider*>(se.get())}) {
    SCOPED_TRACE(s->symbolName());
    ASSERT_TRUE(s->handler());
    ASSERT_TRUE(s->track());
    EXPECT_EQ(s->track()->x, 0);
    EXPECT_EQ(s->track()->getBounds(s).x, 0) << "the track's left edge is the slider's origin";
    EXPECT_EQ(s->track()->width(), 400);
    const rt::Rect box = s->getBounds(nullptr);
    for (double knobX : {0.0, 400.0}) {
      const double cx = s->x + knobX;
      EXPECT_LE(box.x, cx - 40);
      EXPECT_GE(box.right(), cx + 40);
      EXPECT_LE(box.y, s->y - 40);
      EXPECT_GE(box.bottom(), s->y + 40);
    }
  }
}

TEST_F(SliderMenu, TheSlidersLookAsDrawn) {
  menu->graphics.clear();
  menu->graphics.beginFill(0xf2ebde);
  menu->graphics.drawRect(60, 340, 520, 360);
  menu->graphics.endFill();
  store.data["seVol"] = 0.28;
  sound().setSeVol(0.28);
  se->refreshVol();
  frames(1);
  const std::string png = ::testing::TempDir() + "volume_sliders.png";
  ASSERT_TRUE(rt->screenshot(png));
  EXPECT_TRUE(testing_support::matchesGolden(png, "volume_sliders.png"));
}

}  // namespace
}  // namespace soundfront
