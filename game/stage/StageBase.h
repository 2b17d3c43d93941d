#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/life.h"
#include "platform/display/movie_clip.h"
#include "save/Pro.h"

class Main;

// The shop picture of one stage: the host, up to two clients, the cat, the puzzle box with its
// balloons and touch areas, and the after-story background, all named children of the layout clip.
// It lays out each phase, fades client poses, plays the clients' exit, turns taps into requests for
// its owner (notify fields, read and reset by the owner after each play_loop) and frees its tree.
// Every pose table runs from 1; slot 0 is never used. Numbers from outside (pose references, pose
// and host numbers) are read only within 1 to their limit.
class STAGE_BASE : public rt::MovieClip {
 public:
  static constexpr int BUTTON_BOX_BALLOONS = 1;
  static constexpr int BUTTON_CLIENT1_BALLOONS = 2;
  static constexpr int BUTTON_CLIENT2_BALLOONS = 3;
  static constexpr int STAT_SCENARIO_1 = 1;
  static constexpr int STAT_SCENARIO_BOX = 2;
  static constexpr int STAT_SCENARIO_CM = 3;
  static constexpr int STAT_SCENARIO_2 = 4;
  static constexpr int STAT_SCENARIO_3 = 5;
  static constexpr int EXIT_ALL = 100;
  static constexpr int HOST_NANAME = 1;
  static constexpr int HOST_NAYAMU = 2;
  static constexpr int HOST_MASSUGU = 3;
  static constexpr int HOST_IPPUKU = 4;
  static constexpr int HOST_HODUE = 5;

  using Part = std::shared_ptr<rt::DisplayObjectContainer>;

  STAGE_BASE();
  explicit STAGE_BASE(std::string_view symbol);
  ~STAGE_BASE() override;

  int notifyParentBoxDisp = 0;
  int notifyParentClient1Talk = 0;
  int notifyParentClient2Talk = 0;

  // One frame step; true while a pose fade, the pause between a fade-out and a waiting fade-in, or
  // the exit runs (a tap latched meanwhile is dropped).
  virtual bool play_loop();
  virtual void remove();
  virtual void checkAllSetMC();
  virtual void checkClientTalkMax(int stageNo);
  virtual void scenario1Deployment();
  virtual void scenarioBoxDeployment();
  virtual void cmDeployment();
  virtual void scenario2Deployment();
  virtual void scenario3Deployment();
  virtual void changeAllDispTalkRelationMC(bool dispValue);
  virtual void startClientExit();
  virtual int clientExitFlg() const { return _clientExitFlg; }
  virtual int clientDelayFlg() const { return _clientDelayFlg; }
  virtual int client1TalkMax() const { return _client1TalkMax; }
  virtual int client2TalkMax() const { return _client2TalkMax; }
  virtual void startFadeStageBGM();
  virtual void startFadeAfterBGM();
  // Pose references are "C_T": client C (1 or 2), pose T (1 to MC_TYPE_MAX).
  virtual void clientFadeDisp(const std::string& pose);
  virtual void clientFadeDelayDisp(const std::string& pose);
  virtual void clientFadeHide(const std::string& pose);
  virtual void randHostDisp();

  // Inspection: the phase of the last phase layout (0 before the first).
  int phase() const { return sceneStat; }
  int highestHost() const { return hostMax; }

 protected:
  virtual void mcAllHide();
  virtual void hostDisp(int no);
  virtual void hostAllHide();
  virtual void client1Disp(int no);
  virtual void client2Disp(int no);
  virtual void catDisp(int no);
  virtual void boxDisp();
  virtual void balloonsBoxDisp();
  virtual void balloonsClient1Disp();
  virtual void balloonsClient2Disp();
  virtual void hitAreaHostDisp();
  virtual void hitAreaClient1Disp();
  virtual void hitAreaClient2Disp();
  virtual void afterBackGroundDisp();

  // The puzzle phase's parts: box, box balloon, client-1 balloon, host and client-1 touch areas.
  void puzzlePartsDisp();
  // Draws a host pose from `from` to hostMax and shows it (LAST starts at 2).
  void randHostDispFrom(int from);
  // Hands a part to the display-tree disposer (detached from its parent); null does nothing.
  void dispose(Part& part);

  Main* main;

 private:
  static constexpr int MC_TYPE_MAX = Pro::MC_TYPE_MAX;
  static constexpr int MC_CLIENT_MAX = Pro::MC_CLIENT_MAX;
  static constexpr int CLIENT_STAT_HIDE = 0;
  static constexpr int CLIENT_STAT_DISP = 1;
  static constexpr int CLIENT_STAT_FADE_IN = 2;
  static constexpr int CLIENT_STAT_FADE_OUT = 3;
  static constexpr int CLIENT_STAT_FADE_DELAY_IN = 4;

  enum class PoseRequest { CrossFade, DelayedIn, Hide };

  using Poses = std::array<Part, MC_TYPE_MAX + 1>;
  using PoseStats = std::array<int, MC_TYPE_MAX + 1>;

  bool clientAnimLoop();
  bool isFadeDelayDisp() const;
  void exitStep();
  void requestPose(const std::string& pose, PoseRequest kind);
  void startScenePause(int frames);
  void clientDisp(int client, int no);
  static void show(const Part& part, bool on);

  void boxCheck();
  void hostsCheck();
  void clients1Check();
  void clients2Check();
  void catsCheck();
  void balloonsCheck();
  void hitAreaCheck();
  void afterBackGroundCheck();
  void wire(const Part& part, int code, bool bottomAnchored, const Part& shrinks);
  void onTap(int code) { buttonFlg = code; }

  int buttonFlg = 0;
  int sceneStat = 0;
  int sceneDelayCnt = 0;
  int sceneDelayCntMax = 0;
  int clientAnimDelayCnt = 0;
  int _clientExitFlg = 0;
  int _clientDelayFlg = 0;
  int client1TalkNum = 0;
  int _client1TalkMax = 0;
  int client2TalkNum = 0;
  int _client2TalkMax = 0;
  int hostMax = 0;
  std::array<int, MC_CLIENT_MAX + 1> mainDispClients{};
  Part boxMC;
  Part balloonsBoxMC;
  Part balloonsClient1MC;
  Part balloonsClient2MC;
  Part hostHitAreaMC;
  Part client1HitAreaMC;
  Part client2HitAreaMC;
  Poses hosts{};
  std::array<Poses, MC_CLIENT_MAX + 1> clients{};
  std::array<PoseStats, MC_CLIENT_MAX + 1> clientsStats{};
  Poses cats{};
  Part afterBackGroundMC;
  bool tablesGone_ = false;
  std::vector<rt::LifeToken> buttons_;  // the parts' press-shrink registrations, dropped by remove
};
