/*
 * Shows one stage of the select page as a panel with number, title, picture and one of three
 * boards, and plays its unlock and clear effects. changeStageNo() cuts a running effect and starts
 * a slide; once out of sight, displayOutCallBack() redraws the panel from the saved stage state.
 * play_loop() moves things one step according to _animStat, and passes a tap on through
 * notifyParentStageOpenFlg only when the panel is at rest. kaihoCheck() and clearCheck() start an
 * effect and save the new state at once; both end in the same board flip, run by boradAnim().
 * initStageBox() has to come before the first changeStageNo().
 */
#include "screens/StageBox.h"

#include "context/GameContext.h"
#include "frame/BitmapDataMaster.h"
#include "frame/McInBmpDisposer.h"
#include "frame/Utilities.h"
#include "input/MyClickManager.h"
#include "platform/library/class_registry.h"
#include "save/SaveDataManager.h"
#include "save/Tables.h"

RT_REGISTER_CLASS("StageBox", StageBox);

namespace {

// "0" before numbers below 10.
std::string twoDigits(int no) { return (no < 10 ? "0" : "") + std::to_string(no); }

// The holder's editor content goes; a smoothed bitmap holder of its own takes its place.
rt::BitmapPtr emptyHolder(const std::shared_ptr<rt::MovieClip>& holder) {
  // Made even without a holder, so the caller gets a usable bitmap that is simply not on display.
  auto bmp = std::make_shared<rt::Bitmap>(nullptr, true);
  if (!holder) return bmp;
  holder->removeChildren();
  holder->addChild(bmp);
  return bmp;
}

void fullWidth(const std::shared_ptr<rt::MovieClip>& board) {
  if (board) board->scaleX = 1;
}

void show(const std::shared_ptr<rt::DisplayObject>& obj, bool on) {
  if (obj) obj->visible = on;
}

}  // namespace

StageBox::StageBox(std::string_view symbol)
    : rt::MovieClip(symbol), main(GameContext::current()) {
  stageNoTxt = requireChild<rt::TextField>("txt_stageNo");
  stageTitleTxt = requireChild<rt::TextField>("txt_stageTitle");
  stageBoardCloseMC = requireChild<rt::MovieClip>("mc_stageBoradClose");
  stageBoardOpenMC = requireChild<rt::MovieClip>("mc_stageBoradOpen");
  stageBoardClearMC = requireChild<rt::MovieClip>("mc_stageBoradClear");
  hakoMC = requireChild<rt::MovieClip>("mc_hako");
  kaihoAnim = requireChild<rt::MovieClip>("anim_kaiho");
  if (kaihoAnim) {
    kaihoAnimSurfaceMC = kaihoAnim->requireChild<rt::MovieClip>("mc_surface");
    kaihoAnimBackMC = kaihoAnim->requireChild<rt::MovieClip>("mc_back");
  }
  lastReleaseCntMC = requireChild<rt::MovieClip>("mc_lastReleaseCnt");
  if (lastReleaseCntMC) releaseCntTxt = lastReleaseCntMC->requireChild<rt::TextField>("txt_releaseCnt");

  for (const auto& txt : {stageNoTxt, stageTitleTxt, releaseCntTxt})
    if (txt) {
      txt->embedFonts = true;
      txt->mouseEnabled = false;
    }
  for (const auto& part : {stageBoardCloseMC, stageBoardOpenMC, stageBoardClearMC, lastReleaseCntMC})
    Tutility::toEnabled(part, false);

  // These three bitmaps are made once; later only their bitmapData and position change, through
  // showPicture().
  hakoBmp = emptyHolder(hakoMC);
  kaihoAnimSurfaceBmp = emptyHolder(kaihoAnimSurfaceMC);
  kaihoAnimBackBmp = emptyHolder(kaihoAnimBackMC);

  if (kaihoAnim) {
    kaihoAnim->visible = false;
    kaihoAnim->gotoAndStop(std::string_view("ANIM_START"));
  }
}

StageBox::~StageBox() = default;

void StageBox::initStageBox(int boxNo) {
  // The present x becomes the resting place. Even boxes leave to the right and odd ones to the
  // left: from 200, box 2 goes to 200 + MOVE_LENGTH, box 1 to 200 - MOVE_LENGTH.
  slide_.place(x, boxNo % 2 == 0 ? x + MOVE_LENGTH : x - MOVE_LENGTH);
  // The whole panel reports its taps; its children are closed to them.
  mouseChildren = false;
  if (main && main->myClickManager)
    tap_ = main->myClickManager->addEventListener(shared_from_this(), life_.guard([this](rt::Event&) { onTouch(); }));
}

void StageBox::onTouch() { touchFlg = 1; }

int StageBox::getMoverPlaying() const { return slide_.moving() ? 1 : 0; }

// Follows _stageNo, so that must be set first. Without a stage table the prefix alone comes back.
std::string StageBox::pictureName() const {
  return "BMP_SELECT_HAKO_" + (main && main->dataTable ? main->dataTable->getStageTag(_stageNo) : std::string());
}

void StageBox::changeStageNo(int changeNo) {
  _stageNo = changeNo;
  // Comes before the slide, or a half-turned board could still be on show when the new stage is
  // drawn.
  cutEffect();
  slide_.change(*this, [this] { displayOutCallBack(); });
}

// Undoes what an effect may have left half done: a narrowed board, a running clip, a hidden
// picture. _animStat is left alone, since slide_.change() sets it next.
void StageBox::cutEffect() {
  boradAnimStat_ = BORAD_ANIM_STOP;
  boradAnimCnt = 0;
  kaihoAnimBeforeBoard.reset();
  kaihoAnimAfterBoard.reset();
  for (const auto& board : {stageBoardCloseMC, stageBoardOpenMC, stageBoardClearMC}) fullWidth(board);
  if (kaihoAnim) {
    kaihoAnim->gotoAndStop(std::string_view("ANIM_START"));
    kaihoAnim->visible = false;
  }
  show(hakoMC, true);
}

void StageBox::showPicture(const rt::BitmapPtr& holder, rt::BitmapDataPtr picture) {
  if (!holder) return;
  holder->bitmapData = std::move(picture);
  // Centres the picture on the holder's origin: one of 120 by 80 goes to -60, -40.
  holder->x = holder->bitmapData ? -holder->bitmapData->width() / 2.0 : 0;
  holder->y = holder->bitmapData ? -holder->bitmapData->height() / 2.0 : 0;
}

void StageBox::displayOutCallBack() {
  show(lastReleaseCntMC, false);
  if (!main || !main->dataTable || !main->saveDataManager) return;
  Tables& tables = *main->dataTable;
  SaveDataManager& progress = *main->saveDataManager;
  // The last page can have more panels than stages: with 50 stages and 4 a page, page 13 gets 49
  // to 52, and the panels for 51 and 52 are hidden.
  if (_stageNo > tables.stageNum()) {
    visible = false;
    Tutility::toEnabled(shared_from_this(), false);
    return;
  }
  visible = true;
  Tutility::toEnabled(shared_from_this(), true);
  // The panel's children stay closed to touches: every tap reports the panel.
  mouseChildren = false;

  const int stat = progress.getStageStat(_stageNo);
  // Only the final stage conceals its title while locked; other locked stages show theirs.
  const bool lastLocked = _stageNo == Tables::CLEAR_STAGE_MAX && stat == Tables::STEP_MIKAIHO;
  if (stageNoTxt) stageNoTxt->setText(twoDigits(_stageNo));
  if (stageTitleTxt) stageTitleTxt->setText(lastLocked ? "???" : tables.getStageTitle(_stageNo));

  for (const auto& board : {stageBoardCloseMC, stageBoardOpenMC, stageBoardClearMC}) show(board, false);

  if (lastLocked && progress.stageMax() == Tables::CLEAR_STAGE_MAX) {
    show(lastReleaseCntMC, true);
    // A lastStageClearNum() of 45 shows 4 stages left.
    if (releaseCntTxt)
      releaseCntTxt->setText("残り" + std::to_string(49 - progress.lastStageClearNum()) + "ステージ");
  }

  BitmapDataMaster* bitmaps = main->bitmapDataMaster.get();
  const std::string name = pictureName();
  // A stage waiting for its unlock effect still looks closed here, so that kaihoCheck() can open
  // it in view.
  if (stat <= Tables::STEP_KAIHO_TAIKI) {
    show(stageBoardCloseMC, true);
    showPicture(hakoBmp, bitmaps ? bitmaps->getGameBmpColorFilter(name) : nullptr);
  } else {
    // States past that one, apart from STEP_CLEAR, show the open board, the one clearCheck() flips
    // from.
    show(stat == Tables::STEP_CLEAR ? stageBoardClearMC : stageBoardOpenMC, true);
    showPicture(hakoBmp, bitmaps ? bitmaps->getGameBmp(name) : nullptr);
  }
}

void StageBox::play_loop() {
  // Cleared whatever the state, so a tap made during a slide or effect is lost and not kept for
  // later.
  const int tap = touchFlg;
  touchFlg = 0;
  slide_.step();
  switch (_animStat) {
    case ANIM_STOP:
      if (tap > 0) notifyParentStageOpenFlg = 1;
      break;
    case ANIM_DISPLAY_IN_DELAY:
      slide_.startIn(*this);
      break;
    case ANIM_KAIHO_BOX:
      // A missing or stopped clip also counts as finished; otherwise the effect would hang here
      // and hold up SelectScene's loop.
      if (!kaihoAnim || !kaihoAnim->isPlaying() || kaihoAnim->currentFrame() >= kaihoAnim->totalFrames()) {
        _animStat = ANIM_KAIHO_SIGNBOARD;
        // The still picture returns in full colour in place of the clip, and only then does the
        // closed board turn into the open one.
        show(hakoMC, true);
        if (main && main->bitmapDataMaster) showPicture(hakoBmp, main->bitmapDataMaster->getGameBmp(pictureName()));
        show(kaihoAnim, false);
        startFlip(stageBoardCloseMC, stageBoardOpenMC);
        if (main) main->playSE("SE_STAGE_KAIHO_CLEAR");
      }
      break;
    case ANIM_KAIHO_SIGNBOARD:
      boradAnim();
      break;
    default:
      break;
  }
}

bool StageBox::kaihoCheck() {
  if (!main || !main->dataTable || !main->saveDataManager) return false;
  if (_stageNo > main->dataTable->stageNum()) return false;
  if (main->saveDataManager->getStageStat(_stageNo) != Tables::STEP_KAIHO_TAIKI) return false;
  _animStat = ANIM_KAIHO_BOX;
  // The clip shows its own copies of the picture, so the still one is hidden until the clip has
  // run out.
  show(hakoMC, false);
  if (kaihoAnim) {
    kaihoAnim->visible = true;
    kaihoAnim->gotoAndPlay(std::string_view("ANIM_START"));
  }
  main->playSE("SE_STICKER");
  if (BitmapDataMaster* bitmaps = main->bitmapDataMaster.get()) {
    const std::string name = pictureName();
    showPicture(kaihoAnimSurfaceBmp, bitmaps->getGameBmp(name));
    showPicture(kaihoAnimBackBmp, bitmaps->getGameBmpSilhouette(name, SEAL_COLOR));
  }
  // Saved at the start of the effect: if the page is turned meanwhile, the test above no longer
  // matches and the effect is not repeated.
  main->saveDataManager->changedStageStat(_stageNo, Tables::STEP_TAIKI);
  return true;
}

bool StageBox::clearCheck() {
  if (!main || !main->dataTable || !main->saveDataManager) return false;
  if (_stageNo > main->dataTable->stageNum()) return false;
  if (main->saveDataManager->getStageStat(_stageNo) != Tables::STEP_CLEAR_TAIKI) return false;
  // There is no clip for a clear, so this goes straight to the board flip.
  _animStat = ANIM_KAIHO_SIGNBOARD;
  startFlip(stageBoardOpenMC, stageBoardClearMC);
  main->playSE("SE_STAGE_KAIHO_CLEAR");
  // Saved early here too, and so in time for the all-clear panel, which waits for this state on
  // the last stage.
  main->saveDataManager->changedStageStat(_stageNo, Tables::STEP_CLEAR);
  return true;
}

// Only prepares the flip: the caller must also set _animStat to ANIM_KAIHO_SIGNBOARD, the one
// state in which play_loop() calls boradAnim().
void StageBox::startFlip(const std::shared_ptr<rt::MovieClip>& before, const std::shared_ptr<rt::MovieClip>& after) {
  kaihoAnimBeforeBoard = before;
  kaihoAnimAfterBoard = after;
  boradAnimCnt = 0;
  boradAnimStat_ = BORAD_ANIM_DISAPPEAR;
}

// Narrows the old board to nothing, swaps the two, widens the new one and holds. If
// BORAD_ANIM_SPEED were 0.25, that would be 4 frames, 1 for the swap, 4 more, then
// BORAD_ANIM_DELAY_MAX frames of hold.
void StageBox::boradAnim() {
  switch (boradAnimStat_) {
    case BORAD_ANIM_DISAPPEAR:
      if (kaihoAnimBeforeBoard) kaihoAnimBeforeBoard->scaleX -= BORAD_ANIM_SPEED;
      if (!kaihoAnimBeforeBoard || kaihoAnimBeforeBoard->scaleX <= 0) {
        boradAnimCnt = 0;
        boradAnimStat_ = BORAD_ANIM_DELAY;
      }
      break;
    case BORAD_ANIM_DELAY:
      boradAnimCnt += 1;
      if (kaihoAnimBeforeBoard) {
        // Full width is restored as the board is hidden, so it is right when shown again for
        // another stage.
        kaihoAnimBeforeBoard->scaleX = 1;
        kaihoAnimBeforeBoard->visible = false;
      }
      if (kaihoAnimAfterBoard) {
        kaihoAnimAfterBoard->visible = true;
        kaihoAnimAfterBoard->scaleX = 0;
      }
      boradAnimStat_ = BORAD_ANIM_APPEARANCE;
      break;
    case BORAD_ANIM_APPEARANCE:
      if (kaihoAnimAfterBoard) kaihoAnimAfterBoard->scaleX += BORAD_ANIM_SPEED;
      if (!kaihoAnimAfterBoard || kaihoAnimAfterBoard->scaleX >= 1) {
        // The last step can overshoot, so the width is set to exactly 1.
        if (kaihoAnimAfterBoard) kaihoAnimAfterBoard->scaleX = 1;
        boradAnimCnt = 0;
        kaihoAnimBeforeBoard.reset();
        kaihoAnimAfterBoard.reset();
        boradAnimStat_ = BORAD_ANIM_END_DELAY;
      }
      break;
    case BORAD_ANIM_END_DELAY:
      boradAnimCnt += 1;
      if (static_cast<int>(boradAnimCnt) >= BORAD_ANIM_DELAY_MAX) {
        boradAnimStat_ = BORAD_ANIM_STOP;
        // Only now does the panel accept taps again and let SelectScene go on to its next step.
        _animStat = ANIM_STOP;
        boradAnimCnt = 0;
      }
      break;
    default:
      break;
  }
}

void StageBox::remove() {
  slide_.remove();
  tap_.end();
  if (stageNoTxt) stageNoTxt->setText("");
  if (stageTitleTxt) stageTitleTxt->setText("");
  // The pictures belong to the app-wide cache: out of the tree before it is freed.
  for (auto* bmp : {&hakoBmp, &kaihoAnimSurfaceBmp, &kaihoAnimBackBmp}) {
    if (!*bmp) continue;
    if (auto* p = (*bmp)->parent()) p->removeChild(bmp->get());
    (*bmp)->bitmapData.reset();
    bmp->reset();
  }
  kaihoAnimBeforeBoard.reset();
  kaihoAnimAfterBoard.reset();
  if (main && main->myClickManager) main->myClickManager->removeEventListener(this);
  if (main && main->mcInBmpDisposer) main->mcInBmpDisposer->deleteDisplayObject(shared_from_this());
  // Cleared last, since the calls above need it; kaihoCheck() and clearCheck() return false from
  // then on.
  main = nullptr;
}
