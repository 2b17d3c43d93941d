/*
 * Finds the figures, balloons, box and hit areas of a stage, lays them out for each scene phase
 * and fades clients in and out. checkAllSetMC comes first, with the stage already owned by a
 * shared_ptr, since the button callbacks hold a weak reference to it. The phase methods hide the
 * parts and set sceneStat; the Disp methods then show single parts. Pose requests and
 * startClientExit only set states and flags: play_loop does the fading, one step a call, and
 * returns true while a fade or an exit runs. Taps count only in the box phase and reach the owner
 * through the notifyParent fields.
 */
#include "stage/StageBase.h"

#include "frame/Main.h"
#include "frame/McInBmpDisposer.h"
#include "frame/Utilities.h"
#include "input/ButtonManager.h"
#include "save/Tables.h"
#include "sound/SoundMaster.h"
#include "stage/StageParts.h"

using stageparts::fadeStep;
using stageparts::inTable;

namespace {
constexpr double kShrink = 0.9;
}

STAGE_BASE::STAGE_BASE() : main(Main::getInstance()) {}

STAGE_BASE::STAGE_BASE(std::string_view symbol) : rt::MovieClip(symbol), main(Main::getInstance()) {}

STAGE_BASE::~STAGE_BASE() = default;

void STAGE_BASE::show(const Part& part, bool on) {
  if (part) part->visible = on;
}

// ---- finding and wiring ------------------------------------------------------------------------

void STAGE_BASE::checkAllSetMC() {
  // The balloons have to be found before the box and the hit areas, which pass them to wire as the
  // part to shrink; in the opposite order wire would get null and the pressed part itself would
  // shrink.
  hostsCheck();
  clients1Check();
  clients2Check();
  catsCheck();
  balloonsCheck();
  boxCheck();
  hitAreaCheck();
  afterBackGroundCheck();
}

void STAGE_BASE::hostsCheck() {
  for (int n = 1; n <= MC_TYPE_MAX; ++n) {
    hosts[n] = child<rt::DisplayObjectContainer>("mc_host" + std::to_string(n));
    // Ends as the highest host number present, not the number of hosts; randHostDispFrom uses it
    // as its upper bound.
    if (hosts[n]) hostMax = n;
  }
}

void STAGE_BASE::clients1Check() {
  for (int n = 1; n <= MC_TYPE_MAX; ++n) clients[1][n] = child<rt::DisplayObjectContainer>("mc_client1_" + std::to_string(n));
}

void STAGE_BASE::clients2Check() {
  for (int n = 1; n <= MC_TYPE_MAX; ++n) clients[2][n] = child<rt::DisplayObjectContainer>("mc_client2_" + std::to_string(n));
}

void STAGE_BASE::catsCheck() {
  for (int n = 1; n <= MC_TYPE_MAX; ++n) cats[n] = child<rt::DisplayObjectContainer>("mc_cat" + std::to_string(n));
}

// A press-shrink button whose tap latches `code`; a press shrinks `shrinks` instead when given.
void STAGE_BASE::wire(const Part& part, int code, bool bottomAnchored, const Part& shrinks) {
  if (!part || !main || !main->buttonManager) return;
  std::weak_ptr<rt::DisplayObject> self = weak_from_this();
  TouchCallback latch = [self, code](rt::Event&) {
    if (auto s = std::static_pointer_cast<STAGE_BASE>(self.lock())) s->onTap(code);
  };
  ButtonManager& buttons = *main->buttonManager;
  buttons_.push_back(bottomAnchored ? buttons.addEventListenerDownStandard(part, std::move(latch), kShrink)
                                    : buttons.addEventListenerDownUp(part, std::move(latch), kShrink));
  if (shrinks) buttons.setOtherReduction(part, shrinks);
}

void STAGE_BASE::balloonsCheck() {
  balloonsBoxMC = child<rt::DisplayObjectContainer>("mc_boxBalloons");
  wire(balloonsBoxMC, BUTTON_BOX_BALLOONS, true, nullptr);
  balloonsClient1MC = child<rt::DisplayObjectContainer>("mc_client1Balloons");
  wire(balloonsClient1MC, BUTTON_CLIENT1_BALLOONS, true, nullptr);
  balloonsClient2MC = child<rt::DisplayObjectContainer>("mc_client2Balloons");
  wire(balloonsClient2MC, BUTTON_CLIENT2_BALLOONS, true, nullptr);
}

void STAGE_BASE::boxCheck() {
  boxMC = child<rt::DisplayObjectContainer>("mc_box");
  // The box and the host's hit area carry the same code as the box balloon, so a tap on one of the
  // three raises notifyParentBoxDisp.
  wire(boxMC, BUTTON_BOX_BALLOONS, false, balloonsBoxMC);
}

void STAGE_BASE::hitAreaCheck() {
  hostHitAreaMC = child<rt::DisplayObjectContainer>("mc_hostHitArea");
  wire(hostHitAreaMC, BUTTON_BOX_BALLOONS, false, balloonsBoxMC);
  client1HitAreaMC = child<rt::DisplayObjectContainer>("mc_client1HitArea");
  wire(client1HitAreaMC, BUTTON_CLIENT1_BALLOONS, false, balloonsClient1MC);
  client2HitAreaMC = child<rt::DisplayObjectContainer>("mc_client2HitArea");
  wire(client2HitAreaMC, BUTTON_CLIENT2_BALLOONS, false, balloonsClient2MC);
}

void STAGE_BASE::afterBackGroundCheck() { afterBackGroundMC = child<rt::DisplayObjectContainer>("mc_afterBackGround"); }

void STAGE_BASE::checkClientTalkMax(int stageNo) {
  client1TalkNum = client2TalkNum = 0;
  // Client 1's parts decide for both clients: without its balloon and hit area the method returns
  // before either limit is written. Without tables a limit becomes 0, and that client's talk
  // number then stays at 0.
  if (!balloonsClient1MC || !client1HitAreaMC) return;
  Tables* tables = main ? main->dataTable.get() : nullptr;
  _client1TalkMax = tables ? tables->isTalkNumCheck(stageNo, 1) : 0;
  if (!balloonsClient2MC || !client2HitAreaMC) return;
  _client2TalkMax = tables ? tables->isTalkNumCheck(stageNo, 2) : 0;
}

// ---- phase layouts -----------------------------------------------------------------------------

void STAGE_BASE::scenario1Deployment() {
  mcAllHide();
  sceneStat = STAT_SCENARIO_1;
}

void STAGE_BASE::scenarioBoxDeployment() {
  mcAllHide();
  sceneStat = STAT_SCENARIO_BOX;
}

void STAGE_BASE::cmDeployment() {
  mcAllHide();
  sceneStat = STAT_SCENARIO_CM;
}

void STAGE_BASE::scenario2Deployment() {
  mcAllHide();
  sceneStat = STAT_SCENARIO_2;
}

void STAGE_BASE::scenario3Deployment() {
  mcAllHide();
  sceneStat = STAT_SCENARIO_3;
}

void STAGE_BASE::mcAllHide() {
  mainDispClients.fill(0);
  show(boxMC, false);
  show(afterBackGroundMC, false);
  changeAllDispTalkRelationMC(false);
  hostAllHide();
  for (int c = 1; c <= MC_CLIENT_MAX; ++c)
    for (int n = 1; n <= MC_TYPE_MAX; ++n) {
      show(clients[c][n], false);
      clientsStats[c][n] = CLIENT_STAT_HIDE;
    }
  for (int n = 1; n <= MC_TYPE_MAX; ++n) show(cats[n], false);
}

void STAGE_BASE::changeAllDispTalkRelationMC(bool dispValue) {
  for (const Part* p : {&balloonsBoxMC, &balloonsClient1MC, &balloonsClient2MC, &hostHitAreaMC, &client1HitAreaMC,
                        &client2HitAreaMC})
    show(*p, dispValue);
}

void STAGE_BASE::hostDisp(int no) {
  if (tablesGone_ || !inTable(no, MC_TYPE_MAX)) return;
  show(hosts[no], true);
}

void STAGE_BASE::hostAllHide() {
  for (int n = 1; n <= MC_TYPE_MAX; ++n) show(hosts[n], false);
}

void STAGE_BASE::clientDisp(int client, int no) {
  if (tablesGone_ || !inTable(no, MC_TYPE_MAX) || !clients[client][no]) return;
  // Remembered because exitStep fades out only the pose recorded here for each client.
  mainDispClients[client] = no;
  clients[client][no]->visible = true;
  clientsStats[client][no] = CLIENT_STAT_DISP;
}

void STAGE_BASE::client1Disp(int no) { clientDisp(1, no); }
void STAGE_BASE::client2Disp(int no) { clientDisp(2, no); }

void STAGE_BASE::catDisp(int no) {
  if (!tablesGone_ && inTable(no, MC_TYPE_MAX)) show(cats[no], true);
}

void STAGE_BASE::boxDisp() { show(boxMC, true); }
void STAGE_BASE::balloonsBoxDisp() { show(balloonsBoxMC, true); }
void STAGE_BASE::balloonsClient1Disp() { show(balloonsClient1MC, true); }
void STAGE_BASE::balloonsClient2Disp() { show(balloonsClient2MC, true); }
void STAGE_BASE::hitAreaHostDisp() { show(hostHitAreaMC, true); }
void STAGE_BASE::hitAreaClient1Disp() { show(client1HitAreaMC, true); }
void STAGE_BASE::hitAreaClient2Disp() { show(client2HitAreaMC, true); }
void STAGE_BASE::afterBackGroundDisp() { show(afterBackGroundMC, true); }

void STAGE_BASE::puzzlePartsDisp() {
  boxDisp();
  balloonsBoxDisp();
  balloonsClient1Disp();
  hitAreaHostDisp();
  hitAreaClient1Disp();
}

// ---- frame step ----------------------------------------------------------------------------------

bool STAGE_BASE::play_loop() {
  // Taken and cleared before the early returns, so a tap made during a fade is dropped.
  const int tap = buttonFlg;
  buttonFlg = 0;
  if (clientAnimLoop()) return true;
  // The pause counts only the calls in which clientAnimLoop is idle, and it holds back the exit:
  // one requested during the pause begins on the call after it ends. Taps still work while the
  // pause runs.
  if (_clientDelayFlg == 1) {
    if (++sceneDelayCnt >= sceneDelayCntMax) _clientDelayFlg = 0;
  } else if (_clientExitFlg == EXIT_ALL) {
    exitStep();
    return true;
  }
  if (sceneStat != STAT_SCENARIO_BOX) return false;
  switch (tap) {
    case BUTTON_BOX_BALLOONS: notifyParentBoxDisp = 1; break;
    case BUTTON_CLIENT1_BALLOONS:
      // With a limit of 3, successive taps report 1, 2, 3, 3: the last number repeats.
      client1TalkNum = std::min(client1TalkNum + 1, _client1TalkMax);
      notifyParentClient1Talk = client1TalkNum;
      break;
    case BUTTON_CLIENT2_BALLOONS:
      client2TalkNum = std::min(client2TalkNum + 1, _client2TalkMax);
      notifyParentClient2Talk = client2TalkNum;
      break;
    default: break;
  }
  return false;
}

bool STAGE_BASE::isFadeDelayDisp() const {
  for (int c = 1; c <= MC_CLIENT_MAX; ++c)
    for (int n = 1; n <= MC_TYPE_MAX; ++n)
      if (clients[c][n] && clientsStats[c][n] == CLIENT_STAT_FADE_DELAY_IN) return true;
  return false;
}

// Works in three stages, a later one running only when the earlier ones are idle: plain fades in
// and out, then the gap counted by clientAnimDelayCnt, then the poses waiting in
// CLIENT_STAT_FADE_DELAY_IN. A delayed pose therefore appears only after the old one has gone.
bool STAGE_BASE::clientAnimLoop() {
  const int fps = main ? main->fps : 24;
  bool active = false;
  for (int c = 1; c <= MC_CLIENT_MAX; ++c)
    for (int n = 1; n <= MC_TYPE_MAX; ++n) {
      const Part& pose = clients[c][n];
      int& stat = clientsStats[c][n];
      if (!pose) continue;
      if (stat == CLIENT_STAT_FADE_IN) {
        pose->alpha = fadeStep(pose->alpha, 1);
        if (pose->alpha >= 1) {
          pose->alpha = 1;
          stat = CLIENT_STAT_DISP;
        }
        active = true;
      } else if (stat == CLIENT_STAT_FADE_OUT) {
        pose->alpha = fadeStep(pose->alpha, -1);
        if (pose->alpha <= 0) {
          pose->visible = false;
          // The hidden pose gets its full alpha back because clientDisp only makes it visible.
          pose->alpha = 1;
          stat = CLIENT_STAT_HIDE;
          // At 24 fps the call that ends the fade-out is followed by 24 waiting calls, and the
          // delayed pose takes its first step on the 25th. When no pose is waiting, no gap is set.
          if (isFadeDelayDisp()) clientAnimDelayCnt = fps;
        }
        active = true;
      }
    }
  if (active) return true;
  if (clientAnimDelayCnt > 0) {
    --clientAnimDelayCnt;
    return true;
  }
  for (int c = 1; c <= MC_CLIENT_MAX; ++c)
    for (int n = 1; n <= MC_TYPE_MAX; ++n) {
      const Part& pose = clients[c][n];
      if (!pose || clientsStats[c][n] != CLIENT_STAT_FADE_DELAY_IN) continue;
      pose->alpha = fadeStep(pose->alpha, 1);
      if (pose->alpha >= 1) {
        pose->alpha = 1;
        clientsStats[c][n] = CLIENT_STAT_DISP;
      }
      active = true;
    }
  return active;
}

// Fades the box and the recorded client poses side by side. Whichever reaches 0 first stays there,
// and nothing is hidden or given back its full alpha until all of them are at 0.
void STAGE_BASE::exitStep() {
  if (boxMC) boxMC->alpha = std::max(0.0, fadeStep(boxMC->alpha, -1));
  bool gone = true;
  for (int c = 1; c <= MC_CLIENT_MAX; ++c) {
    const Part& pose = clients[c][mainDispClients[c]];
    if (mainDispClients[c] == 0 || !pose) continue;
    pose->alpha = std::max(0.0, fadeStep(pose->alpha, -1));
    if (pose->alpha > 0) gone = false;
  }
  if ((boxMC && boxMC->alpha > 0) || !gone) return;
  if (boxMC) {
    boxMC->visible = false;
    boxMC->alpha = 1;
  }
  for (int c = 1; c <= MC_CLIENT_MAX; ++c) {
    const int no = mainDispClients[c];
    if (no == 0 || !clients[c][no]) continue;
    clients[c][no]->visible = false;
    clients[c][no]->alpha = 1;
    // A pose the exit hid counts as hidden at once.
    clientsStats[c][no] = CLIENT_STAT_HIDE;
  }
  mainDispClients.fill(0);
  _clientExitFlg = 0;
  // At 24 fps this makes a pause of 36 calls.
  startScenePause(static_cast<int>((main ? main->fps : 24) * 1.5));
}

// A pause already running is replaced, not extended: the count starts again at 0 with the new
// length.
void STAGE_BASE::startScenePause(int frames) {
  _clientDelayFlg = 1;
  sceneDelayCnt = 0;
  sceneDelayCntMax = frames;
}

// The sound plays at once, but the fade begins only when play_loop has finished the pose fades and
// a running pause.
void STAGE_BASE::startClientExit() {
  _clientExitFlg = EXIT_ALL;
  if (main && main->soundMaster) main->soundMaster->playSE("SE_DOOR_OPEN_CLOSE");
}

// ---- pose requests -------------------------------------------------------------------------------

void STAGE_BASE::requestPose(const std::string& pose, PoseRequest kind) {
  if (tablesGone_) return;
  const size_t cut = pose.find('_');
  if (cut == std::string::npos) return;
  const size_t end = pose.find('_', cut + 1);
  // The text is a client, an underscore and a pose number; a second underscore and what follows it
  // are ignored. For "2_12_x" cut is 1 and end is 4, so the client is 2 and the pose is 12. Text
  // without an underscore, or with a client outside the range, changes nothing.
  const int client = textToInt(std::string_view(pose).substr(0, cut));
  const int target = textToInt(std::string_view(pose).substr(cut + 1, end == std::string::npos ? end : end - cut - 1));
  if (!inTable(client, MC_CLIENT_MAX)) return;
  // A new request cancels a gap still being counted; a fade-out that ends later sets it again if a
  // delayed pose is waiting.
  clientAnimDelayCnt = 0;
  bool changed = false;
  auto into = [&](const Part& clip, int& stat, int to) {
    stat = to;
    // A fade-out goes on from the present alpha, while both kinds of fade-in start visible at 0. A
    // pose called back in the middle of its fade-out thus restarts from 0.
    if (to != CLIENT_STAT_FADE_OUT) {
      clip->visible = true;
      clip->alpha = 0;
    }
    changed = true;
  };
  for (int n = 1; n <= MC_TYPE_MAX; ++n) {
    const Part& clip = clients[client][n];
    int& stat = clientsStats[client][n];
    if (!clip) continue;
    const bool leaving = stat == CLIENT_STAT_HIDE || stat == CLIENT_STAT_FADE_OUT;
    if (kind == PoseRequest::Hide) {
      if (n == target && !leaving) into(clip, stat, CLIENT_STAT_FADE_OUT);
    } else if (n != target) {
      // A target number that has no clip still sends the client's other poses out.
      if (!leaving) into(clip, stat, CLIENT_STAT_FADE_OUT);
    } else if (kind == PoseRequest::CrossFade) {
      // A cross-fade also takes over a target waiting for its delayed fade-in, which then starts
      // along with the fade-outs.
      if (stat != CLIENT_STAT_DISP && stat != CLIENT_STAT_FADE_IN) into(clip, stat, CLIENT_STAT_FADE_IN);
    } else if (leaving) {
      into(clip, stat, CLIENT_STAT_FADE_DELAY_IN);
    }
  }
  // A repeated request that finds the poses already as asked leaves the pause alone.
  if (changed) startScenePause(main ? main->fps : 24);
}

void STAGE_BASE::clientFadeDisp(const std::string& pose) { requestPose(pose, PoseRequest::CrossFade); }
void STAGE_BASE::clientFadeDelayDisp(const std::string& pose) { requestPose(pose, PoseRequest::DelayedIn); }
void STAGE_BASE::clientFadeHide(const std::string& pose) { requestPose(pose, PoseRequest::Hide); }

// ---- host pose and music -------------------------------------------------------------------------

void STAGE_BASE::randHostDisp() { randHostDispFrom(HOST_NANAME); }

void STAGE_BASE::randHostDispFrom(int from) {
  hostAllHide();
  if (hostMax < from) return;
  hostDisp(MyUtil::xGetRandom(from, hostMax));
}

void STAGE_BASE::startFadeStageBGM() {
  if (main && main->pro) main->pro->playFadeBGM("BGM_MAIN");
}

void STAGE_BASE::startFadeAfterBGM() {
  if (main && main->pro) main->pro->playFadeBGM("BGM_AFTER");
}

// ---- disposal ------------------------------------------------------------------------------------

void STAGE_BASE::dispose(Part& part) {
  if (!part) return;
  if (main && main->mcInBmpDisposer) main->mcInBmpDisposer->deleteDisplayObject(part);
  part.reset();
}

void STAGE_BASE::remove() {
  // The registrations go first, so that no tap arrives for a part being disposed of.
  buttons_.clear();
  for (Part* p : {&boxMC, &balloonsBoxMC, &balloonsClient1MC, &balloonsClient2MC, &hostHitAreaMC,
                  &client1HitAreaMC, &client2HitAreaMC, &afterBackGroundMC})
    dispose(*p);
  for (Part& p : hosts) dispose(p);
  for (int c = 1; c <= MC_CLIENT_MAX; ++c)
    for (Part& p : clients[c]) dispose(p);
  for (Part& p : cats) dispose(p);
  for (PoseStats& s : clientsStats) s.fill(CLIENT_STAT_HIDE);
  mainDispClients.fill(0);
  // From here on hostDisp, clientDisp, catDisp and the pose requests return at once. main is
  // cleared last, since dispose and disposeTree use it.
  tablesGone_ = true;
  stageparts::disposeTree(main, shared_from_this());
  main = nullptr;
}
