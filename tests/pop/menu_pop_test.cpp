// The in-game menu of the shipped art, stepped by an owner every frame as the play scene steps it;
// its buttons and sliders are touched at their stage points.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pop/pop_fixture.h"
#include "save/BaseSharedObject.h"
#include "save/Pro.h"
#include "save/Tables.h"
#include "save/SaveDataManager.h"
#include "screens/pop/LineAtPop.h"
#include "screens/pop/MenuPop.h"
#include "screens/pop/SharePop.h"
#include "services/AdManager.h"
#include "sound/SoundMaster.h"
#include "platform/text/text_field.h"
#include "support/golden.h"

namespace {

// The menu slides its panels in over a dimmed background, accepts touches just while it stands
// still, and slides out again on close. The tests drive it by stage points and watch animStat for
// the moment it comes to rest, which openAndSettle wraps up. What a touch did is read from the
// shared services behind the menu: the saved speed, the sound volumes, the played music and the
// scene controller. The share and LINE dialogs open as children and hold back the menu's sliders
// while they show.
class MenuPopTest : public poptest::PopTest {
 protected:
  void SetUp() override {
    PopTest::SetUp();
    menu = place(std::make_shared<MenuPop>());
    frames(3);
    // Drops what placing the menu may have played, so the tests hear their own taps.
    sounds->take();
  }
  void TearDown() override {
    if (menu) menu->remove();
    menu.reset();
    PopTest::TearDown();
  }
  // Walks a path such as mc_setting/mc_bgmSlider one name at a time. Every name must exist and
  // every one but the last must be a container, since the result is dereferenced without a check.
  rt::DisplayObject& part(const std::string& path) {
    rt::DisplayObjectContainer* at = menu.get();
    rt::DisplayObjectPtr obj;
    for (size_t from = 0;;) {
      const size_t slash = path.find('/', from);
      // On the last name slash is npos, and the huge length makes substr take all that is left.
      obj = at->getChildByName(path.substr(from, slash - from));
      if (slash == std::string::npos) break;
      at = dynamic_cast<rt::DisplayObjectContainer*>(obj.get());
      from = slash + 1;
    }
    return *obj;
  }
  // The cast is to a reference, so a part that is not a movie clip throws instead of giving null.
  rt::MovieClip& speed(const char* name) { return dynamic_cast<rt::MovieClip&>(part(std::string("mc_setting/") + name)); }
  // Opens the menu and runs the owner's frames until the panels stand still.
  void openAndSettle() {
    menu->popOpen();
    // Stops as soon as the menu is at rest; the cap of 40 keeps a menu that never settles from
    // hanging the test.
    for (int i = 0; i < 40 && menu->animStat() != MenuPop::ANIM_NONE; ++i) frames(1);
    frames(3);  // past the buttons' guard
  }
  void tapOnPart(const std::string& path) {
    tapAt(centreOf(*menu, path));
    frames(3);
  }
  // A press and a drag on a slider's track to the fraction of its width, and the release.
  void dragSlider(const std::string& slider, double fraction) {
    auto& track = *dynamic_cast<rt::DisplayObjectContainer&>(part("mc_setting/" + slider)).getChildByName("mc_dummyWidth");
    // The bounds are used directly as the points for press and move, so the drag follows the track
    // wherever the art puts it.
    const rt::Rect r = track.getBounds(nullptr);
    const double y = r.y + r.height / 2;
    // Two pixels inside the left edge, so the press surely falls on the track.
    press(r.x + 2, y);
    frames(2);
    move(r.x + r.width * fraction, y);
    frames(3);
    release(r.x + r.width * fraction, y);
    frames(3);
  }
  // Read straight from the shared object's data, so it shows what was written to the save and not
  // just what the manager holds in memory.
  int storedSpeed() { return main->so->data["writeSpeedStat"].toInt(); }
  bool soundPlayed(const std::string& id) {
    auto ids = sounds->take();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  }

  std::shared_ptr<MenuPop> menu;
};

TEST_F(MenuPopTest, ThePanelsSlideInAndOutIn14FramesOverTheDimmingBackground) {
  EXPECT_TRUE(lib().missing().empty()) << *lib().missing().begin();
  EXPECT_EQ(menu->stat(), 0);
  EXPECT_FALSE(menu->visible);
  // Taken while the menu is closed, when the panels stand at their places of rest; the slide is
  // measured against these.
  const double settingX = part("mc_setting").x, selectX = part("button_stageSelect").x;
  ad().showRectan();
  menu->popOpen();
  EXPECT_FALSE(ad().isShownRectan());
  EXPECT_EQ(menu->stat(), 1);
  EXPECT_EQ(menu->animStat(), MenuPop::ANIM_FADE_IN);
  EXPECT_EQ(part("mc_setting").x, settingX + MenuPop::MOVE_LENGTH);
  EXPECT_EQ(part("mc_haikei").alpha, 0);
  // Delays of 0 to 4 frames and ten halvings of 517 pixels.
  int selectIn = 0, settingIn = 0;
  // Notes the first frame in which each panel is exactly home and stops with the settings panel,
  // which arrives last of the two.
  for (int frame = 1; frame <= 30 && !settingIn; ++frame) {
    frames(1);
    if (!selectIn && part("button_stageSelect").x == selectX) selectIn = frame;
    if (part("mc_setting").x == settingX) settingIn = frame;
  }
  EXPECT_EQ(selectIn, 10);
  // The settings panel waits 4 frames before its ten moving ones, 14 in all, while the stage
  // select button has no wait and needs 10.
  EXPECT_EQ(settingIn, 14);
  // Compared with a tolerance, since an alpha reached through fractional steps need not be exactly
  // 0.7.
  EXPECT_NEAR(part("mc_haikei").alpha, 0.7, 1e-9);
  EXPECT_EQ(menu->animStat(), MenuPop::ANIM_NONE);
  frames(3);
  EXPECT_NEAR(part("mc_haikei").alpha, 0.7, 1e-9) << "settled";

  tapAt(centreOf(*menu, "button_close"));
  // The close is taken by the owner's step some frames after the tap, so the count of the
  // slide-out starts once the state has changed.
  for (int i = 0; i < 3 && menu->animStat() != MenuPop::ANIM_FADE_OUT; ++i) frames(1);
  ASSERT_EQ(menu->animStat(), MenuPop::ANIM_FADE_OUT) << "the frame that took the close";
  EXPECT_FALSE(part("button_close").visible) << "the close button goes as the slide-out starts";
  int out = 0;
  // The menu counts as open until its slide-out has ended, so stat falling to 0 marks the last
  // frame.
  while (menu->stat() > 0 && out < 40) {
    frames(1);
    ++out;
  }
  EXPECT_EQ(out, 14);
  EXPECT_EQ(part("mc_setting").x, settingX + MenuPop::MOVE_LENGTH);
  EXPECT_NEAR(part("mc_haikei").alpha, 0, 1e-9);
  EXPECT_FALSE(menu->visible);
  EXPECT_EQ(menu->x, BasePop::PARKED_X);

  menu->popOpen();
  EXPECT_TRUE(part("button_close").visible) << "back at the next opening";
}

TEST_F(MenuPopTest, TapsAndSliderTouchesDuringTheSlidesAreDropped) {
  const double vol = main->soundMaster->bgmVol();
  menu->popOpen();
  // One frame into the slide-in, well before the panels settle.
  frames(1);
  tapAt(centreOf(*menu, "button_close"));
  EXPECT_TRUE(soundPlayed("SE_BUTTON")) << "the button still clicks";
  dragSlider("mc_bgmSlider", 0.2);
  for (int i = 0; i < 30 && menu->animStat() != MenuPop::ANIM_NONE; ++i) frames(1);
  frames(3);
  EXPECT_EQ(menu->stat(), 1) << "the close during the slide-in was dropped";
  EXPECT_EQ(menu->animStat(), MenuPop::ANIM_NONE);
  EXPECT_EQ(main->soundMaster->bgmVol(), vol);

  // Emptied so that the silence checked below concerns this drag alone.
  sounds->take();
  dragSlider("mc_bgmSlider", 0.2);
  // The tolerance allows for the step from a pointer position to a volume.
  EXPECT_NEAR(main->soundMaster->bgmVol(), 0.2, 0.02) << "and acts once the menu stands";
  EXPECT_FALSE(soundPlayed("SE_BUTTON")) << "the music slider's release is silent";
}

TEST_F(MenuPopTest, EveryOpeningStoresAndReportsTheSpeedAndOnlyItsButtonIsOnAndInert) {
  struct Case {
    int stored;
    const char* on;
  } cases[] = {{1, "button_slowSpeed"}, {2, "button_normalSpeed"}, {3, "button_fastestSpeed"}};
  const char* all[] = {"button_slowSpeed", "button_normalSpeed", "button_fastestSpeed"};
  for (const Case& c : cases) {
    main->saveDataManager->changeWriteSpeedStat(c.stored);
    // Zeroed behind the manager's back, so a 1, 2 or 3 found afterwards must have been written by
    // the opening itself.
    main->so->data["writeSpeedStat"] = 0;  // the opening writes it again
    menu->notifyParentChangeWriteSpeed = 0;
    // The menu is opened again in each pass without being closed in between, and must report the
    // speed every time.
    menu->popOpen();
    EXPECT_EQ(menu->notifyParentChangeWriteSpeed, c.stored) << "told even without a change";
    EXPECT_EQ(storedSpeed(), c.stored);
    for (const char* name : all) {
      const bool on = std::string(name) == c.on;
      EXPECT_EQ(speed(name).currentFrameLabel(), on ? "ON" : "OFF") << c.stored << " " << name;
      // The button that is on takes no touches, so a tap on the current speed does nothing.
      EXPECT_EQ(speed(name).mouseEnabled, !on) << c.stored << " " << name;
      EXPECT_EQ(speed(name).getChildByName("mc_on")->visible, on);
      EXPECT_EQ(speed(name).getChildByName("mc_off")->visible, !on);
    }
    // Cleared so that the value seen after the tap below comes from that tap.
    menu->notifyParentChangeWriteSpeed = 0;
  }
  // The slow button from the fastest setting.
  for (int i = 0; i < 30 && menu->animStat() != MenuPop::ANIM_NONE; ++i) frames(1);
  frames(3);
  // The last pass left the fastest speed set, so this tap is a real change and must switch both
  // buttons.
  tapOnPart("mc_setting/button_slowSpeed");
  EXPECT_EQ(menu->notifyParentChangeWriteSpeed, SaveDataManager::WRITE_SPEED_SLOW);
  EXPECT_EQ(main->saveDataManager->writeSpeedStat(), 1);
  EXPECT_EQ(storedSpeed(), 1);
  EXPECT_EQ(speed("button_slowSpeed").currentFrameLabel(), "ON");
  EXPECT_EQ(speed("button_fastestSpeed").currentFrameLabel(), "OFF");
  EXPECT_TRUE(speed("button_fastestSpeed").mouseEnabled);
}

TEST_F(MenuPopTest, StageSelectKeepsTheMainMusicAndFadesAnyOtherAndClicksAfterTheChange) {
  struct Case {
    const char* music;
    const char* after;
  } cases[] = {{"BGM_MAIN", "BGM_MAIN"}, {"BGM_AFTER", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.music);
    // The music is set before the menu opens, so the tap alone decides whether it goes on.
    main->pro->playBGM(c.music);
    openAndSettle();
    sounds->take();
    tapOnPart("button_stageSelect");
    EXPECT_TRUE(sc().changing());
    EXPECT_EQ(main->pro->playedBGM(), c.after);
    // The sounds are kept in a variable because take empties the store, and the click has to be
    // counted and not just found.
    const auto ids = sounds->take();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "SE_BUTTON"), 1) << "once, from the menu";
    // The scene change must be over before a new menu is placed for the next case.
    ASSERT_TRUE(MainTest::settle("SelectScene"));
    menu->remove();
    menu = place(std::make_shared<MenuPop>());
    frames(3);
  }
}

TEST_F(MenuPopTest, SliderTouchesWaitWhileAChildDialogShows) {
  openAndSettle();
  const double vol = main->soundMaster->seVol();
  for (const char* button : {"button_LineAt", "button_share"}) {
    SCOPED_TRACE(button);
    tapOnPart(button);
    // Both dialogs are handled through their common base, so one body of checks serves the two.
    auto child = std::string(button) == "button_share" ? std::static_pointer_cast<BasePop>(menu->shareDialog())
                                                        : std::static_pointer_cast<BasePop>(menu->lineAtDialog());
    ASSERT_TRUE(child);
    EXPECT_EQ(child->parent(), menu.get());
    // The child's opening has to end first, or its close button might not take the tap below.
    settle(*child);
    frames(3);
    dragSlider("mc_seSlider", 0.3);
    EXPECT_EQ(main->soundMaster->seVol(), vol);
    tapAt(centreOf(*child, "mc_dialog/button_close"));
    settle(*child);
    EXPECT_EQ(child->stat(), 0);
  }
  // The same drag that was ignored twice now changes the volume, which shows that the children and
  // not the drag were the cause.
  dragSlider("mc_seSlider", 0.3);
  EXPECT_NEAR(main->soundMaster->seVol(), 0.3, 0.02);
  EXPECT_TRUE(soundPlayed("SE_BUTTON")) << "the effect slider's release";
}

TEST_F(MenuPopTest, TheShareDialogSharesTheSelectedStageAndIsMadeOnce) {
  main->saveDataManager->setStageSelectNo(3);
  openAndSettle();
  // The dialog does not exist until its button is first tapped.
  EXPECT_FALSE(menu->shareDialog());
  tapOnPart("button_share");
  auto share = menu->shareDialog();
  ASSERT_TRUE(share);
  EXPECT_EQ(share->name, "pop_share");
  // Searching backwards from position 0 can match just at the start, so this asks whether the text
  // begins with the stage line: the number in two digits, an ideographic space, the title and a
  // line break.
  EXPECT_EQ(share->shareText().rfind("stage 03\u3000" + main->dataTable->getStageTitle(3) + "\n", 0), 0u);
  settle(*share);
  frames(3);
  tapAt(centreOf(*share, "mc_dialog/button_close"));
  settle(*share);
  // A later stage selection does not change the contents, loaded once.
  main->saveDataManager->setStageSelectNo(9);
  tapOnPart("button_share");
  // The second tap brings back the same object, and its text still names stage 3 although stage 9
  // is selected now.
  EXPECT_EQ(menu->shareDialog(), share);
  EXPECT_EQ(share->shareText().rfind("stage 03", 0), 0u);
}

TEST_F(MenuPopTest, TheRecommendedButtonOpensTheOwnAppWall) {
  openAndSettle();
  // The button opens no child dialog; its effect is read from the ad service.
  tapOnPart("button_osusume");
  EXPECT_TRUE(ad()._is_disp_jishaWall());
}

TEST_F(MenuPopTest, TheOpenMenuLooksAsItsGolden) {
  // The speed is fixed before the opening because the lit button is part of the picture.
  main->saveDataManager->changeWriteSpeedStat(2);
  openAndSettle();
  const std::string png = testing_support::tempPath("menu_pop.png");
  ASSERT_TRUE(rt->screenshot(png));
  EXPECT_TRUE(testing_support::matchesGolden(png, "menu_pop.png"));
}

}  // namespace
