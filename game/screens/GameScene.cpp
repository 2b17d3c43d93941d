/*
 * Runs one stage from the opening fade to the result as a state machine stepped once a frame.
 * Input handlers merely latch; play_loop takes the latches, steps the interface and the dialogs,
 * then hands the frame to the puzzle or to the timed and conversation states. Scenario rows are
 * read through scenarioIdx, which moves on by taps until an end row picks what follows. Dialogs
 * report through notify flags that popLoop and uiLoop read and reset, and the skip flags in Pro
 * carry a choice over to the next start of the scene.
 */
#include "screens/GameScene.h"

#include <algorithm>
#include <utility>

#include "frame/Log.h"
#include "frame/Main.h"
#include "frame/McInBmpDisposer.h"
#include "frame/SceneController.h"
#include "frame/Utilities.h"
#include "input/ButtonManager.h"
#include "input/MyClickManager.h"
#include "platform/library/class_registry.h"
#include "save/SaveDataManager.h"
#include "screens/ConversationWindow.h"
#include "screens/ItemMC.h"
#include "screens/ItemWaku.h"
#include "screens/pop/AdFailurePop.h"
#include "screens/pop/AfterVideoPop.h"
#include "screens/pop/Footer.h"
#include "screens/pop/HakoPop.h"
#include "screens/pop/Header.h"
#include "screens/pop/ItemPop.h"
#include "screens/pop/MenuPop.h"
#include "screens/pop/NotePop.h"
#include "screens/pop/ResultPop.h"
#include "screens/pop/StorySkipPop.h"
#include "services/AdManager.h"
#include "services/VideoAdResult.h"
#include "sound/SoundMaster.h"
#include "stage/StageBase.h"

RT_REGISTER_CLASS("GameScene", GameScene);

namespace {
constexpr const char* kName = "GameScene";
// Opacity steps of 1/24 or 0.05 do not sum to exactly 0 or 1 in doubles.
constexpr double kAlphaTolerance = 1e-9;

// Empty pieces are kept: "a,,b" gives three pieces and an empty text gives one empty piece, so the
// result has at least one element.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> out;
  std::string::size_type start = 0;
  for (;;) {
    const auto at = text.find(separator, start);
    out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return out;
    start = at + 1;
  }
}

// What remains of tag after its first occurrence of prefix.
std::string after(const std::string& tag, std::string_view prefix) {
  // Text in front of the prefix survives as well: with the prefix "P", "xP3" becomes "x3". A tag
  // without the prefix comes back unchanged.
  const auto at = tag.find(prefix);
  return at == std::string::npos ? tag : tag.substr(0, at) + tag.substr(at + prefix.size());
}

bool holds(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }
}  // namespace

GameScene::GameScene() : GameScene(SYMBOL) {}

GameScene::GameScene(std::string_view symbol) : BaseScene(symbol) {
  name = std::string(SYMBOL);
}

GameScene::~GameScene() = default;

int GameScene::heldItem() const { return itemWakuMC ? itemWakuMC->itemNo() : 0; }

bool GameScene::talkHeard(int client, int talk) const {
  // Clients and talks count from 1. The 0 that clientTalkPreparation passes for a missing tag
  // piece is answered as not heard.
  if (client < 1 || client > Pro::MC_TYPE_MAX || talk < 1 || talk > Pro::MC_TYPE_MAX) return false;
  return talkAlreadyReads[client][talk] == 1;
}

std::vector<ScenarioRow> GameScene::stageScenario() {
  return main && main->dataTable ? main->dataTable->getStageScenario(stageNo) : std::vector<ScenarioRow>{};
}

bool GameScene::stageHasCm() { return main && main->dataTable && main->dataTable->isCmCheck(stageNo); }

bool GameScene::stageHasAfter() { return main && main->dataTable && main->dataTable->isScenario3Check(stageNo); }

// ---- the scene contract -------------------------------------------------------------------------

void GameScene::_start() {
  if (!main) return;
  main->obiAdd();
  registerLoop(*this);
  auto self = shared_from_this();
  if (main->myClickManager) {
    // The handlers capture this, so the tokens are kept in registrations_ and dropped in _remove,
    // before the scene is taken apart.
    registrations_.push_back(main->myClickManager->addEventListenerDownUp(
        self, [this](rt::Event& e) { onDown(e); }, [this](rt::Event& e) { onUp(e); }));
    registrations_.push_back(main->myClickManager->addEventListenerMove(self, [this](rt::Event& e) { onMove(e); }));
  }

  headerMC = requireChild<Header>("mc_header");
  footerMC = requireChild<Footer>("mc_footer");
  adDummyMC = requireChild<rt::MovieClip>("mc_adDummy");
  itemWakuMC = requireChild<ItemWaku>("mc_itemWaku");
  beginFadeMC = requireChild<rt::MovieClip>("mc_beginFade");
  statFadeMC = requireChild<rt::MovieClip>("mc_statFade");
  conversationWindowMC = requireChild<ConversationWindow>("mc_window");
  stageAreaMC = requireChild<rt::MovieClip>("mc_stageArea");
  itemSwipeMC = requireChild<ItemMC>("mc_itemSwipe");
  menuButton = requireChild<rt::MovieClip>("button_menu");
  notePop = requireChild<NotePop>("pop_note");
  itemPop = requireChild<ItemPop>("pop_item");
  hakoPop = requireChild<HakoPop>("pop_hako");
  menuPop = requireChild<MenuPop>("pop_menu");
  if (menuButton && main->buttonManager)
    registrations_.push_back(
        main->buttonManager->addEventListenerDownUp(menuButton, [this](rt::Event& e) { onMenu(e); }, 0.9));

  stageNo = main->saveDataManager ? main->saveDataManager->stageSelectNo() : 0;
  stageTag = main->dataTable ? main->dataTable->getStageTag(stageNo) : std::string();
  // At 24 frames a second this is 1/24 a frame, so the opening fade takes one second whatever the
  // rate. The lower bound of 1 prevents a division by zero.
  fadeMcfadeSpeed = 1.0 / std::max(1, main->fps);
  isCmFlg = stageHasCm();
  if (main->pro) {
    // The request is taken over and cleared in Pro at once; otherwise the next start of the scene
    // would skip again without being asked.
    storySkipFlg = main->pro->storySkipFlg;
    gimicSkipFlg = main->pro->gimicSkipFlg;
    main->pro->storySkipFlg = 0;
    main->pro->gimicSkipFlg = 0;
  }

  const int correction = main->pro ? main->pro->dispCorrectionY() : 0;
  if (adDummyMC) adDummyMC->y += correction;
  if (menuButton) menuButton->y -= correction;
  Tutility::toEnabled(adDummyMC, false);
  Tutility::toEnabled(itemWakuMC, false);

  if (headerMC) {
    headerMC->changeStageData(stageNo);
    headerMC->setStageStartAnim();
  }
  if (statFadeMC) statFadeMC->visible = false;
  changeSceneStat(STAT_BEGIN_HEADER_ANIM);

  stageScenarios = stageScenario();
  scenarioLengthY = int(stageScenarios.size());
  scenarioLengthX = stageScenarios.empty() ? 0 : 3;
  for (auto& row : talkAlreadyReads) row.fill(0);

  // The stage class is looked up by name, so a stage tag "X" needs a class registered as
  // "src.stage.stages.STAGE_X". An object that is not a STAGE_BASE turns into null and is handled
  // like a missing one.
  stageMC = std::dynamic_pointer_cast<STAGE_BASE>(
      rt::ClassRegistry::instance().create("src.stage.stages.STAGE_" + stageTag));
  if (!stageMC) {
    Log::logError(kName, "_start() @ no stage set for the stage tag \"" + stageTag + "\"");
    if (main->sceneController) main->sceneController->toScene("SelectScene");
    return;
  }
  if (stageAreaMC) {
    if (main->mcInBmpDisposer) main->mcInBmpDisposer->deleteDisplayObject(stageAreaMC, false);
    stageMC->name = "mc_stage";
    stageMC->x = 0;
    stageMC->y = 0;
    stageAreaMC->addChild(stageMC);
  }
  stageMC->checkAllSetMC();
  stageMC->checkClientTalkMax(stageNo);
  if (itemWakuMC) itemWakuMC->visible = false;

  // This lays out the stage and fills the log for the chosen entry point. The jump to the matching
  // state comes later, in STAT_SCENARIO_START_DELAY, which is why the two local flags stay set
  // here. The story skip wins if both are set.
  if (storySkipFlg > 0) {
    skipLogStory();
    stageMC->scenarioBoxDeployment();
    if (itemWakuMC) itemWakuMC->visible = true;
  } else if (gimicSkipFlg > 0) {
    skipLogGimic();
    if (headerMC) headerMC->doorSoundSkip();
    stageMC->scenario3Deployment();
    if (notePop) notePop->startAfter();
    main->afterView = 1;
  } else {
    stageMC->scenario1Deployment();
  }

  if (conversationWindowMC) conversationWindowMC->closeWindow();
  if (itemSwipeMC) itemSwipeMC->closeItem();
  if (notePop) notePop->noteInit(stageTag);
  if (hakoPop) hakoPop->hakoInit(stageTag);
  if (main->adManager) main->adManager->showFooter();
}

// Clearing the latches keeps a touch or menu press made just before the change from being acted on
// by a later frame step.
void GameScene::_remove() {
  registrations_.clear();
  mouseFlg = 0;
  buttonFlg = 0;
  BaseScene::_remove();
}

// Works in three passes: stop and unregister, let each part clean up through remove() or the
// disposer, then drop the references. Resetting a pointer earlier would skip that part's cleanup,
// as the calls are guarded by null tests. The dialogs made on demand may well be null here.
void GameScene::_delete() {
  Tutility::_stopAllMovieClips(shared_from_this());
  registrations_.clear();
  if (main && main->myClickManager) main->myClickManager->removeEventListenerAll(shared_from_this());
  stageScenarios.clear();
  for (auto& row : talkAlreadyReads) row.fill(0);
  if (headerMC) headerMC->remove();
  if (footerMC) footerMC->remove();
  if (conversationWindowMC) conversationWindowMC->remove();
  if (stageMC) stageMC->remove();
  if (itemWakuMC) itemWakuMC->remove();
  if (itemSwipeMC) itemSwipeMC->remove();
  // These four are plain clips without a remove() of their own, so the disposer takes them down.
  if (main && main->mcInBmpDisposer)
    for (const auto& part : {adDummyMC, beginFadeMC, statFadeMC, stageAreaMC})
      if (part) main->mcInBmpDisposer->deleteDisplayObject(part);
  if (notePop) notePop->remove();
  if (itemPop) itemPop->remove();
  if (hakoPop) hakoPop->remove();
  if (resultPop) resultPop->remove();
  if (afterVideoPop) afterVideoPop->remove();
  if (storySkipPop) storySkipPop->remove();
  if (adFailurePop) adFailurePop->remove();
  if (menuPop) menuPop->remove();
  headerMC.reset();
  footerMC.reset();
  adDummyMC.reset();
  itemWakuMC.reset();
  beginFadeMC.reset();
  statFadeMC.reset();
  conversationWindowMC.reset();
  stageAreaMC.reset();
  itemSwipeMC.reset();
  menuButton.reset();
  notePop.reset();
  itemPop.reset();
  hakoPop.reset();
  menuPop.reset();
  stageMC.reset();
  resultPop.reset();
  afterVideoPop.reset();
  adFailurePop.reset();
  storySkipPop.reset();
  removeChildren();
}


// ---- input latches ------------------------------------------------------------------------------

void GameScene::onDown(rt::Event& e) {
  // One latch serves all three touch events, so the last one before a frame step wins: a press and
  // release within one frame arrive as a release.
  mouseFlg = MOUSE_DOWN;
  mousePointX = e.stageX;
  mousePointY = e.stageY;
}

void GameScene::onMove(rt::Event& e) {
  mouseFlg = MOUSE_MOVE;
  mousePointX = e.stageX;
  // The point is lifted so that a dragged item shows above the finger. A press is stored unlifted
  // because it is tested against the item frame itself.
  mousePointY = e.stageY - MOUSE_LEEWAY_POINT;
}

// The coordinates stay as they are, so a release is judged at the last press or move point.
void GameScene::onUp(rt::Event&) { mouseFlg = MOUSE_UP; }

void GameScene::onMenu(rt::Event&) { buttonFlg = BUTTON_MENU; }

// ---- the frame step -----------------------------------------------------------------------------

void GameScene::changeSceneStat(int next) {
  // The state being left is remembered because the fade states decide by oldSceneStat what to lay
  // out and where to go on.
  oldSceneStat = sceneStat;
  sceneStat = next;
}

void GameScene::startStatFade() {
  changeSceneStat(STAT_FADE_IN);
  if (statFadeMC) {
    statFadeMC->visible = true;
    statFadeMC->alpha = 0;
  }
}

void GameScene::play_loop() {
  if (!main) return;
  if (main->saveDataManager) main->saveDataManager->playLoop();
  // Taken and cleared before anything else runs, so an input acts for one frame at most, even if
  // the current state ignores it.
  const int mouse = mouseFlg;
  const int button = buttonFlg;
  mouseFlg = 0;
  buttonFlg = 0;
  uiLoop();
  const bool popOpened = popLoop();
  // Read after popLoop, since a dialog's step may change the state. The copy also serves the menu
  // test below, which thus goes by the state this step began with, not the one it may have moved
  // to.
  const int stat = sceneStat;
  if (stat == STAT_OPENING_BOX)
    puzzleStep(mouse, popOpened);
  else
    stateStep(mouse);
  // A menu press in the opening, delay and fade states is dropped, as its latch has already been
  // cleared.
  switch (stat) {
    case STAT_SCENARIO_1:
    case STAT_SCENARIO_TALK:
    case STAT_SCENARIO_CM:
    case STAT_SCENARIO_2_START_DELAY:
    case STAT_SCENARIO_2:
    case STAT_OPENING_BOX:
    case STAT_SCENARIO_3:
      if (button == BUTTON_MENU && menuPop) menuPop->popOpen();
      break;
    default:
      break;
  }
}

void GameScene::stateStep(int) {
  const int fps = main->fps;
  switch (sceneStat) {
    case STAT_BEGIN_HEADER_ANIM:
      if (headerMC && headerMC->play_loop()) return;
      changeSceneStat(STAT_BEGIN_FADE_DELAY);
      sceneDelayCnt = 0;
      if (stageMC) {
        // gimicSkipFlg is still set at this point; STAT_SCENARIO_START_DELAY clears it later.
        // Clearing it earlier would start the wrong music for a skip to the after story.
        if (gimicSkipFlg > 0)
          stageMC->startFadeAfterBGM();
        else
          stageMC->startFadeStageBGM();
      }
      return;
    case STAT_BEGIN_FADE_DELAY:
      // The product is cut to whole frames: 24 frames a second give 36, and 25 give 37.
      if (++sceneDelayCnt >= int(fps * 1.5)) changeSceneStat(STAT_BEGIN_FADE_OUT);
      return;
    case STAT_BEGIN_FADE_OUT:
      if (!beginFadeMC) {
        changeSceneStat(STAT_SCENARIO_START_DELAY);
        sceneDelayCnt = 0;
        return;
      }
      beginFadeMC->alpha -= fadeMcfadeSpeed;
      // The tolerance ends the fade on the intended frame; a tiny positive rest from the
      // subtractions would otherwise cost one more.
      if (beginFadeMC->alpha <= kAlphaTolerance) {
        beginFadeMC->alpha = 0;
        beginFadeMC->visible = false;
        changeSceneStat(STAT_SCENARIO_START_DELAY);
        sceneDelayCnt = 0;
      }
      return;
    case STAT_SCENARIO_START_DELAY:
      if (++sceneDelayCnt < int(fps * 0.5)) return;
      // Three entries part here: a story skip goes straight to the puzzle, a gimmick skip to the
      // third segment, and a normal start to the first. Each skip flag is used up here.
      if (storySkipFlg > 0) {
        storySkipFlg = 0;
        changeSceneStat(STAT_OPENING_BOX);
      } else if (gimicSkipFlg > 0) {
        gimicSkipFlg = 0;
        scenario3Preparation();
      } else {
        scenario1Preparation();
      }
      return;
    case STAT_SCENARIO_1:
    case STAT_SCENARIO_TALK:
    case STAT_SCENARIO_CM:
    case STAT_SCENARIO_2:
    case STAT_SCENARIO_3:
      conversationStep();
      return;
    case STAT_SCENARIO_2_START_DELAY:
      if (++sceneDelayCnt >= fps) scenario2Preparation();
      return;
    case STAT_BOX_END_DELAY:
      if (++sceneDelayCnt < fps) return;
      // With a CM segment the way to scenario 2 is longer: the segment's end starts the fade, and
      // the fade-out leads to STAT_SCENARIO_2_START_DELAY.
      if (isCmFlg)
        cmPreparation();
      else
        scenario2Preparation();
      return;
    case STAT_FADE_IN:
      if (!statFadeMC) return;
      // Steps of 0.05 cover the screen in 20 frames, whatever the frame rate.
      statFadeMC->alpha += 0.05;
      if (statFadeMC->alpha >= 1 - kAlphaTolerance) {
        statFadeMC->alpha = 1;
        sceneDelayCnt = 0;
        // The stage is changed at full cover, so the player does not see the parts being swapped.
        phaseSwitch();
        // Assigned directly and not through changeSceneStat, which would overwrite oldSceneStat
        // with STAT_FADE_IN. The fade-out still needs the segment that started the fade, and the
        // step to STAT_FADE_OUT keeps it the same way.
        sceneStat = STAT_FADE_DELAY;
      }
      return;
    case STAT_FADE_DELAY:
      if (++sceneDelayCnt >= int(fps * 0.5)) sceneStat = STAT_FADE_OUT;
      return;
    case STAT_FADE_OUT:
      if (!statFadeMC) return;
      statFadeMC->alpha -= 0.05;
      if (statFadeMC->alpha <= kAlphaTolerance) {
        statFadeMC->visible = false;
        statFadeMC->alpha = 1;
        // The end of the first segment opens the puzzle; the end of the CM segment leads to the
        // second segment after another second.
        if (oldSceneStat == STAT_SCENARIO_1) {
          changeSceneStat(STAT_OPENING_BOX);
        } else if (oldSceneStat == STAT_SCENARIO_CM) {
          sceneDelayCnt = 0;
          changeSceneStat(STAT_SCENARIO_2_START_DELAY);
        }
      }
      return;
    default:
      return;
  }
}

void GameScene::phaseSwitch() {
  if (!stageMC) return;
  if (oldSceneStat == STAT_SCENARIO_1) {
    stageMC->scenarioBoxDeployment();
    if (itemWakuMC) itemWakuMC->visible = true;
  } else if (oldSceneStat == STAT_SCENARIO_CM) {
    stageMC->scenario2Deployment();
    if (itemWakuMC) itemWakuMC->useItem();
    AdManager* ad = main->adManager.get();
    const int last = main->dataTable ? main->dataTable->stageNum() : Tables::CLEAR_STAGE_MAX;
    // The interstitial comes with the covered screen after a CM segment, but not on the last
    // stage. Without a data table CLEAR_STAGE_MAX stands in for the number of the last stage.
    if (ad && ad->isReadyInterstitial() && stageNo != last) {
      main->updateLastInterTime();
      if (main->saveDataManager && main->saveDataManager->stageClearNumMax() >= Tables::INTER_AD_TIMING &&
          main->sceneController)
        main->sceneController->showInterNow("BoxOpen");
    }
  }
}

void GameScene::uiLoop() {
  // Read before the footer's step, so the note also follows the step in which the footer comes to
  // rest.
  const bool footerMoving = footerMC && footerMC->isMoving();
  if (headerMC) headerMC->play_loop();
  if (!footerMC) return;
  footerMC->play_loop();
  if (const int content = footerMC->notifyParentContentNo(); content > 0) {
    // The note opens only if the footer accepts the request; the request is cleared in either case
    // and so is not tried again next frame.
    if (footerMC->openCommon(content) && notePop) {
      notePop->popOpen();
      notePop->changeContent(content);
      if (itemWakuMC) itemWakuMC->visible = false;
    }
    footerMC->notifyParentContentNo(0);
  }
  if (footerMC->notifyParentClose() > 0) {
    if (footerMC->closeCommon()) {
      if (notePop) notePop->popClose();
      // In the third segment the item frame stays hidden, as it was when the after story was set
      // up.
      if (itemWakuMC && sceneStat != STAT_SCENARIO_3) itemWakuMC->visible = true;
    }
    footerMC->notifyParentClose(0);
  }
  if (footerMC->notifyParentCloseEnd > 0) {
    footerMC->notifyParentCloseEnd = 0;
    if (notePop) notePop->closeEnd();
  }
  if (footerMoving && notePop) notePop->moveNotePosY(footerMC->y);
}

// Steps the dialogs and carries out what they ask for. The result tells whether one of them is
// open, which blocks item dragging in puzzleStep. The box dialog is left out of that result on
// purpose of the drag: items are dropped on it while it is open.
bool GameScene::popLoop() {
  bool opened = false;
  if (notePop) {
    notePop->play_loop();
    if (notePop->notifyParentAdView() > 0) {
      // Locked until the video has reported back: adCallBackHint unlocks the note, or the branch
      // below does so at once when no video is ready.
      notePop->changeEnabled(false);
      if (main->adManager && main->adManager->isReadyRewardedAd()) {
        const int stat = main->saveDataManager ? main->saveDataManager->getHintAnsStat(stageNo) : -1;
        const std::string eventName = stat == SaveDataManager::HINT_STAT_NONE   ? "StageHint"
                                      : stat == SaveDataManager::HINT_STAT_HINT ? "StageAnser"
                                                                                : "";
        playVideo(eventName, &GameScene::adCallBackHint);
      } else {
        notePop->changeEnabled(true);
        videoFailed(std::string(VideoAdResult::FAILED));
      }
      if (notePop) notePop->notifyParentAdView(0);
    }
    opened = opened || notePop->stat() > 0;
  }
  if (itemPop) {
    itemPop->play_loop();
    if (itemPop->notifyParentClose > 0) {
      if (stageMC) stageMC->randHostDisp();
      itemPop->notifyParentClose = 0;
    }
    opened = opened || itemPop->stat() > 0;
  }
  if (hakoPop) {
    hakoPop->play_loop();
    // The next segment's stage is laid out while the box dialog is still up. The state itself
    // changes later, when the dialog runs the callback and boxEndDelayPreparation starts the
    // one-second wait. The clear is recorded right away and does not depend on that callback.
    if (hakoPop->notifyParentClear > 0) {
      hakoPop->notifyParentClear = 0;
      if (stageMC) {
        if (isCmFlg)
          stageMC->cmDeployment();
        else
          stageMC->scenario2Deployment();
      }
      hakoPop->setCallBackFunction(sceneCallback<>(std::function<void()>([this] { boxEndDelayPreparation(); })));
      if (main->saveDataManager) main->saveDataManager->changedStageStatClear(stageNo);
    }
    if (hakoPop->notifyParentItemGetFlg > 0) {
      // The item number is carried in the flag itself, so it is copied before the flag is reset.
      const int got = hakoPop->notifyParentItemGetFlg;
      if (itemWakuMC) itemWakuMC->setItem(stageTag, got);
      if (itemPop) itemPop->popOpen(stageTag, got);
      hakoPop->notifyParentItemGetFlg = 0;
    }
    if (hakoPop->notifyParentHakoClose > 0) {
      if (stageMC) stageMC->randHostDisp();
      hakoPop->notifyParentHakoClose = 0;
    }
  }
  if (resultPop) {
    resultPop->play_loop();
    if (resultPop->notifyParentStageNextFlg > 0) {
      resultPop->notifyParentStageNextFlg = 0;
      const int next = stageNo + 1;
      // Without save data the state falls back to STEP_MIKAIHO. The branch below uses
      // saveDataManager untested and so relies on that value differing from the states it
      // compares.
      const int stat = main->saveDataManager ? main->saveDataManager->getStageStat(next) : Tables::STEP_MIKAIHO;
      if (stat == Tables::STEP_KAIHO_TAIKI || stat == Tables::STEP_NEW || stat == Tables::STEP_TAIKI) {
        main->saveDataManager->changedNextStage(stageNo);
        if (main->sceneController) main->sceneController->toScene("GameScene");
        if (main->soundMaster) main->soundMaster->stopFadeBGM(1000);
        main->playSE("SE_BUTTON");
      } else if (stat == Tables::STEP_CLEAR) {
        main->playSE("SE_BUTTON");
        createStorySkipPop();
        storySkipPop->popOpen(next);
      }
    }
    if (resultPop) opened = opened || resultPop->stat() > 0;
  }
  if (afterVideoPop) {
    afterVideoPop->play_loop();
    // Declining the video goes straight to the result. The stage music is started again because
    // conversationEnd faded it out when it opened this dialog.
    if (afterVideoPop->notifyParentNotInterested > 0) {
      afterVideoPop->notifyParentNotInterested = 0;
      openResult(Tables::RESULT_TIMING_SCENARIO);
      if (stageMC) stageMC->startFadeStageBGM();
    }
    if (afterVideoPop->notifyParentAfterView > 0) {
      afterVideoPop->notifyParentAfterView = 0;
      if (main->adManager && main->adManager->isReadyRewardedAd()) {
        playVideo("AfterStory", &GameScene::adCallBackAfter);
      } else {
        afterVideoPop->changeButtonEnabled(true);
        videoFailed(std::string(VideoAdResult::FAILED));
      }
    }
    if (afterVideoPop) opened = opened || afterVideoPop->stat() > 0;
  }
  if (adFailurePop) {
    adFailurePop->play_loop();
    opened = opened || adFailurePop->stat() > 0;
  }
  if (storySkipPop) {
    storySkipPop->play_loop();
    if (storySkipPop->notifyParentAdActivate() > 0) {
      storySkipPop->notifyParentAdActivate(0);
      if (resultPop) resultPop->showRectan();
    }
    if (storySkipPop->notifyParentBeginning > 0) {
      // The three choices exclude one another within a frame: beginning comes before gimmick, and
      // gimmick before after story.
      storySkipPop->notifyParentBeginning = 0;
      restartStage(storySkipPop->stageNo());
    } else if (storySkipPop->notifyParentGimic > 0) {
      storySkipPop->notifyParentGimic = 0;
      // Pro outlives this scene object, so the flag set here is what the next _start reads to
      // begin at the puzzle.
      if (main->pro) main->pro->storySkipFlg = 1;
      restartStage(storySkipPop->stageNo());
    } else if (storySkipPop->notifyParentAfter > 0) {
      storySkipPop->notifyParentAfter = 0;
      if (main->adManager && main->adManager->isReadyRewardedAd()) {
        playVideo("AfterStory", &GameScene::adCallBackStorySkip);
      } else {
        storySkipPop->changeButtonEnabled(true);
        videoFailed(std::string(VideoAdResult::FAILED));
      }
    }
    if (storySkipPop) opened = opened || storySkipPop->stat() > 0;
  }
  if (menuPop) {
    menuPop->play_loop();
    if (menuPop->notifyParentChangeWriteSpeed > 0) {
      if (conversationWindowMC) conversationWindowMC->changeWriteSpeed();
      menuPop->notifyParentChangeWriteSpeed = 0;
    }
    opened = opened || menuPop->stat() > 0;
  }
  return opened;
}

// ---- the conversation driver --------------------------------------------------------------------

const ScenarioRow* GameScene::rowAt(int idx) const {
  // The pointer leads into stageScenarios and is good only until that list is changed or cleared.
  if (idx < 0 || idx >= int(stageScenarios.size())) return nullptr;
  return &stageScenarios[idx];
}

bool GameScene::pastBlock(int idx) const {
  const ScenarioRow* row = rowAt(idx);
  if (!row) return true;
  // A closing row with "+" in all three cells counts as lying past the end. The same row further
  // up is treated as an ordinary one.
  return idx == int(stageScenarios.size()) - 1 && row->tagCell == "+" && row->name == "+" && row->text == "+";
}

// Matches the tag anywhere in the cell and takes the first hit. Where one tag is the beginning of
// another, as "x_1" is of "x_10", the row of the shorter one has to come first.
int GameScene::findRow(std::string_view tag) const {
  for (int i = 0; i < int(stageScenarios.size()); ++i)
    if (holds(stageScenarios[i].tagCell, tag)) return i;
  return -1;
}

void GameScene::scenario1Preparation() { segmentPreparation(TAG_SCENARIO_1, STAT_SCENARIO_1); }
void GameScene::cmPreparation() { segmentPreparation(TAG_SCENARIO_CM, STAT_SCENARIO_CM); }
void GameScene::scenario2Preparation() { segmentPreparation(TAG_SCENARIO_2, STAT_SCENARIO_2); }
void GameScene::scenario3Preparation() { segmentPreparation(TAG_SCENARIO_3, STAT_SCENARIO_3); }

void GameScene::segmentPreparation(std::string_view tag, int state) {
  const int first = findRow(tag);
  if (first < 0) {
    // Replaying the row at the old index would play another segment's lines.
    Log::logWarning(kName, "segmentPreparation() @ no row holds the segment tag \"" + std::string(tag) +
                               "\"; the segment ends at once");
    // The state is set before the end is reported, because conversationEnd chooses what follows by
    // sceneStat.
    changeSceneStat(state);
    conversationEnd();
    return;
  }
  scenarioIdx = first;
  // Item tags can run through several rows and reach the segment's end inside conversationNext,
  // while sceneStat still holds the state before the segment. The flag makes conversationEnd put
  // that end off until enterSegment has set the state.
  preparing_ = true;
  conversationNext();
  enterSegment(state);
}

void GameScene::enterSegment(int state) {
  changeSceneStat(state);
  // Has to be false before conversationEnd is called, or the pending end would merely be put off
  // again.
  preparing_ = false;
  if (endPending_) {
    endPending_ = false;
    conversationEnd();
  }
}

void GameScene::clientTalkPreparation(std::string_view prefix, int talkNo) {
  talkSenarioTag = std::string(prefix) + std::to_string(talkNo);
  const int first = findRow(talkSenarioTag);
  // The numbers are read back from the tag: "x_1_2" splits into "x", "1" and "2", which means
  // client 1, talk 2. A missing piece counts as 0.
  const auto pieces = split(talkSenarioTag, '_');
  const int client = pieces.size() > 1 ? textToInt(pieces[1]) : 0;
  const int talk = pieces.size() > 2 ? textToInt(pieces[2]) : 0;
  // A talk heard before is played again but not logged a second time. conversationEnd switches
  // logging on again.
  if (talkHeard(client, talk)) isPushLog = 0;
  if (stageMC) stageMC->changeAllDispTalkRelationMC(false);
  if (first < 0) {
    Log::logWarning(kName, "clientTalkPreparation() @ no row holds the talk tag \"" + talkSenarioTag +
                               "\"; the talk ends at once");
    changeSceneStat(STAT_SCENARIO_TALK);
    conversationEnd();
    return;
  }
  scenarioIdx = first;
  preparing_ = true;
  conversationNext();
  enterSegment(STAT_SCENARIO_TALK);
}

// Plays the row at scenarioIdx: reset the window, apply the tags, log and set the text, then start
// writing unless a stage effect has to finish first. The reset comes first so that one row's
// styling does not carry over to the next.
void GameScene::conversationNext() {
  const ScenarioRow* current = rowAt(scenarioIdx);
  if (!current || !conversationWindowMC) return;
  // The row is copied: an item tag sets the following row up before this one's tags are done.
  const ScenarioRow row = *current;
  conversationWindowMC->resetWriteConfig();
  bool hidden = false;
  if (row.tagCell != "+") {
    // Each tag is offered to both the window and the scene, which pick out the kinds they know.
    for (const std::string& tag : split(row.tagCell, ',')) {
      if (conversationWindowMC) conversationWindowMC->tagSet(tag);
      if (checkScenarioTag(tag)) hidden = true;
    }
  }
  // An item tag has already set up the following row or ended the segment. Writing this row's text
  // now would spoil that.
  if (hidden || !conversationWindowMC) return;
  if (isPushLog == 1 && notePop) notePop->pushLogTxt(row.name, row.text, row.tagCell);
  conversationWindowMC->writeSet(row.name, row.text);
  if (row.name == Tables::CAT_NAME) nekoSePlayFlg = 1;
  // The text is set in either case. With a stage effect pending, the window stays hidden and
  // conversationStep starts the writing.
  if (conversationDelayFlg == 0) {
    conversationWindowMC->writeStart();
    catSound();
  } else {
    conversationWindowMC->visible = false;
  }
}

// Returns true if the row is not to be shown, which is the case for item tags. The exit and fade
// tags set conversationDelayFlg instead, so their row appears once the effect is over.
bool GameScene::checkScenarioTag(const std::string& tag) {
  if (holds(tag, Tables::TAG_ITEM)) {
    const std::string number = after(tag, Tables::TAG_ITEM);
    const int itemNo = textToInt(number);
    if (itemNo < 1 || itemNo > Tables::ITEM_TYPE_MAX) {
      Log::logWarning(kName, "checkScenarioTag() @ \"" + tag + "\" names no item from 1 to " +
                                 std::to_string(Tables::ITEM_TYPE_MAX) + "; nothing is granted");
    } else {
      if (itemWakuMC) itemWakuMC->setItem(stageTag, itemNo);
      if (itemPop) itemPop->popOpen(stageTag, itemNo);
    }
    // Runs for a refused item number too, so a bad tag costs the item but does not leave the
    // conversation stuck. This calls conversationNext again for the following row.
    conversationContinuationCheck();
    return true;
  }
  if (!stageMC) return false;
  if (holds(tag, Tables::TAG_EXIT)) {
    conversationDelayFlg = 1;
    stageMC->startClientExit();
  } else if (holds(tag, Tables::TAG_FADE_DISP)) {
    conversationDelayFlg = 1;
    stageMC->clientFadeDisp(after(tag, Tables::TAG_FADE_DISP));
  } else if (holds(tag, Tables::TAG_FADE_HIDE)) {
    conversationDelayFlg = 1;
    stageMC->clientFadeHide(after(tag, Tables::TAG_FADE_HIDE));
  } else if (holds(tag, Tables::TAG_FADE_DELAYDISP)) {
    conversationDelayFlg = 1;
    stageMC->clientFadeDelayDisp(after(tag, Tables::TAG_FADE_DELAYDISP));
  }
  return false;
}

void GameScene::catSound() {
  if (nekoSePlayFlg == 0) return;
  // The request is used up even when the sound has already played. nekoSeFlg is not reset in this
  // code, so a scene plays the sound once.
  nekoSePlayFlg = 0;
  if (nekoSeFlg != 0) return;
  main->playSE("SE_NEKO");
  nekoSeFlg = 1;
}

void GameScene::conversationStep() {
  // The stage is stepped first, since its effects have to advance while the conversation is
  // waiting for them.
  const bool fading = stageMC && stageMC->play_loop();
  if (!conversationWindowMC) return;
  if (conversationDelayFlg == 1) {
    if (fading || (stageMC && (stageMC->clientExitFlg() != 0 || stageMC->clientDelayFlg() != 0))) {
      // Taps made during the effect are thrown away; a kept one would complete the text as soon as
      // it starts.
      conversationWindowMC->tapFlg = 0;
      return;
    }
    conversationWindowMC->writeStart();
    catSound();
    conversationDelayFlg = 0;
  }
  conversationWindowMC->play_loop();
  if (conversationWindowMC->tapFlg <= 0) return;
  conversationWindowMC->tapFlg = 0;
  // The tap has been cleared by now, so tapping during a start delay neither shortens it nor skips
  // the row.
  if (conversationWindowMC->isDelay()) return;
  conversationWindowMC->tapReceipt();
  // The first tap completes a text still being written; a tap on a complete text moves to the next
  // row.
  if (conversationWindowMC->isWriteStart())
    conversationWindowMC->textAllWrite();
  else
    conversationContinuationCheck();
}

void GameScene::conversationContinuationCheck() {
  ++scenarioIdx;
  if (pastBlock(scenarioIdx)) {
    Log::logWarning(kName, "conversationContinuationCheck() @ the segment has no \"end\" row before the block's end");
    // Brings the index back into the list: with 10 rows, 10 becomes 9. An empty list gives 0,
    // which rowAt still answers with null.
    scenarioIdx = std::max(0, std::min(scenarioIdx, int(stageScenarios.size()) - 1));
    conversationEnd();
    return;
  }
  // Compared as a whole, unlike segment tags: a cell holding "end" along with other tags does not
  // end the segment.
  if (rowAt(scenarioIdx)->tagCell == "end") {
    conversationEnd();
    return;
  }
  main->playSE("SE_BUTTON");
  conversationNext();
}

void GameScene::conversationEnd() {
  if (preparing_) {
    endPending_ = true;
    return;
  }
  if (conversationWindowMC) conversationWindowMC->closeWindow();
  // Chooses what follows the segment just finished. The first and the CM segment fade, a talk
  // returns to the puzzle, the second offers the after story if the stage has one and otherwise
  // shows the result, and the third shows the result.
  switch (sceneStat) {
    case STAT_SCENARIO_1:
    case STAT_SCENARIO_CM:
      startStatFade();
      break;
    case STAT_SCENARIO_TALK: {
      const auto pieces = split(talkSenarioTag, '_');
      const int client = pieces.size() > 1 ? textToInt(pieces[1]) : 0;
      const int talk = pieces.size() > 2 ? textToInt(pieces[2]) : 0;
      if (client >= 1 && client <= Pro::MC_TYPE_MAX && talk >= 1 && talk <= Pro::MC_TYPE_MAX)
        talkAlreadyReads[client][talk] = 1;
      isPushLog = 1;
      if (stageMC) stageMC->changeAllDispTalkRelationMC(true);
      changeSceneStat(STAT_OPENING_BOX);
      break;
    }
    case STAT_SCENARIO_2:
      if (stageHasAfter()) {
        createAfterVideoPop();
        afterVideoPop->popOpen();
        if (main->pro) main->pro->stopFadeBGM(1000);
      } else {
        openResult(Tables::RESULT_TIMING_SCENARIO);
      }
      break;
    case STAT_SCENARIO_3:
      openResult(Tables::RESULT_TIMING_AFTER);
      break;
    default:
      break;
  }
}

// A missing tag leaves scenarioIdx where it was, so the callers must test the result before they
// push rows.
bool GameScene::searchPassedLogIdx(std::string_view tag) {
  const int first = findRow(tag);
  if (first < 0) return false;
  scenarioIdx = first;
  return true;
}

// Logs the rows from scenarioIdx up to the "end" row without playing them. The end row is not
// logged, and the index is left standing on it.
void GameScene::pushPassedLog() {
  for (;;) {
    if (pastBlock(scenarioIdx)) {
      Log::logWarning(kName, "pushPassedLog() @ the segment has no \"end\" row before the block's end");
      return;
    }
    const ScenarioRow& row = stageScenarios[scenarioIdx];
    if (row.tagCell == "end") return;
    if (notePop) notePop->pushLogTxt(row.name, row.text, row.tagCell);
    ++scenarioIdx;
  }
}

void GameScene::skipLogStory() {
  if (searchPassedLogIdx(TAG_SCENARIO_1)) pushPassedLog();
}

// Rebuilds the log of a stage played through: first segment, the talks of client 1, those of
// client 2, then the second segment. Talks without a row are passed over, and the CM segment is
// not logged.
void GameScene::skipLogGimic() {
  if (searchPassedLogIdx(TAG_SCENARIO_1)) pushPassedLog();
  const int max1 = stageMC ? stageMC->client1TalkMax() : 0;
  for (int n = 1; n <= max1; ++n)
    if (searchPassedLogIdx(std::string(TAG_SCENARIO_CLIENT1_TALK) + std::to_string(n))) pushPassedLog();
  const int max2 = stageMC ? stageMC->client2TalkMax() : 0;
  for (int n = 1; n <= max2; ++n)
    if (searchPassedLogIdx(std::string(TAG_SCENARIO_CLIENT2_TALK) + std::to_string(n))) pushPassedLog();
  if (searchPassedLogIdx(TAG_SCENARIO_2)) pushPassedLog();
}

// ---- the puzzle phase ---------------------------------------------------------------------------

bool GameScene::hakoOpened() const { return hakoPop && hakoPop->stat() > 0; }

void GameScene::boxEndDelayPreparation() {
  // The counter is shared by all timed states, so it is reset before a new wait begins.
  sceneDelayCnt = 0;
  changeSceneStat(STAT_BOX_END_DELAY);
}

void GameScene::puzzleStep(int mouse, bool popOpened) {
  if (stageMC) {
    stageMC->play_loop();
    if (stageMC->notifyParentBoxDisp > 0) {
      stageMC->notifyParentBoxDisp = 0;
      if (hakoPop) hakoPop->popOpen();
    }
    // A talk asked for under the box dialog would be abandoned by a clear: dropped.
    if (stageMC->notifyParentClient1Talk > 0) {
      const int talk = stageMC->notifyParentClient1Talk;
      stageMC->notifyParentClient1Talk = 0;
      if (!hakoOpened()) clientTalkPreparation(TAG_SCENARIO_CLIENT1_TALK, talk);
    }
    if (stageMC->notifyParentClient2Talk > 0) {
      const int talk = stageMC->notifyParentClient2Talk;
      stageMC->notifyParentClient2Talk = 0;
      // The state is tested again because client 1's talk may have started a few lines above. A
      // second start would replace that talk before it was heard.
      if (!hakoOpened() && sceneStat == STAT_OPENING_BOX) clientTalkPreparation(TAG_SCENARIO_CLIENT2_TALK, talk);
    }
  }
  if (popOpened || !itemWakuMC || !itemSwipeMC) return;
  const double px = mousePointX;
  const double py = mousePointY;
  if (mouse == MOUSE_DOWN) {
    const int held = itemWakuMC->itemNo();
    if (held == 0) return;
    const rt::Rect r = itemWakuMC->getBounds(nullptr);
    if (px < r.x || px > r.x + r.width || py < r.y || py > r.y + r.height) return;
    itemSwipeMC->changeItemBmp(stageTag, held);
    itemWakuMC->catchTempHidden();
    itemSwipeMC->x = px;
    // The press point is unlifted, so the offset is applied here. With an offset of 40, a finger
    // at y 500 puts the item at 460, where the next move event will put it too.
    itemSwipeMC->y = py - MOUSE_LEEWAY_POINT;
    if (hakoOpened()) hakoPop->isDownItem(held, px, py);
  } else if (mouse == MOUSE_MOVE) {
    // A swipe item of 0 means that no drag began on the item frame, so the movement is ignored.
    const int dragged = itemSwipeMC->itemNo();
    if (dragged == 0) return;
    itemSwipeMC->x = px;
    itemSwipeMC->y = py;
    if (hakoOpened()) hakoPop->isMoveItem(dragged, px, py);
  } else if (mouse == MOUSE_UP) {
    if (itemSwipeMC->itemNo() == 0) return;
    // Read before useItem can clear the frame; the dialogs below need the number of the item that
    // was dropped.
    const int held = itemWakuMC->itemNo();
    itemWakuMC->reDisp();
    itemSwipeMC->closeItem();
    // Tested before the box, so a release on this part of the item frame shows the item large even
    // with the box dialog open.
    if (itemWakuMC->hitKakudaiWaku(itemSwipeMC->x, itemSwipeMC->y)) {
      if (itemPop) itemPop->popOpen(stageTag, held);
      if (hakoOpened()) hakoPop->isUpItem(held, px, py);
    } else if (hakoOpened()) {
      if (hakoPop->isHitTestItem(held, px, py)) {
        // A fitting item may open the box at once. The callback then leads to the same one-second
        // wait as a solved box, and the item is used up whether or not the box opens.
        if (hakoPop->notifyParentItemUseHakoOpen > 0) {
          hakoPop->callHakoOpen();
          if (stageMC) stageMC->scenario2Deployment();
          hakoPop->setCallBackFunction(sceneCallback<>(std::function<void()>([this] { boxEndDelayPreparation(); })));
          hakoPop->notifyParentItemUseHakoOpen = 0;
        }
        itemWakuMC->useItem();
      } else {
        hakoPop->isUpItem(held, px, py);
      }
    }
  }
}

// ---- stage end, videos and exits ----------------------------------------------------------------

void GameScene::laterPopAllLayerRaise() {
  // Adding the dialogs again in this order keeps the later ones in front, with the ad failure
  // dialog on top whichever was created first.
  for (const Pop& pop : {Pop(afterVideoPop), Pop(resultPop), Pop(storySkipPop), Pop(adFailurePop)})
    if (pop) addChild(pop);
}

// Builds a dialog on first use and keeps it until _delete. A second call returns early, so callers
// can ask for it before each opening.
template <class P>
void GameScene::createLatePop(std::shared_ptr<P>& pop, const char* popName) {
  if (pop) return;
  pop = std::make_shared<P>();
  pop->name = popName;
  addChild(pop);
  laterPopAllLayerRaise();
}

void GameScene::createResultPop() { createLatePop(resultPop, "pop_result"); }
void GameScene::createAfterVideoPop() { createLatePop(afterVideoPop, "pop_afterVideo"); }
void GameScene::createStorySkipPop() { createLatePop(storySkipPop, "pop_storySkip"); }
void GameScene::createAdFailurePop() { createLatePop(adFailurePop, "pop_adFailure"); }

void GameScene::openResult(int timing) {
  createResultPop();
  // The result dialog gets the log collected so far, and gets it before it is opened.
  if (notePop) resultPop->pushPassedLog(notePop->logStr());
  resultPop->popOpen(stageNo, timing);
}

void GameScene::playVideo(const std::string& eventName, void (GameScene::*callback)(const std::string&)) {
  if (!main->adManager) return;
  // The callback is a pointer to one of the adCallBack methods, called on this scene with the
  // video's result.
  main->adManager->playRewardedAd(
      eventName, sceneCallback<const std::string&>(std::function<void(const std::string&)>(
                     [this, callback](const std::string& result) { (this->*callback)(result); })));
}

void GameScene::restartStage(int stage) {
  // The choice is stored before the scene change, because the new scene's _start reads its stage
  // number from there.
  if (main->saveDataManager) main->saveDataManager->setStageSelectNo(stage);
  if (main->sceneController) main->sceneController->toScene("GameScene");
  if (main->soundMaster) main->soundMaster->stopFadeBGM(1000);
  main->playSE("SE_BUTTON");
}

void GameScene::videoFailed(const std::string& result) {
  // Other results open no dialog. A cancelled video gets the failure message and FAILED the
  // message that none is in stock; the callers also pass FAILED when no video is ready.
  if (result != VideoAdResult::CANCELED && result != VideoAdResult::FAILED) return;
  createAdFailurePop();
  if (result == VideoAdResult::CANCELED)
    adFailurePop->popOpenFailure();
  else
    adFailurePop->popOpenNoStock();
}

void GameScene::adCallBackAfter(const std::string& result) {
  if (afterVideoPop) afterVideoPop->changeButtonEnabled(true);
  if (result == VideoAdResult::FINISHED) {
    if (notePop) notePop->startAfter();
    if (afterVideoPop) {
      // Locked again after the general unlock above, so the button cannot be pressed while the
      // dialog closes. The callback is set before closeCommon, since it is what starts the third
      // segment.
      afterVideoPop->changeButtonEnabled(false);
      afterVideoPop->setCallBackFunction(sceneCallback<>(std::function<void()>([this] { scenario3Preparation(); })));
      afterVideoPop->closeCommon();
    }
    if (main->soundMaster) main->soundMaster->stopSE("SE_BUTTON");
    if (main->saveDataManager) main->saveDataManager->setAfterViewed(stageNo);
    if (stageMC) {
      stageMC->scenario3Deployment();
      stageMC->startFadeAfterBGM();
    }
    if (itemWakuMC) itemWakuMC->visible = false;
    main->afterView = 1;
  } else {
    videoFailed(result);
  }
}

void GameScene::adCallBackHint(const std::string& result) {
  if (notePop) notePop->changeEnabled(true);
  if (result == VideoAdResult::FINISHED) {
    if (notePop) notePop->releaseHintAnser();
  } else {
    videoFailed(result);
  }
}

void GameScene::adCallBackStorySkip(const std::string& result) {
  if (storySkipPop) storySkipPop->changeButtonEnabled(true);
  if (result == VideoAdResult::FINISHED) {
    int stage = stageNo;
    if (storySkipPop) {
      // Taken from the dialog because it may offer another stage than the one being played, such
      // as the next one from the result.
      stage = storySkipPop->stageNo();
      storySkipPop->changeButtonEnabled(false);
    }
    // Set before the restart, so the new scene begins at the third segment with the log already
    // filled.
    if (main->pro) main->pro->gimicSkipFlg = 1;
    restartStage(stage);
  } else {
    videoFailed(result);
  }
}
