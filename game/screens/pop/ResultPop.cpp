/*
 * Drives the dialog at the end of a stage as a state machine stepped by play_loop. From openEnd it
 * goes through delay, header, delay, ad, delay and buttons, then rests in ANIM_END, where taps are
 * acted on. One delay state serves all the pauses, and oldAnimStat tells it which step was last.
 * The share and messenger dialogs are made at their first tap and kept, while the log dialog comes
 * from the layout. A child that raises notifyParentAdActivate has its flag cleared and the
 * rectangle ad shown again.
 */
#include "screens/pop/ResultPop.h"

#include <algorithm>

#include "anim/AnimHelperManager.h"
#include "context/GameContext.h"
#include "frame/McInBmpDisposer.h"
#include "frame/SceneController.h"
#include "frame/Utilities.h"
#include "platform/library/class_registry.h"
#include "save/SaveDataManager.h"
#include "save/Tables.h"
#include "screens/pop/LineAtPop.h"
#include "screens/pop/ResultLogPop.h"
#include "screens/pop/SharePop.h"
#include "services/AdManager.h"

RT_REGISTER_CLASS("ResultPop", ResultPop);

namespace {
constexpr int kOpenEnd = 40;
constexpr int kCloseEnd = 47;
constexpr double kHeaderFadeStep = 0.05;
}  // namespace

ResultPop::ResultPop(std::string_view symbol) : BasePop(symbol, kOpenEnd, kCloseEnd, false) {
  headerMC = requireChild<rt::MovieClip>("mc_header");
  adDummyMC = requireChild<rt::DisplayObject>("mc_adDummy");
  adWakuMC = requireChild<rt::MovieClip>("mc_adWaku");
  shareButton = requireChild<rt::MovieClip>("button_share");
  lineAtButton = requireChild<rt::MovieClip>("button_lineAt");
  osusumeButton = requireChild<rt::MovieClip>("button_osusume");
  logButton = requireChild<rt::MovieClip>("button_log");
  nextButton = requireChild<rt::MovieClip>("button_next");
  stageSelectButton = requireChild<rt::MovieClip>("button_stageSelect");
  resultLogPop = requireChild<ResultLogPop>("pop_resultLog");
  Tutility::toEnabled(headerMC, false);
  Tutility::toEnabled(adWakuMC, false);
  addLatchButton(shareButton, BUTTON_SHARE, "SE_BUTTON");
  addLatchButton(lineAtButton, BUTTON_LINE_AT, "SE_BUTTON");
  addLatchButton(osusumeButton, BUTTON_OSUSUME, "SE_BUTTON");
  addLatchButton(logButton, BUTTON_LOG, "SE_BUTTON");
  addLatchButton(nextButton, BUTTON_NEXT, "");
  addLatchButton(stageSelectButton, BUTTON_STAGE_SELECT, "");
  headerAnimHelper = std::make_unique<AnimHelperManager>();
  // The layout's Y is where the header comes to rest; delayStep() starts it above this and lets it
  // drop.
  if (headerMC) headerDefoultY = headerMC->y;
}

ResultPop::~ResultPop() = default;

void ResultPop::pushPassedLog(const std::string& markup) {
  if (resultLogPop) resultLogPop->pushPassedLog(markup);
}

void ResultPop::popOpen(int stageNo, int resultTiming) {
  // The dialog never closes: a repeated request would hide every way out again.
  if (!openCommon()) return;
  currentStageNo = stageNo;
  // Hidden here so that the reveal in play_loop() can bring them in step by step.
  for (auto* clip : {&headerMC, &adWakuMC, &shareButton, &lineAtButton, &osusumeButton, &logButton, &nextButton,
                     &stageSelectButton})
    if (*clip) (*clip)->visible = false;
  if (haikeiMC) haikeiMC->gotoAndStop(resultTiming);
  if (main && main->adManager) main->adManager->closeFooter();
}

void ResultPop::openEnd() {
  BasePop::openEnd();
  // oldAnimStat is still ANIM_END at this point, which makes the first delay lead to the header.
  animStat = ANIM_DELAY;
  animDelayCnt = 0;
}

// The next stage must exist: with 10 stages, stage 9 passes and stage 10 does not. Stage
// CLEAR_STAGE_MAX - 1 also needs the last stage to be released, and without save data that counts
// as not released.
bool ResultPop::nextStageShown(int stageNo) const {
  const int stageNum = main && main->dataTable ? main->dataTable->stageNum() : Tables::CLEAR_STAGE_MAX;
  if (stageNum < stageNo + 1) return false;
  if (stageNo != Tables::CLEAR_STAGE_MAX - 1) return true;
  return main && main->saveDataManager && main->saveDataManager->lastStageReleaseCheck();
}

void ResultPop::delayStep() {
  // Counts one second in frames: at 24 fps the 24th call goes on to the next step.
  if (++animDelayCnt < (main ? main->fps : 24)) return;
  animDelayCnt = 0;
  if (oldAnimStat == ANIM_HEADER_MOVE) {
    animStat = ANIM_AD_DISP;
  } else if (oldAnimStat == ANIM_AD_DISP) {
    animStat = ANIM_BUTTON_DISP;
  } else {
    animStat = ANIM_HEADER_MOVE;
    // The state has already moved on, so a missing header does not hold the reveal in the delay.
    if (!headerMC) return;
    headerMC->visible = true;
    headerMC->alpha = 0;
    // Starts MOVE_LENGTH above the resting place: a home Y of 120 gives -80.
    headerMC->y = headerDefoultY - MOVE_LENGTH;
    headerAnimHelper->setMoveGravity(headerMC, headerMC->x, headerDefoultY);
  }
}

void ResultPop::play_loop() {
  // Taken in every state, so a tap during the reveal is used up here and not acted on once the
  // buttons appear.
  const int code = takeButton();
  switch (animStat) {
    case ANIM_DELAY: delayStep(); break;
    case ANIM_HEADER_MOVE:
      headerAnimHelper->play_loop();
      // Adds 0.05 a frame, about 20 frames from clear to solid, and the minimum keeps it from
      // passing 1.
      if (headerMC) headerMC->alpha = std::min(1.0, headerMC->alpha + kHeaderFadeStep);
      if (!headerAnimHelper->isMove()) {
        oldAnimStat = ANIM_HEADER_MOVE;
        animStat = ANIM_DELAY;
        animDelayCnt = 0;
      }
      break;
    case ANIM_AD_DISP:
      oldAnimStat = ANIM_AD_DISP;
      animStat = ANIM_DELAY;
      animDelayCnt = 0;
      if (adWakuMC) adWakuMC->visible = true;
      showRectan();
      break;
    case ANIM_BUTTON_DISP: {
      oldAnimStat = ANIM_BUTTON_DISP;
      // Taps count from the next frame on; the code taken in this one is dropped.
      animStat = ANIM_END;
      for (auto* clip : {&shareButton, &lineAtButton, &osusumeButton, &logButton, &stageSelectButton})
        if (*clip) (*clip)->visible = true;
      if (nextStageShown(currentStageNo)) {
        if (nextButton) nextButton->visible = true;
      } else {
        // Without a next button the log and stage select buttons move to fixed places, x 160 and
        // 480.
        if (logButton) logButton->x = NO_NEXT_LOG_X;
        if (stageSelectButton) stageSelectButton->x = NO_NEXT_SELECT_X;
      }
      break;
    }
    case ANIM_END:
      // The children are stepped before the tap is handled, so a dialog opened by this tap gets
      // its first step in the next frame.
      stepChildren();
      act(code);
      break;
    default: break;
  }
}

// Works for any dialog type with play_loop() and the notifyParentAdActivate pair. Clearing the
// flag before showing the ad makes each signal count once.
template <class Pop>
void ResultPop::stepChild(const std::shared_ptr<Pop>& pop) {
  if (!pop) return;
  pop->play_loop();
  if (pop->notifyParentAdActivate() > 0) {
    pop->notifyParentAdActivate(0);
    showRectan();
  }
}

void ResultPop::stepChildren() {
  stepChild(lineAtPop);
  stepChild(sharePop);
  stepChild(resultLogPop);
}

void ResultPop::act(int code) {
  switch (code) {
    case BUTTON_SHARE:
      // The contents are loaded for the stage only when the dialog is made. That is enough because
      // popOpen() takes a stage number once and ignores repeated openings.
      if (!sharePop) {
        sharePop = std::make_shared<SharePop>();
        addChild(sharePop);
        sharePop->reloadShareContents(currentStageNo);
      }
      sharePop->popOpen();
      break;
    case BUTTON_LINE_AT:
      if (!lineAtPop) {
        lineAtPop = std::make_shared<LineAtPop>();
        addChild(lineAtPop);
      }
      lineAtPop->popOpen();
      break;
    case BUTTON_OSUSUME:
      if (main && main->adManager) main->adManager->_start_jishaWall();
      break;
    case BUTTON_LOG:
      if (resultLogPop) resultLogPop->popOpen();
      break;
    // Raises a flag for the owner, which has to start the next stage, whereas stage select below
    // changes the scene directly.
    case BUTTON_NEXT: notifyParentStageNextFlg = 1; break;
    case BUTTON_STAGE_SELECT:
      if (main && main->sceneController) main->sceneController->toScene("SelectScene");
      playSE("SE_BUTTON");
      break;
    default: break;
  }
}

void ResultPop::showRectan() {
  if (main && main->adManager) main->adManager->showRectan(adDummyMC.get());
}

void ResultPop::remove() {
  for (auto* clip : {&headerMC, &adWakuMC, &shareButton, &lineAtButton, &osusumeButton, &logButton, &nextButton,
                     &stageSelectButton}) {
    if (*clip && main && main->mcInBmpDisposer) main->mcInBmpDisposer->deleteDisplayObject(*clip);
    clip->reset();
  }
  if (resultLogPop) resultLogPop->remove();
  resultLogPop.reset();
  if (headerAnimHelper) headerAnimHelper->remove();
  // The messenger and share dialogs are null if their buttons were never tapped. Those that exist
  // are torn down before the base class.
  if (lineAtPop) lineAtPop->remove();
  lineAtPop.reset();
  if (sharePop) sharePop->remove();
  sharePop.reset();
  adDummyMC.reset();
  BasePop::remove();
}
