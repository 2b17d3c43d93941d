/*
 * Drives one set step by step to check its fade and exit timing, its handling of pose references
 * that name nothing, and the way taps become requests. play_loop() is the clock: a test either
 * calls it through steps(), which records the return value and two flags, or hooks it to the frame
 * tick with stepEveryFrame(). A tap shows up in the notifyParent fields only after a step, and the
 * reader must zero them before the next one. Deployments put the parts back in a known state
 * between cases.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "save/Tables.h"
#include "stage/StageLayouts.h"
#include "stage/stage_fixture.h"

namespace {

// UMBRELLA's layout on the test art, with the client-2 parts and the show operations at hand.
class TestStage : public StageLayout {
 public:
  // Combines the first layout row with the art of the symbol STAGE_TEST. The using lines below
  // make the inherited operations callable from the tests.
  TestStage() : StageLayout(stageLayoutRows()[0], "STAGE_TEST") {}
  using STAGE_BASE::balloonsClient2Disp;
  using STAGE_BASE::boxDisp;
  using STAGE_BASE::client1Disp;
  using STAGE_BASE::client2Disp;
  using STAGE_BASE::hitAreaClient2Disp;
  using STAGE_BASE::hostDisp;
};

// One play_loop() call: what it returned, then the delay and exit flags as they stood right after
// it.
struct Step {
  bool busy;
  int delay;
  int exit;
  bool operator==(const Step&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints readable steps when a comparison
// fails, so it has to stay in Step's namespace.
std::ostream& operator<<(std::ostream& os, const Step& s) {
  return os << "{" << (s.busy ? "busy" : "idle") << " delay " << s.delay << " exit " << s.exit << "}";
}

// Runs of equal steps.
std::vector<Step> runs(std::initializer_list<std::pair<int, Step>> parts) {
  std::vector<Step> v;
  // {{2, kBusy}, {1, kIdle}} becomes busy, busy, idle.
  for (auto& [n, s] : parts) v.insert(v.end(), n, s);
  return v;
}

// A fade, or the wait inside a delayed fade-in: play_loop() returns true and taps are refused.
constexpr Step kBusy{true, 1, 0};
// The pause after a fade: the delay flag is still up, but play_loop() returns false and taps are
// taken.
constexpr Step kPaused{false, 1, 0};
constexpr Step kIdle{false, 0, 0};
// The exit's fade raises the exit flag in place of the delay flag.
constexpr Step kLeaving{true, 0, STAGE_BASE::EXIT_ALL};

class StageSet : public stagetest::StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    set = std::make_shared<TestStage>();
    stage().addChild(set);
    set->checkAllSetMC();
  }
  void TearDown() override {
    // The listener uses this fixture and its set, so it has to go before the set does. The base
    // teardown comes last.
    stepping.disconnect();
    if (set) set->remove();
    set.reset();
    StageTest::TearDown();
  }
  // Steps the set directly without running frames, so nothing else advances between two entries.
  std::vector<Step> steps(int n) {
    std::vector<Step> v;
    for (int i = 0; i < n; ++i) {
      const bool busy = set->play_loop();
      v.push_back({busy, set->clientDelayFlg(), set->clientExitFlg()});
    }
    return v;
  }
  std::shared_ptr<rt::DisplayObjectContainer> pose(int client, int no) {
    return set->child<rt::DisplayObjectContainer>("mc_client" + std::to_string(client) + "_" + std::to_string(no));
  }
  // The set stepped in every frame tick, the requests read and reset after each step as the scene does.
  void stepEveryFrame() {
    // The connection is kept in a member, so the listener lasts until TearDown() or a test
    // disconnects it.
    stepping = stage().addEventListener(rt::EventType::ENTER_FRAME, [this](rt::Event&) {
      set->play_loop();
      if (set->notifyParentBoxDisp > 0) requests.push_back("box");
      if (set->notifyParentClient1Talk > 0) requests.push_back("talk1_" + std::to_string(set->notifyParentClient1Talk));
      if (set->notifyParentClient2Talk > 0) requests.push_back("talk2_" + std::to_string(set->notifyParentClient2Talk));
      // Without this reset the next step would record the same request again.
      set->notifyParentBoxDisp = set->notifyParentClient1Talk = set->notifyParentClient2Talk = 0;
    });
  }

  std::shared_ptr<TestStage> set;
  rt::ScopedConnection stepping;
  std::vector<std::string> requests;
};

// A fade takes 20 steps at either rate, while the pauses follow main->fps. The last fade step
// already raises the delay flag, so fps - 1 paused steps follow: at 24 a cross-fade is 20 busy, 23
// paused, then idle.
TEST_F(StageSet, TheFadeMachineByFrameAt24AndAnotherRate) {
  struct Case {
    const char* name;
    std::function<void(TestStage&)> request;
    std::function<std::vector<Step>(int fps)> expected;
  };
  const std::vector<Case> cases = {
      {"cross-fade", [](TestStage& s) { s.clientFadeDisp("1_2"); },
       [](int fps) { return runs({{20, kBusy}, {fps - 1, kPaused}, {3, kIdle}}); }},
      {"fade-out", [](TestStage& s) { s.clientFadeHide("1_1"); },
       [](int fps) { return runs({{20, kBusy}, {fps - 1, kPaused}, {3, kIdle}}); }},
      {"delayed fade-in with a pose to fade out", [](TestStage& s) { s.clientFadeDelayDisp("1_2"); },
       [](int fps) { return runs({{20, kBusy}, {fps, kBusy}, {20, kBusy}, {fps - 1, kPaused}, {3, kIdle}}); }},
      {"delayed fade-in with nothing to fade out",
       [](TestStage& s) {
         // Fades the only shown pose out and steps until the set is at rest, so the delayed
         // fade-in has nothing to fade and starts at once, without the first fade and wait.
         s.clientFadeHide("1_1");
         while (s.play_loop() || s.clientDelayFlg()) {
         }
         s.clientFadeDelayDisp("1_2");
       },
       [](int fps) { return runs({{20, kBusy}, {fps - 1, kPaused}, {3, kIdle}}); }},
      {"the exit", [](TestStage& s) { s.startClientExit(); },
       [](int fps) {
         // The twentieth step swaps the exit flag for the delay flag. The pause is one and a half
         // seconds, cut to whole frames: 36 - 1 = 35 paused steps at 24, and 37 - 1 = 36 at 25.
         return runs({{19, kLeaving}, {1, {true, 1, 0}}, {static_cast<int>(fps * 1.5) - 1, kPaused}, {3, kIdle}});
       }},
      {"a request that changes nothing", [](TestStage& s) { s.clientFadeDisp("1_1"); },
       [](int) { return runs({{3, kIdle}}); }},
  };
  for (int fps : {24, 25}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(fps));
      main->fps = fps;
      // All cases share one set. Each expectation ends in idle steps, so the next case starts with
      // no fade running.
      set->scenario1Deployment();
      set->client1Disp(1);
      set->boxDisp();
      c.request(*set);
      const std::vector<Step> expected = c.expected(fps);
      EXPECT_EQ(steps(static_cast<int>(expected.size())), expected);
    }
  }
}

TEST_F(StageSet, FadesEndOnTheirPosesAndTheExitHidesWhatItFaded) {
  set->scenario1Deployment();
  set->client1Disp(1);
  set->clientFadeDelayDisp("1_3");
  // The incoming pose is made visible at once but fully transparent, and waits so while the old
  // pose fades.
  EXPECT_TRUE(pose(1, 3)->visible);
  EXPECT_EQ(pose(1, 3)->alpha, 0);
  steps(100);
  EXPECT_FALSE(pose(1, 1)->visible);
  EXPECT_EQ(pose(1, 1)->alpha, 1) << "a faded-out pose gets its opacity back";
  EXPECT_TRUE(pose(1, 3)->visible);
  EXPECT_EQ(pose(1, 3)->alpha, 1);

  set->scenarioBoxDeployment();
  set->client2Disp(4);
  // Empties the record, so the next check sees only the exit's own sound.
  sounds->take();
  set->startClientExit();
  EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_DOOR_OPEN_CLOSE"});
  // Ten steps before the second call and ten after it make twenty, the step where a single exit
  // fade ends. A restarted fade would still carry the exit flag there.
  steps(10);
  set->startClientExit();
  EXPECT_EQ(sounds->take(), std::vector<std::string>{"SE_DOOR_OPEN_CLOSE"}) << "again for the second call";
  const std::vector<Step> rest = steps(10);
  EXPECT_EQ(rest.back(), (Step{true, 1, 0})) << "the second call leaves the fade running";
  EXPECT_TRUE(sounds->take().empty()) << "no sound while the exit runs";
  auto box = set->child<rt::DisplayObject>("mc_box");
  EXPECT_FALSE(box->visible);
  EXPECT_EQ(box->alpha, 1);
  EXPECT_FALSE(pose(1, 2)->visible);
  EXPECT_FALSE(pose(2, 4)->visible);
  EXPECT_EQ(pose(2, 4)->alpha, 1);

  // The exit's poses count as hidden: a cross-fade back to one of them fades it in.
  steps(40);
  // The 40 steps above outlast the pause after the exit, which is 35 steps at 24 frames a second.
  set->clientFadeDisp("1_2");
  EXPECT_EQ(set->clientDelayFlg(), 1);
  EXPECT_TRUE(pose(1, 2)->visible);
  EXPECT_EQ(pose(1, 2)->alpha, 0);
}

TEST_F(StageSet, PoseReferencesAndNumbersOutsideTheirTablesNameNothing) {
  struct Case {
    const char* pose;
    bool fadesPose1;  // a cross-fade to a pose that is none still fades the client's other poses
  };
  // A reference is client, underscore, pose. With a valid client and a bad pose, client 1's shown
  // pose still fades; with a bad client or no pose part, nothing happens.
  const std::vector<Case> cases = {{"", false},     {"1", false},   {"0_1", false}, {"3_1", false}, {"-1_1", false},
                                   {"x_1", false},  {"1_0", true},  {"1_11", true}, {"1_-2", true}, {"1_x", true},
                                   {"2147483647_1", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pose);
    set->scenario1Deployment();
    set->client1Disp(1);
    set->clientFadeHide(c.pose);
    EXPECT_EQ(set->clientDelayFlg(), 0) << "a fade-out of a pose that is none changes nothing";
    set->clientFadeDelayDisp(c.pose);
    EXPECT_EQ(set->clientDelayFlg(), c.fadesPose1 ? 1 : 0);
    steps(60);
  }
  // The qualified call runs the base class's own version, bypassing any override, so no host or
  // client 1 pose is shown before the bad numbers are tried.
  set->STAGE_BASE::scenario1Deployment();
  for (int no : {0, -1, 11, 1000}) {
    set->hostDisp(no);
    set->client1Disp(no);
  }
  for (int n = 1; n <= 5; ++n) EXPECT_FALSE(shown(*set, "mc_host" + std::to_string(n)));
  for (int n = 1; n <= 4; ++n) EXPECT_FALSE(shown(*set, "mc_client1_" + std::to_string(n)));
}

// Stage 2's scenario gives client 1 talks up to 3; client 2 has none in any stage.
TEST_F(StageSet, TapsThroughTheRuntimeAtThePartsPoints) {
  int stageNo = 0;
  // Stops at the first match; 0 afterwards means that no stage fits.
  for (int n = 1; n <= main->dataTable->stageNum() && !stageNo; ++n)
    if (main->dataTable->isTalkNumCheck(n, 1) == 3 && main->dataTable->isTalkNumCheck(n, 2) == 0) stageNo = n;
  ASSERT_GT(stageNo, 0) << "a stage with three client-1 talks";
  set->checkClientTalkMax(stageNo);
  ASSERT_EQ(set->client1TalkMax(), 3);
  set->scenarioBoxDeployment();
  set->balloonsClient2Disp();
  set->hitAreaClient2Disp();
  stepEveryFrame();
  frames(3);

  tapOn(*set, "mc_boxBalloons");
  tapOn(*set, "mc_box");
  tapOn(*set, "mc_hostHitArea");
  // Balloon and hit area alternate and share one count: talks 1, 2, 3, and the fourth tap stays at
  // the maximum of 3.
  for (int i = 0; i < 4; ++i) tapOn(*set, i % 2 ? "mc_client1HitArea" : "mc_client1Balloons");
  tapOn(*set, "mc_client2Balloons");
  tapOn(*set, "mc_client2HitArea");
  EXPECT_EQ(requests, (std::vector<std::string>{"box", "box", "box", "talk1_1", "talk1_2", "talk1_3", "talk1_3"}))
      << "client 2's maximum of 0 requests nothing";

  struct Case {
    const char* name;
    std::function<void()> start;
    int tapAfter;  // frames after the start
    bool taken;
  };
  // Frame 5 lies in the 20-step fade and frame 25 in the pause after it. Frame 30 of a delayed
  // fade-in lies in its inner wait, which counts as busy, so that tap is refused.
  const std::vector<Case> cases = {
      {"in a fade", [&] { set->clientFadeDisp("1_3"); }, 5, false},
      {"in the scene pause after a fade", [&] { set->clientFadeDisp("1_3"); }, 25, true},
      {"in the pause between fade-out and fade-in", [&] { set->clientFadeDelayDisp("1_3"); }, 30, false},
      {"in the exit", [&] { set->startClientExit(); }, 5, false},
      {"in the pause after the exit", [&] { set->startClientExit(); }, 25, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set->scenarioBoxDeployment();
    frames(100);
    // Cleared only after the settling frames, so the count below belongs to this case's tap alone.
    requests.clear();
    c.start();
    frames(c.tapAfter);
    tapOn(*set, "mc_hostHitArea");
    EXPECT_EQ(requests.size(), c.taken ? 1u : 0u);
    frames(100);
  }

  // Outside the puzzle phase nothing is requested, even with the parts shown.
  requests.clear();
  for (auto phase : {&STAGE_BASE::scenario1Deployment, &STAGE_BASE::cmDeployment, &STAGE_BASE::scenario2Deployment,
                     &STAGE_BASE::scenario3Deployment}) {
    ((*set).*phase)();
    set->changeAllDispTalkRelationMC(true);
    set->boxDisp();
    tapOn(*set, "mc_boxBalloons");
    tapOn(*set, "mc_box");
    tapOn(*set, "mc_client1Balloons");
  }
  EXPECT_TRUE(requests.empty());

  // With the talk parts hidden for a talk, the box still takes taps; the hidden balloon does not.
  set->scenarioBoxDeployment();
  set->changeAllDispTalkRelationMC(false);
  EXPECT_TRUE(shown(*set, "mc_box"));
  tapOn(*set, "mc_client1Balloons");
  EXPECT_TRUE(requests.empty());
  tapOn(*set, "mc_box");
  EXPECT_EQ(requests, std::vector<std::string>{"box"});

  // Two taps before one step: the later counts.
  set->changeAllDispTalkRelationMC(true);
  requests.clear();
  // With the listener gone no step runs between the two taps, and the single play_loop() below
  // meets both.
  stepping.disconnect();
  tapOn(*set, "mc_box");
  tapOn(*set, "mc_client1Balloons");
  set->play_loop();
  EXPECT_EQ(set->notifyParentBoxDisp, 0);
  // Still 3, since client 1's count reached its maximum in the taps at the start of the test.
  EXPECT_EQ(set->notifyParentClient1Talk, 3);
}

}  // namespace
