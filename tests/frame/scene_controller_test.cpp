/*
 * Drives scene changes tick by tick and checks what the controller does at each stage. A change
 * asked with `toScene` closes the curtain (`loading`), deletes the old scene and builds the new
 * one beneath it, waits for a gate on the frame rate, may show an interstitial, and only then
 * starts the scene. The probe scenes note their calls in one shared journal, which the tests
 * compare or count, while a virtual clock lets them jump time. `SetUp` leaves the title started,
 * so the frame counts in the tests run from the moment a change is asked.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "frame/MainShori.h"
#include "frame_fixture.h"
#include "platform/library/class_registry.h"
#include "probe_scene.h"
#include "save/BaseSharedObject.h"
#include "save/DataIkouPop.h"
#include "services/MyOptIn.h"

using namespace frametest;

// The controller builds scenes from a class name, so each probe needs an entry here as well as the
// `registScence` call in `SetUp`.
RT_REGISTER_CLASS("ProbeA", frametest::ProbeA);
RT_REGISTER_CLASS("ProbeB", frametest::ProbeB);
RT_REGISTER_CLASS("ProbeC", frametest::ProbeC);

class Controller : public MainTest {
 protected:
  void SetUp() override {
    MainTest::SetUp();
    // The journal and the `onStart` hooks are reached through static functions and outlive a test,
    // so they are emptied before Main starts.
    journal().clear();
    ProbeA::onStart() = nullptr;
    ProbeB::onStart() = nullptr;
    ProbeC::onStart() = nullptr;
    start();
    ASSERT_TRUE(settle("TitleScene"));
    for (const char* c : {"ProbeA", "ProbeB", "ProbeC"}) sc().registScence(c);
  }
  void TearDown() override {
    // The hooks hold lambdas that capture the test or its locals, so they are dropped before those
    // go away.
    ProbeA::onStart() = nullptr;
    ProbeB::onStart() = nullptr;
    ProbeC::onStart() = nullptr;
    MainTest::TearDown();
  }
  // Frames until `name` has started, counted from now.
  int framesUntil(const std::string& name, int max = 300) {
    // The frame in which the scene starts is counted, so the smallest result is 1, even for a
    // scene that had already started. A scene that does not start within `max` frames gives -1,
    // which fails both the exact and the greater-than-zero checks.
    for (int i = 1; i <= max; ++i) {
      frames(1);
      if (scene() == name) return i;
    }
    return -1;
  }
  // A change that passes the interstitial rules: away from the title, enough clears, long since.
  void allowInterstitials() {
    setClears(3);
    main->lastCMTime = 0;
  }
};

TEST_F(Controller, FirstChangeAtStartUp) {
  // A fresh run, counted from its first frame.
  main.reset();
  // Main goes first, then the runtime it ran on; `makeRuntime` and `start` then build both again,
  // as `start` needs a runtime to run on.
  rt.reset();
  makeRuntime(assetDir());
  // Drops the lines of the run made in `SetUp`, so that the app start counted below belongs to
  // this run alone.
  log.lines.clear();
  start();
  EXPECT_EQ(scene(), "");
  EXPECT_TRUE(sc().loading->isShown());
  const int started = framesUntil("TitleScene");
  // Closed on frame 8; the one-time gate (60 %, 0.1 s) restarts there, passes 2 ticks later, and
  // the next tick starts the scene.
  EXPECT_EQ(started, 11);
  EXPECT_EQ(ad().getLastInterChangeCnt(), 0) << "no previous scene, no count";
  int appStart = 0;
  for (auto& l : log.lines) appStart += l == "[Main] appStartCallback() @ アプリ起動。";
  EXPECT_EQ(appStart, 1);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "mirteDB_BACKUP.db")) << "backed up after the first build";
  EXPECT_FALSE(sc().showInterFlg());
  EXPECT_TRUE(lib().missing().empty());
}

TEST_F(Controller, GateNeedsEightyPercentOfASecond) {
  sc().toScene("ProbeA");
  EXPECT_EQ(scene(), "") << "no started scene from the moment a change is asked";
  EXPECT_EQ(countOf("ProbeA._start"), 0);
  EXPECT_EQ(framesUntil("ProbeA"), 21) << "20 ticks within 1000 ms pass the gate; the next starts the scene";
  EXPECT_EQ(ad().getLastInterChangeCnt(), 1);
  EXPECT_EQ(main->getChildByName("TitleScene"), nullptr) << "the title was deleted under the curtain";
}

TEST_F(Controller, SlowFramesRestartTheGateWindow) {
  sc().toScene("ProbeA");
  frames(10);
  // Ten ticks are already spent here. The restart at tick 20 moves the pass to tick 40 and the
  // start to tick 41, which is 31 frames from this point instead of the 11 that would be left
  // without the jump.
  rt->virtualClock()->jump(600);
  // At tick 20 more than 1000 ms have passed: the window restarts and needs 20 ticks of its own.
  EXPECT_EQ(framesUntil("ProbeA"), 31);
}

TEST_F(Controller, AClosedCurtainIsFoundAfterASkippedFrameTen) {
  sc().toScene("ProbeA");
  // Asking for the change puts the curtain on frame 2 at once, so seven ticks bring it to frame 9,
  // one short of the frame the next line jumps over.
  frames(7);
  ASSERT_EQ(sc().loading->currentFrame(), 9);
  sc().loading->gotoAndPlay(11);  // frame 10 never seen by the controller
  EXPECT_GT(framesUntil("ProbeA"), 0);
  EXPECT_EQ(countOf("ProbeA._start"), 1);
  EXPECT_EQ(main->getChildByName("TitleScene"), nullptr);
}

// The second change comes at tick 4, before the curtain closes at tick 8 and the target is built.
// Only the name of the target has to change, so ProbeA leaves no trace in the journal, and the
// title is still the scene to delete.
TEST_F(Controller, AChangeAskedBeforeTheBuildReplacesTheTarget) {
  sc().toScene("ProbeA");
  frames(4);
  sc().toScene("ProbeB");
  EXPECT_EQ(sc().loading->currentFrame(), 2) << "the closing starts again";
  EXPECT_GT(framesUntil("ProbeB"), 0);
  EXPECT_EQ(countOf("ProbeA._start") + countOf("ProbeA._delete"), 0) << "ProbeA was never built";
  EXPECT_EQ(main->getChildByName("TitleScene"), nullptr);
  EXPECT_TRUE(main->getChildByName("ProbeB"));
}

TEST_F(Controller, ASceneBuiltAndNeverStartedIsRemovedAndDeleted) {
  sc().toScene("ProbeA");
  // The curtain closes and ProbeA is built at tick 8, but the gate passes only at tick 20, so tick
  // 9 falls between build and start.
  frames(9);
  ASSERT_TRUE(sc().targetScene()) << "built under the closed curtain, waiting for the gate";
  sc().toScene("ProbeB");
  EXPECT_GT(framesUntil("ProbeB"), 0);
  // The whole journal is compared, so a `_start` of ProbeA would fail the test as much as a second
  // delete or a wrong order.
  EXPECT_EQ(journal(), (std::vector<std::string>{"ProbeA._remove", "ProbeA._delete", "ProbeB._start"}));
  EXPECT_EQ(main->getChildByName("ProbeA"), nullptr);
}

TEST_F(Controller, AChangeAskedInsideStartIsHandledLikeAnyOther) {
  // The hook runs inside ProbeA's `_start`, so the new change is under way before the frame ends
  // and `scene()` does not return "ProbeA" afterwards. That is why the loop below waits for the
  // journal entry and not for the scene name.
  ProbeA::onStart() = [this](ProbeA&) { sc().toScene("ProbeB"); };
  sc().toScene("ProbeA");
  while (countOf("ProbeA._start") == 0) frames(1);
  EXPECT_EQ(scene(), "");
  EXPECT_EQ(sc().loading->currentFrame(), 2) << "the curtain that began to open closes again";
  EXPECT_GT(framesUntil("ProbeB"), 0);
  EXPECT_EQ(journal(), (std::vector<std::string>{"ProbeA._start", "ProbeA._remove", "ProbeA._delete", "ProbeB._start"}));
}

TEST_F(Controller, NothingOfADeletedSceneRunsOnOrKeepsItAlive) {
  // A weak pointer, so that the test itself does not keep the scene alive when it asks at the end
  // whether it was freed.
  std::weak_ptr<rt::DisplayObject> gone;
  std::function<void()> handedOut;
  int timeoutRuns = 0;
  ProbeA::onStart() = [&](ProbeA& a) {
    auto self = std::static_pointer_cast<ProbeA>(a.shared_from_this());
    gone = self;
    // Strong captures on purpose: the controller must break them.
    a.addEventListener(rt::EventType::ENTER_FRAME, [self](rt::Event&) { self->note("own listener"); });
    a.sceneTimeout(5000, [self, &timeoutRuns] {
      ++timeoutRuns;
      self->note("timeout");
    });
    // The wrapped callback stays in the test's hands beyond the deletion. It must then do nothing
    // when called, and must no longer own the scene captured in it.
    handedOut = a.sceneCallback<>(std::function<void()>([self] { self->note("callback"); }));
  };
  sc().toScene("ProbeA");
  ASSERT_GT(framesUntil("ProbeA"), 0);
  frames(2);
  EXPECT_GT(countOf("ProbeA.loop"), 0);
  EXPECT_GT(countOf("ProbeA.own listener"), 0);
  // Pausing and resuming makes the controller remember ProbeA as its paused scene, one more
  // reference that the deletion has to release.
  rt->post({rt::InputEvent::Deactivate});
  frames(1);
  rt->post({rt::InputEvent::Activate});
  frames(1);
  EXPECT_EQ(sc().pausedScene(), sc().targetScene());

  sc().toScene("ProbeB");
  ASSERT_GT(framesUntil("ProbeB"), 0);
  // Entries up to here may belong to ProbeA, those after it may not. The jump of 10000 ms carries
  // the clock well past the 5000 ms timeout, so a timer left running would fire in the next three
  // frames.
  const size_t afterDelete = journal().size();
  rt->virtualClock()->jump(10000);
  frames(3);
  handedOut();
  for (size_t i = afterDelete; i < journal().size(); ++i) EXPECT_EQ(journal()[i].rfind("ProbeA", 0), std::string::npos) << journal()[i];
  EXPECT_EQ(timeoutRuns, 0);
  EXPECT_TRUE(gone.expired()) << "the deleted scene is freed";
  EXPECT_EQ(sc().pausedScene(), nullptr);
}

TEST_F(Controller, PauseRelayReachesOnlyThePausedScene) {
  sc().toScene("ProbeA");
  ASSERT_GT(framesUntil("ProbeA"), 0);
  sc()._active();
  EXPECT_EQ(countOf("ProbeA._active"), 0) << "not paused: no _active";
  sc()._chudan();
  sc()._active();
  EXPECT_EQ(countOf("ProbeA._chudan"), 1);
  EXPECT_EQ(countOf("ProbeA._active"), 1);
  // No frame runs after this call, so ProbeA is no longer the started scene and ProbeB is not yet
  // built; the relay has nobody to reach.
  sc().toScene("ProbeB");
  sc()._chudan();
  EXPECT_EQ(countOf("ProbeB._chudan"), 0) << "no started scene during a change";
}

TEST_F(Controller, LeavingTheTitleStartsTheOptIn) {
  MyOptIn& optIn = *main->mainShori->optIn;
  EXPECT_FALSE(optIn.running());
  sc().toScene("ProbeA");
  frames(8);
  EXPECT_TRUE(optIn.running()) << "started in the tick the curtain closed";
  ASSERT_GT(framesUntil("ProbeA"), 0);
  // The opt-in began at tick 8, so it has had the rest of the change and these 24 frames to
  // complete.
  frames(24);
  EXPECT_TRUE(optIn.optInCompleted());
}

TEST_F(Controller, TransferDialogFollowsEveryChange) {
  sc().toScene("ProbeA");
  ASSERT_GT(framesUntil("ProbeA"), 0);
  EXPECT_FALSE(DataIkouPop::isShown());
  // The saved flag is changed between scene changes and its effect is checked once the next scene
  // has started: "1" brings the dialog up, "0" takes it away again.
  main->so->data["dataikou"] = "1";
  sc().toScene("ProbeB");
  ASSERT_GT(framesUntil("ProbeB"), 0);
  EXPECT_TRUE(DataIkouPop::isShown());
  main->so->data["dataikou"] = "0";
  sc().toScene("ProbeA");
  ASSERT_GT(framesUntil("ProbeA"), 0);
  EXPECT_FALSE(DataIkouPop::isShown());
}

TEST_F(Controller, DecidedStillInterstitialAfterTheLeadIn) {
  sc().toScene("ProbeA");
  ASSERT_GT(framesUntil("ProbeA"), 0);
  frames(10);
  allowInterstitials();
  // Readiness is set before the change is asked, because `toScene` decides there and then whether
  // an interstitial will follow, as the flag below shows.
  ad().readyRect = true;
  sc().toScene("ProbeB");
  EXPECT_TRUE(sc().showInterFlg());
  EXPECT_EQ(sc().loading->child<rt::MovieClip>("_in")->currentFrame(), 2) << "the notice look";
  int tick = 0;
  // The bound of 100 makes a gate that does not pass fail the check below instead of looping
  // forever.
  while (!sc().gatePassed() && tick < 100) {
    frames(1);
    ++tick;
  }
  ASSERT_EQ(tick, 20);
  // Counted from `toScene`, the gate passes at tick 20, the lead-in is armed at 21 and has counted
  // ten by 31, and the interstitial shows at 32.
  frames(11);
  EXPECT_FALSE(ad()._is_disp_interAdMC()) << "one tick arms the lead-in, ten count";
  frames(1);
  EXPECT_TRUE(ad()._is_disp_interAdMC()) << "the 12th tick after the gate shows it";
  frames(30);
  EXPECT_EQ(scene(), "") << "the curtain stays closed while the still interstitial shows";
  EXPECT_EQ(sc().loading->currentFrame(), 11);
  rt->postKey(rt::Keyboard::BACK);
  frames(1);
  EXPECT_FALSE(ad()._is_disp_interAdMC()) << "the back key closes it over the closed curtain";
  EXPECT_EQ(scene(), "ProbeB") << "the change goes on in the same turn";
  EXPECT_EQ(countOf("ProbeB._start"), 1);
  int ends = 0;
  for (auto& l : log.lines) ends += l == "[Main] interAdEndCallback() @ 静止インステ終了。 区分: SceneChange";
  EXPECT_EQ(ends, 1);
}

TEST_F(Controller, FailedVideoFallsBackToTheStillOne) {
  sc().toScene("ProbeA");
  ASSERT_GT(framesUntil("ProbeA"), 0);
  allowInterstitials();
  ad().readyVideo = true;
  ad().readyRect = true;
  sc().toScene("ProbeB");
  for (int i = 0; i < 40 && !ad().playing; ++i) frames(1);
  ASSERT_TRUE(ad().playing);
  EXPECT_EQ(ad().lastVideoTag, "SceneChange");
  EXPECT_EQ(ad().events.back(), "play:SceneChange:SceneChange");
  // The still one takes over within this call, before another frame runs, and the change goes on
  // waiting until that one is closed.
  ad().endVideo("failed");
  EXPECT_TRUE(ad()._is_disp_interAdMC());
  frames(5);
  EXPECT_EQ(scene(), "");
  ad()._stop_interAdMC();
  EXPECT_GT(framesUntil("ProbeB", 3), 0);
  int ends = 0;
  // Matching only the start of the line counts an end of either kind, so a hook fired for the
  // failed video would make this 2.
  for (auto& l : log.lines) ends += l.rfind("[Main] interAdEndCallback()", 0) == 0;
  EXPECT_EQ(ends, 1) << "the end hook fires once, when the still one closes";
}

TEST_F(Controller, FinishedVideoResetsTheCondition) {
  sc().toScene("ProbeA");
  ASSERT_GT(framesUntil("ProbeA"), 0);
  allowInterstitials();
  ad().readyVideo = true;
  sc().toScene("ProbeB");
  // The change from the title counted 1 and this one makes it 2; a video that played to its end
  // sets the count back to 0.
  EXPECT_EQ(ad().getLastInterChangeCnt(), 2);
  for (int i = 0; i < 40 && !ad().playing; ++i) frames(1);
  ad().readyVideo = false;
  ad().endVideo("finished");
  EXPECT_EQ(ad().getLastInterChangeCnt(), 0);
  EXPECT_GT(framesUntil("ProbeB", 3), 0);
}

TEST_F(Controller, AnInterstitialNoLongerReadyIsSkipped) {
  sc().toScene("ProbeA");
  ASSERT_GT(framesUntil("ProbeA"), 0);
  allowInterstitials();
  ad().readyRect = true;
  sc().toScene("ProbeB");
  ASSERT_TRUE(sc().showInterFlg());
  // Readiness is asked again when the lead-in is over. The decision made in `toScene` still costs
  // the lead-in, so the scene starts at tick 32 and not at 21, the tick without an interstitial.
  ad().readyRect = false;
  EXPECT_EQ(framesUntil("ProbeB"), 32) << "the gate (20), the lead-in (11), then the try that finds nothing starts it";
  EXPECT_FALSE(ad()._is_disp_interAdMC());
}

TEST_F(Controller, OnDemandInterstitialLeavesTheSceneRunning) {
  sc().toScene("ProbeA");
  ASSERT_GT(framesUntil("ProbeA"), 0);
  frames(8);
  sc().showInterNow("BoxOpen");
  EXPECT_FALSE(sc().showingInterNow()) << "nothing ready: nothing happens";
  ad().readyRect = true;
  sc().showInterNow("BoxOpen");
  ASSERT_TRUE(sc().showingInterNow());
  EXPECT_EQ(sc().loading->child<rt::MovieClip>("_in")->child<rt::MovieClip>("cm_inter")->currentFrame(),
            Loading::INTER_TYPE_ANY);
  EXPECT_TRUE(ad().adsHidden());
  frames(8);
  ASSERT_EQ(sc().loading->currentFrame(), 11) << "closed at this tick and held";
  // The curtain closed at tick 8, which counts as the first, so the 20th is tick 27: 8 + 18 = 26
  // is one too early, and one more frame shows it.
  frames(18);
  EXPECT_FALSE(ad()._is_disp_interAdMC());
  frames(1);
  EXPECT_TRUE(ad()._is_disp_interAdMC()) << "shown on the 20th tick counting the closing tick";
  EXPECT_EQ(scene(), "ProbeA") << "the scene is not touched";
  const int loops = countOf("ProbeA.loop");
  frames(2);
  EXPECT_GT(countOf("ProbeA.loop"), loops) << "and keeps running under the curtain";
  // Closing the interstitial only lets the curtain open; the other ads come back once it has gone.
  ad()._stop_interAdMC();
  frames(9);
  EXPECT_FALSE(sc().showingInterNow());
  EXPECT_FALSE(sc().loading->isShown());
  EXPECT_FALSE(ad().adsHidden());
}

TEST_F(Controller, UnregisteredClassBuildsNothing) {
  sc().toScene("NotAScene");
  // A registered scene would have started by tick 21. After 30 ticks there is still no started
  // scene, so the title does not come back either.
  frames(30);
  EXPECT_TRUE(log.contains("[SceneController] <ERROR> ★ERROR:NotASceneはシーンコントローラーに登録されていません！！"));
  EXPECT_EQ(scene(), "");
}
