#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/life.h"
#include "platform/display/movie_clip.h"
#include "save/Pro.h"
#include "save/Tables.h"
#include "screens/BaseScene.h"

class AdFailurePop;
class AfterVideoPop;
class ConversationWindow;
class Footer;
class HakoPop;
class Header;
class ItemMC;
class ItemPop;
class ItemWaku;
class MenuPop;
class NotePop;
class ResultPop;
class STAGE_BASE;
class StorySkipPop;

// The scene in which one stage is played: the header slide and the start cover, the opening
// conversation, the puzzle phase with the box and item dialogs and the held item, the interlude,
// the closing conversation and the after story, to the result dialog. Input is latched by the
// handlers and acted on by the next play_loop; children report through notify fields that the
// scene reads and clears right after stepping them.
class GameScene : public BaseScene {
 public:
  static constexpr std::string_view SYMBOL = "GameScene";

  static constexpr int STAT_BEGIN_HEADER_ANIM = 1;
  static constexpr int STAT_BEGIN_FADE_DELAY = 2;
  static constexpr int STAT_BEGIN_FADE_OUT = 3;
  static constexpr int STAT_SCENARIO_START_DELAY = 4;
  static constexpr int STAT_SCENARIO_1 = 10;
  static constexpr int STAT_SCENARIO_TALK = 11;
  static constexpr int STAT_SCENARIO_CM = 12;
  static constexpr int STAT_SCENARIO_2_START_DELAY = 13;
  static constexpr int STAT_SCENARIO_2 = 14;
  static constexpr int STAT_OPENING_BOX = 20;
  static constexpr int STAT_BOX_END_DELAY = 21;
  static constexpr int STAT_SCENARIO_3 = 22;
  static constexpr int STAT_FADE_IN = 100;
  static constexpr int STAT_FADE_DELAY = 101;
  static constexpr int STAT_FADE_OUT = 102;

  static constexpr std::string_view TAG_SCENARIO_1 = "scenario_1";
  static constexpr std::string_view TAG_SCENARIO_CLIENT1_TALK = "talk_1_";
  static constexpr std::string_view TAG_SCENARIO_CLIENT2_TALK = "talk_2_";
  static constexpr std::string_view TAG_SCENARIO_CM = "cm_start";
  static constexpr std::string_view TAG_SCENARIO_2 = "scenario_2";
  static constexpr std::string_view TAG_SCENARIO_3 = "scenario_3";

  static constexpr int BUTTON_MENU = 1;
  static constexpr int MOUSE_DOWN = 1;
  static constexpr int MOUSE_UP = 2;
  static constexpr int MOUSE_MOVE = 3;
  static constexpr int MOUSE_LEEWAY_POINT = 100;

  GameScene();
  explicit GameScene(std::string_view symbol);
  ~GameScene() override;

  void _start() override;
  void play_loop() override;
  void _remove() override;
  void _delete() override;

  // Inspection (the driver's state dump and tests).
  int stat() const { return sceneStat; }
  int previousStat() const { return oldSceneStat; }
  int rowIndex() const { return scenarioIdx; }
  int heldItem() const;
  int playedStage() const { return stageNo; }
  bool logging() const { return isPushLog == 1; }
  bool talkHeard(int client, int talk) const;
  const std::vector<ScenarioRow>& rows() const { return stageScenarios; }
  const std::shared_ptr<ConversationWindow>& window() const { return conversationWindowMC; }
  const std::shared_ptr<STAGE_BASE>& stage() const { return stageMC; }
  const std::shared_ptr<ItemWaku>& slot() const { return itemWakuMC; }
  const std::shared_ptr<ItemMC>& swipe() const { return itemSwipeMC; }
  const std::shared_ptr<Header>& header() const { return headerMC; }
  const std::shared_ptr<Footer>& footer() const { return footerMC; }
  const std::shared_ptr<HakoPop>& hako() const { return hakoPop; }
  const std::shared_ptr<ItemPop>& item() const { return itemPop; }
  const std::shared_ptr<NotePop>& note() const { return notePop; }
  const std::shared_ptr<MenuPop>& menu() const { return menuPop; }
  const std::shared_ptr<ResultPop>& result() const { return resultPop; }
  const std::shared_ptr<AfterVideoPop>& afterVideo() const { return afterVideoPop; }
  const std::shared_ptr<StorySkipPop>& storySkip() const { return storySkipPop; }
  const std::shared_ptr<AdFailurePop>& adFailure() const { return adFailurePop; }
  const std::shared_ptr<rt::MovieClip>& beginFade() const { return beginFadeMC; }
  const std::shared_ptr<rt::MovieClip>& statFade() const { return statFadeMC; }

 protected:
  // The stage's scenario block and what it holds; tests give small fixture blocks here.
  virtual std::vector<ScenarioRow> stageScenario();
  virtual bool stageHasCm();
  virtual bool stageHasAfter();

 private:
  using Pop = std::shared_ptr<rt::MovieClip>;

  void onDown(rt::Event& e);
  void onUp(rt::Event& e);
  void onMove(rt::Event& e);
  void onMenu(rt::Event& e);
  void uiLoop();
  bool popLoop();
  void changeSceneStat(int next);
  void startStatFade();
  void stateStep(int mouse);
  void phaseSwitch();

  // Conversation driver.
  void scenario1Preparation();
  void cmPreparation();
  void scenario2Preparation();
  void scenario3Preparation();
  void clientTalkPreparation(std::string_view prefix, int talkNo);
  // Starts the segment whose first row holds tag, then enters state.
  void segmentPreparation(std::string_view tag, int state);
  // Enters the segment's state; a segment that ended during its set-up is closed now.
  void enterSegment(int state);
  void conversationStep();
  void conversationNext();
  void conversationContinuationCheck();
  void conversationEnd();
  bool checkScenarioTag(const std::string& tag);
  void catSound();
  void skipLogStory();
  void skipLogGimic();
  bool searchPassedLogIdx(std::string_view tag);
  void pushPassedLog();
  // The first row from the top whose tag cell contains tag; -1 when none does.
  int findRow(std::string_view tag) const;
  // True when idx is the block's end row or past the table.
  bool pastBlock(int idx) const;
  const ScenarioRow* rowAt(int idx) const;

  // Puzzle phase.
  void puzzleStep(int mouse, bool popOpened);
  void boxEndDelayPreparation();
  bool hakoOpened() const;

  // Stage end.
  void createResultPop();
  void createAfterVideoPop();
  void createStorySkipPop();
  void createAdFailurePop();
  void laterPopAllLayerRaise();
  // A late dialog made once, named, added and raised with the others over the rest.
  template <class P>
  void createLatePop(std::shared_ptr<P>& pop, const char* popName);
  void openResult(int timing);
  void adCallBackAfter(const std::string& result);
  void adCallBackHint(const std::string& result);
  void adCallBackStorySkip(const std::string& result);
  // A video that brought nothing: the failure notice for "canceled", the no-stock one for "failed".
  void videoFailed(const std::string& result);
  void playVideo(const std::string& eventName, void (GameScene::*callback)(const std::string&));
  void restartStage(int stage);

  int stageNo = 0;
  std::string stageTag;
  int storySkipFlg = 0;
  int gimicSkipFlg = 0;
  bool isCmFlg = false;
  int sceneStat = 0;
  int oldSceneStat = 0;
  int scenarioIdx = 0;
  int conversationDelayFlg = 0;
  int sceneDelayCnt = 0;
  double fadeMcfadeSpeed = 0;
  int scenarioLengthY = 0;
  int scenarioLengthX = 0;
  std::vector<ScenarioRow> stageScenarios;
  int isPushLog = 1;
  std::string talkSenarioTag;
  std::array<std::array<int, Pro::MC_TYPE_MAX + 1>, Pro::MC_TYPE_MAX + 1> talkAlreadyReads{};
  int nekoSeFlg = 0;
  int nekoSePlayFlg = 0;
  int buttonFlg = 0;
  int mouseFlg = 0;
  double mousePointX = 0;
  double mousePointY = 0;
  // A segment's end met while its first row was set up, acted on once its state is entered.
  bool preparing_ = false;
  bool endPending_ = false;

  std::shared_ptr<Header> headerMC;
  std::shared_ptr<Footer> footerMC;
  std::shared_ptr<rt::MovieClip> adDummyMC;
  std::shared_ptr<ItemWaku> itemWakuMC;
  std::shared_ptr<rt::MovieClip> beginFadeMC;
  std::shared_ptr<rt::MovieClip> statFadeMC;
  std::shared_ptr<ConversationWindow> conversationWindowMC;
  std::shared_ptr<rt::MovieClip> stageAreaMC;
  std::shared_ptr<ItemMC> itemSwipeMC;
  std::shared_ptr<rt::MovieClip> menuButton;
  std::shared_ptr<NotePop> notePop;
  std::shared_ptr<ItemPop> itemPop;
  std::shared_ptr<HakoPop> hakoPop;
  std::shared_ptr<MenuPop> menuPop;
  std::shared_ptr<STAGE_BASE> stageMC;
  std::shared_ptr<ResultPop> resultPop;
  std::shared_ptr<AfterVideoPop> afterVideoPop;
  std::shared_ptr<AdFailurePop> adFailurePop;
  std::shared_ptr<StorySkipPop> storySkipPop;

  std::vector<rt::LifeToken> registrations_;  // the scene's touch and menu-button registrations
};
