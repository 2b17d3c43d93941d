/*
 * Checks how the design stage is fitted to a screen, then what a running Main does when the app
 * pauses, resumes, reboots and exits. The fixture starts Main and waits for a settled TitleScene;
 * posted input events take effect in the frame that follows. A pause stamps the time into
 * lastAppData and a resume compares it with the clock, so the tests choose the length of an
 * absence by overwriting the stamp between the two. What was flushed is read from the database
 * file itself, apart from the values Main holds in memory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

#include "frame/MainShori.h"
#include "frame_fixture.h"
#include "platform/app/services.h"
#include "platform/db/sqlite.h"
#include "save/BaseSharedObject.h"
#include "services/MyAnalytics.h"
#include "services/MyOptIn.h"
#include "sound/SoundMaster.h"

using frametest::MainTest;

namespace {
// One stored value of the save table, read on a connection of the test's own.
std::optional<std::string> storedValue(const std::filesystem::path& db, const std::string& key) {
  // A second, read-only connection sees what has reached the file, so a value that was set but not
  // flushed comes back as nullopt, just like a key that does not exist or a file that cannot be
  // opened.
  rt::db::Database conn;
  if (!conn.open(db, rt::db::OpenMode::ReadOnly)) return std::nullopt;
  auto st = conn.prepare("SELECT value FROM etc_data_mirte WHERE key = ?");
  st.bindAll({key});
  if (st.step() != rt::db::Step::Row) return std::nullopt;
  return st.columnText(0);
}

struct FitCase {
  const char* label;
  double w, h;
  bool windows;
  int displayWidth, displayHeight;
  // The height before the upper limit is applied: 1386 for r9x19_5, where displayHeight stops at
  // 1270.
  double originalHeight;
  double scale;
};
}  // namespace

class ScreenFitTable : public ::testing::TestWithParam<FitCase> {};

TEST_P(ScreenFitTable, FitsTheDesignStage) {
  const FitCase& c = GetParam();
  // 640 by 1120 is the design size and 1270 the greatest height the stage may take.
  ScreenFit f = MainShori::fitScreen(c.w, c.h, c.windows, 640, 1120, 1270);
  EXPECT_EQ(f.displayWidth, c.displayWidth);
  EXPECT_EQ(f.displayHeight, c.displayHeight);
  EXPECT_EQ(f.originalDisplayHeight, c.originalHeight);
  EXPECT_DOUBLE_EQ(f.screenScale, c.scale);
}

// Screens taller than the design keep width 640 and grow in height: 1920 * 640 / 1080 gives 1137
// with the fraction cut off. Wider ones keep height 1120 and grow in width: 1536 * 1120 / 2048
// gives 840. The scale is the screen width over the display width, so landscape gives 2000 / 2240,
// which equals 1000 / 1120. The windows flag and an empty screen both fall back to the plain
// design size at scale 1, which also keeps a zero height out of the division.
INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenFitTable,
    ::testing::Values(FitCase{"r3x4", 1536, 2048, false, 840, 1120, 1120, 1536.0 / 840},
                      FitCase{"r10x16", 1600, 2560, false, 700, 1120, 1120, 1600.0 / 700},
                      FitCase{"r9x16", 1080, 1920, false, 640, 1137, 1137, 1080.0 / 640},
                      FitCase{"r9x19_5", 1080, 2340, false, 640, 1270, 1386, 1080.0 / 640},
                      FitCase{"design", 1280, 2240, false, 640, 1120, 1120, 2},
                      FitCase{"ratio2", 1000, 2000, false, 640, 1270, 1280, 1000.0 / 640},
                      FitCase{"landscape", 2000, 1000, false, 2240, 1120, 1120, 1000.0 / 1120},
                      FitCase{"desktop", 1920, 1080, true, 640, 1120, 1120, 1},
                      FitCase{"emptyScreen", 0, 0, false, 640, 1120, 1120, 1}),
    [](const ::testing::TestParamInfo<FitCase>& p) { return std::string(p.param.label); });

class Lifecycle : public MainTest {
 protected:
  void SetUp() override {
    MainTest::SetUp();
    start();
    // The first scene change must be over before a test begins, or its curtain would still cover
    // the title and a resume interstitial would be refused for the wrong reason.
    ASSERT_TRUE(settle("TitleScene"));
  }
  void toSelect() {
    sc().toScene("SelectScene");
    ASSERT_TRUE(settle("SelectScene"));
  }
  void systemPause() {
    // Posting only queues the event; the frame after it delivers it to Main.
    rt->post({rt::InputEvent::Deactivate});
    frames(1);
  }
  void systemResume() {
    rt->post({rt::InputEvent::Activate});
    frames(1);
  }
  // The pause stamp as if the app had left `seconds` ago.
  void awayFor(int64_t seconds) { main->so->data["lastAppData"] = SaveValue(double(rt::wallMs() / 1000 - seconds)); }
  std::filesystem::path liveDb() const { return dir.path() / "mirteDB.db"; }
  MySound& music() { return *main->soundMaster->sm->bgm("BGM_MAIN"); }
};

TEST_F(Lifecycle, DesktopStartUp) {
  EXPECT_EQ(main->displayWidth, 640);
  EXPECT_EQ(main->displayHeight, 1120);
  EXPECT_EQ(MainShori::screenScale, 1);
  EXPECT_EQ(MainShori::screenResolutionX, 640);
  EXPECT_EQ(MainShori::vNo, rt->services().device.appVersion);
  EXPECT_EQ(stage().scaleMode, rt::StageScaleMode::ShowAll);
  EXPECT_EQ(storedValue(liveDb(), "event_user_kubun"), "1") << "set and flushed while install is 0";
}

TEST_F(Lifecycle, PauseAndResumeEverything) {
  toSelect();
  main->soundMaster->playBGM("BGM_MAIN");
  main->soundMaster->playSE("SE_BUTTON");
  systemPause();
  EXPECT_EQ(main->chudanFlg, 1);
  EXPECT_EQ(rt->frameRate(), 0);
  // The runtime's rate drops to 0 during the pause while fps keeps 24, the rate that is back in
  // force after the resume.
  EXPECT_EQ(main->fps, 24);
  EXPECT_TRUE(music().isChudan());
  EXPECT_TRUE(main->soundMaster->sm->se("SE_BUTTON")->isChudan());
  EXPECT_TRUE(ad().adsHidden());
  EXPECT_FALSE(main->mainShori->analytics->active());
  EXPECT_EQ(storedValue(liveDb(), "lastAppData"), std::to_string(rt::wallMs() / 1000)) << "stamped and flushed";
  EXPECT_TRUE(log.contains("[Main] deactivateCallback() @ アプリ中断。"));
  const size_t lines = log.lines.size();
  systemPause();
  EXPECT_EQ(log.lines.size(), lines) << "a second pause changes nothing";

  systemResume();
  EXPECT_EQ(main->chudanFlg, 0);
  EXPECT_EQ(rt->frameRate(), 24);
  EXPECT_FALSE(music().isChudan());
  EXPECT_TRUE(music().isPlay());
  EXPECT_FALSE(ad().adsHidden());
  EXPECT_TRUE(main->mainShori->analytics->active());
  EXPECT_EQ(scene(), "SelectScene");
  EXPECT_FALSE(sc().changing());
}

TEST_F(Lifecycle, FirstActivateAtLaunchDoesNothing) {
  // No pause came before this event, so chudanFlg is still 0 and there is nothing to resume.
  systemResume();
  EXPECT_EQ(main->chudanFlg, 0);
  EXPECT_FALSE(log.contains("activateCallback"));
}

TEST_F(Lifecycle, RebootsAtNineHundredSecondsAwayNotAtEightNinetyNine) {
  toSelect();
  systemPause();
  // The stamp has to be changed after the pause, because the pause writes its own. 899 seconds is
  // one short of the reboot limit.
  awayFor(899);
  systemResume();
  EXPECT_EQ(scene(), "SelectScene");
  EXPECT_FALSE(log.contains("rebootCallback"));

  // Set to a nonzero value first, so that the 0 expected below can only come from the reboot.
  ad().zengamenCnt = 1;
  main->soundMaster->playBGM("BGM_MAIN");
  systemPause();
  awayFor(900);
  systemResume();
  EXPECT_TRUE(log.contains("[Main] rebootCallback() @ ゲーム再起動。"));
  EXPECT_EQ(ad().zengamenCnt, 0) << "the own full-screen ad may show again";
  EXPECT_FALSE(music().isPlay()) << "the music stops";
  EXPECT_EQ(main->soundMaster->sm->currentBGM(), "");
  EXPECT_TRUE(until("TitleScene"));
}

TEST_F(Lifecycle, StampReadBackAsTextAndNeverZero) {
  toSelect();
  systemPause();
  // 1000 seconds ago is past the limit of 900, so only a failure to read the text as a number
  // could prevent the reboot.
  main->so->data["lastAppData"] = std::to_string(rt::wallMs() / 1000 - 1000);
  systemResume();
  EXPECT_TRUE(sc().changing()) << "a stamp read back as text reboots";
  ASSERT_TRUE(settle("TitleScene"));
  toSelect();
  systemPause();
  // Taken as a time, 0 would mean an absence of decades and force a reboot; it has to count as no
  // stamp at all.
  main->so->data["lastAppData"] = 0;
  systemResume();
  EXPECT_FALSE(sc().changing());
}

TEST_F(Lifecycle, OwnPauseIgnoresTheSystemsFocusEvents) {
  toSelect();
  MainShori& shori = *main->mainShori;
  shori.deactivate();  // a video ad or the share sheet
  EXPECT_TRUE(MainShori::chudanSystemFlg);
  EXPECT_EQ(main->chudanFlg, 1);
  systemPause();
  systemResume();
  EXPECT_EQ(main->chudanFlg, 1) << "the system's activate is ignored during the app's own pause";
  // An hour away and a rectangle in stock would bring a reboot or an interstitial after a system
  // pause, so both checks below depend on this being the app's own pause.
  awayFor(3600);
  ad().readyRect = true;
  shori.activate();
  EXPECT_EQ(main->chudanFlg, 0);
  EXPECT_FALSE(MainShori::chudanSystemFlg);
  EXPECT_FALSE(sc().changing()) << "no reboot however long it took";
  EXPECT_FALSE(ad()._is_disp_interAdMC()) << "and no resume interstitial";
}

TEST_F(Lifecycle, ResumeInterstitialNeedsItsConditions) {
  // The stock is ready throughout, so each refusal below comes from another condition: the title
  // scene, the opt-in, then the curtain.
  ad().readyRect = true;
  systemPause();
  systemResume();
  EXPECT_FALSE(ad()._is_disp_interAdMC()) << "switched off on the title";
  toSelect();
  systemPause();
  systemResume();
  EXPECT_FALSE(ad()._is_disp_interAdMC()) << "not before the opt-in completed";
  // Gives the opt-in time to complete; the assertion after it keeps a slow opt-in from looking
  // like a broken resume.
  frames(30);
  ASSERT_TRUE(main->mainShori->optIn->optInCompleted());
  systemPause();
  systemResume();
  EXPECT_TRUE(ad()._is_disp_interAdMC());
  EXPECT_TRUE(log.contains("[Main] interAdStartCallback() @ 静止インステ開始。 区分: Chudan"));
  // The interstitial shown above must be closed, or the last check would find it still on display.
  ad()._stop_interAdMC();
  // Not settled on purpose: the change has just begun, so the curtain is up when the pause and
  // resume arrive.
  sc().toScene("GameScene");
  systemPause();
  systemResume();
  EXPECT_FALSE(ad()._is_disp_interAdMC()) << "not while the curtain is up";
}

TEST_F(Lifecycle, ExitFlushesTheStoreAndLeavesTheLoop) {
  main->so->data["unsaved"] = "kept";
  rt->post({rt::InputEvent::Quit});
  // The quit event is handled within this single turn, and the flush is finished by the time it
  // returns.
  rt->runTurn(false);
  EXPECT_TRUE(log.contains("[Main] exitCallback() @ アプリ終了。"));
  EXPECT_EQ(storedValue(liveDb(), "unsaved"), "kept");
  EXPECT_TRUE(rt->quitRequested());
  EXPECT_EQ(rt->exitCode(), 0);
}

class LifecycleAfter2038 : public MainTest {
 protected:
  void SetUp() override {
    // Replaces the base SetUp() instead of calling it, since the start time has to be given when
    // the runtime is built. 2208988800 seconds is above 2147483647, the largest signed 32-bit
    // value.
    rt::RuntimeOptions o;
    o.headless = true;
    o.assetDir = frametest::assetDir();
    o.startWallMs = 2208988800000;  // 2040-01-01
    rt = std::make_unique<rt::Runtime>(o);
  }
};

TEST_F(LifecycleAfter2038, StampsAndRebootsPastThirtyTwoBits) {
  start();
  ASSERT_TRUE(settle("TitleScene"));
  sc().toScene("SelectScene");
  ASSERT_TRUE(settle("SelectScene"));
  rt->post({rt::InputEvent::Deactivate});
  frames(1);
  EXPECT_EQ(main->so->data["lastAppData"].toNumber(), double(rt::wallMs() / 1000));
  // 901000 ms is 901 seconds, just past the limit; here the clock moves and the stamp stays as the
  // pause wrote it.
  rt->virtualClock()->jump(901000);
  rt->post({rt::InputEvent::Activate});
  frames(1);
  EXPECT_TRUE(sc().changing());
  EXPECT_TRUE(until("TitleScene"));
}

namespace {
class StoreUser : public SystemBaseClass {
 public:
  // The using lines below make the store helpers of the base callable from the test.
  StoreUser() : SystemBaseClass("StoreUser") {}
  using SystemBaseClass::flushDB;
  using SystemBaseClass::getFromDB;
  using SystemBaseClass::setForDB;
};
}  // namespace

TEST_F(Lifecycle, ServiceBaseReadsAndWritesTheStoreByKey) {
  StoreUser user;
  main->so->data["zero"] = 0;
  main->so->data["empty"] = "";
  main->so->data["null"] = nullptr;
  main->so->data["no"] = false;
  // The default stands in for a missing key and for null only. 0, an empty string and false are
  // real values and come back as stored, so a plain truth test in getFromDB() would break the last
  // three checks.
  EXPECT_EQ(user.getFromDB("absent", -1), SaveValue(-1));
  EXPECT_EQ(user.getFromDB("null", -1), SaveValue(-1));
  EXPECT_EQ(user.getFromDB("zero", -1), SaveValue(0));
  EXPECT_EQ(user.getFromDB("empty", -1), SaveValue(""));
  EXPECT_EQ(user.getFromDB("no", -1), SaveValue(false));

  user.setForDB("counter", 5);
  EXPECT_EQ(storedValue(liveDb(), "counter"), std::nullopt) << "in memory until a flush";
  user.flushDB();
  EXPECT_EQ(storedValue(liveDb(), "counter"), "5");
  // The third argument flushes at once, so the file holds 6 without a call to flushDB().
  user.setForDB("counter", 6, true);
  EXPECT_EQ(storedValue(liveDb(), "counter"), "6");

  user.exit();
  EXPECT_EQ(user.getFromDB("zero", -1), SaveValue(-1)) << "nothing to reach after exit";
}

TEST_F(Lifecycle, StillInterstitialIsRefusedInNoAdsMode) {
  // The flag is set as text and cleared as a number; both forms have to be understood.
  main->so->data["noad"] = "1";
  EXPECT_FALSE(ad()._start_interAdMC());
  main->so->data["noad"] = 0;
  EXPECT_TRUE(ad()._start_interAdMC());
  EXPECT_EQ(main->getChildIndex(ad().interAdMC().get()), main->numChildren() - 1) << "raised to the top";
  ad()._stop_interAdMC();
  EXPECT_EQ(main->getChildIndex(ad().interAdMC().get()), 0) << "back at the bottom, hidden";
  EXPECT_FALSE(ad().interAdMC()->visible);
}
