/*
 * Runs the page-jump panel with its numbered cards, and the all-clear panel that slides along with
 * page changes. Touch callbacks store only a code in buttonFlg; play_loop() takes it once a frame
 * and acts on it according to _animStat, which goes from open() through the resting state to
 * close() and back to stopped. A picked page is left in _notifyParentSkipPage for the owner, who
 * answers with close(). ClearBox hands its movement to PanelSlide and settles its visibility in
 * the callback that runs out of sight. cardInit() must precede open(), and initClearBox() the
 * first changePageNo().
 */
#include "screens/PageSkiper.h"

#include <algorithm>

#include "anim/AnimHelperManager.h"
#include "context/GameContext.h"
#include "frame/McInBmpDisposer.h"
#include "frame/Utilities.h"
#include "input/MyClickManager.h"
#include "input/MyScrollX.h"
#include "platform/library/class_registry.h"
#include "save/Pro.h"
#include "save/SaveDataManager.h"
#include "save/Tables.h"

RT_REGISTER_CLASS("StageCard", StageCard);
RT_REGISTER_CLASS("PageSkiper", PageSkiper);
RT_REGISTER_CLASS("ClearBox", ClearBox);

namespace {

constexpr double kCardSpacing = 10;

// Without a context or disposer the object is simply taken off its parent, so a remove() that
// finds main null still detaches it.
void dispose(GameContext* main, const std::shared_ptr<rt::DisplayObject>& obj) {
  if (!obj) return;
  if (main && main->mcInBmpDisposer)
    main->mcInBmpDisposer->deleteDisplayObject(obj);
  else if (auto* p = obj->parent())
    p->removeChild(obj.get());
}

}  // namespace

// ---- StageCard ----------------------------------------------------------------------------------

StageCard::StageCard(std::string_view symbol) : rt::MovieClip(symbol), main(GameContext::current()) {
  selectMC = requireChild<rt::MovieClip>("mc_select");
  notSelectMC = requireChild<rt::MovieClip>("mc_notSelect");
  pageNoTxt = requireChild<rt::TextField>("txt_pageNo");
  if (pageNoTxt) {
    pageNoTxt->embedFonts = true;
    pageNoTxt->mouseEnabled = false;
  }
  mouseChildren = false;
}

// Pads to two digits: 7 shows as "07", 12 as "12".
void StageCard::pageNo(int no) {
  _pageNo = no;
  if (pageNoTxt) pageNoTxt->setText((no < 10 ? "0" : "") + std::to_string(no));
}

void StageCard::changeSelected() {
  mouseEnabled = false;
  if (selectMC) selectMC->visible = true;
  if (notSelectMC) notSelectMC->visible = false;
}

void StageCard::changeNotSelected() {
  mouseEnabled = true;
  if (selectMC) selectMC->visible = false;
  if (notSelectMC) notSelectMC->visible = true;
}

void StageCard::remove() {
  if (pageNoTxt) pageNoTxt->setText("");
  dispose(main, shared_from_this());
  main = nullptr;
}

// ---- PageSkiper ---------------------------------------------------------------------------------

PageSkiper::PageSkiper(std::string_view symbol)
    : rt::MovieClip(symbol), main(GameContext::current()), areaAnimHelper(std::make_unique<AnimHelperManager>()) {
  haikeiMC = requireChild<rt::MovieClip>("mc_haikei");
  backAreaMC = requireChild<rt::MovieClip>("mc_backArea");
  containerAreaMC = requireChild<rt::MovieClip>("mc_containerArea");
  if (containerAreaMC) {
    cardContainerMC = containerAreaMC->requireChild<rt::MovieClip>("mc_cardContainer");
    cardContainerMaskMC = containerAreaMC->requireChild<rt::MovieClip>("mc_cardContainerMask");
    if (main && main->pro) containerAreaMC->y += main->pro->dispCorrectionY();
    // Read after the screen correction, so both positions include it: a corrected y of 500 gives
    // 500 open and 900 closed.
    areaDisplayInPosY = containerAreaMC->y;
  }
  areaDisplayOutPosY = areaDisplayInPosY + MOVE_LENGTH;
  if (backAreaMC && main && main->myClickManager)
    taps_.push_back(main->myClickManager->addEventListener(
        backAreaMC, life_.guard([this](rt::Event&) { buttonFlg = BUTTON_CLOSE; })));
  if (cardContainerMC && cardContainerMaskMC) cardContainerMC->setMask(cardContainerMaskMC);
  if (cardContainerMC && main && main->myClickManager)
    cardScroller_ = std::make_unique<MyScrollX>(cardContainerMC, *main->myClickManager);
  closeEndCallBack();
}

PageSkiper::~PageSkiper() {
  // After the context's managers have gone (the app closing with the scene still up), the scroller
  // must not reach the click registry: it finds no strip to let go of.
  if (cardScroller_ && GameContext::current() != main) {
    if (cardContainerMC)
      if (auto* p = cardContainerMC->parent()) p->removeChild(cardContainerMC.get());
    cardContainerMC.reset();
  }
}

void PageSkiper::cardInit(int pageMax) {
  if (!stageCards_.empty() || !cardContainerMC) return;
  // One slot more than there are pages, so a page number is its own index; slot 0 stays null,
  // which is why loops over the cards test each pointer.
  stageCards_.resize(static_cast<size_t>(pageMax) + 1);
  double nextX = 0;
  for (int page = 1; page <= pageMax; ++page) {
    auto card = std::make_shared<StageCard>();
    card->pageNo(page);
    card->name = "mc_card" + std::to_string(page);
    card->x = nextX;
    cardContainerMC->addChild(card);
    // Cards follow each other by their real widths: if each is 100 wide, they start at 0, 110 and
    // 220.
    nextX = card->x + card->width() + kCardSpacing;
    if (main && main->myClickManager)
      taps_.push_back(main->myClickManager->addEventListener(
          card, life_.guard([this, page](rt::Event&) { buttonFlg = page; })));
    stageCards_[static_cast<size_t>(page)] = std::move(card);
  }
  // With no pages the vector holds just the null slot 0, so the last card must not be read.
  if (!cardScroller_ || pageMax < 1) return;
  const auto& last = stageCards_.back();
  const double stageWidth = 640;
  // Below ten pages this passes what remains of the stage to the right of the last card's x, for
  // example 640 - 440 = 200; from ten on, half that card's width.
  cardScroller_->checkMySize(pageMax < 10 ? stageWidth - last->x : last->width() / 2);
}

// Starts the rise and the fade together; play_loop() ends this state when both are done. Taps made
// until then are dropped, because only STAT_BUTTON_DELAY acts on the code.
void PageSkiper::open(int pageNo) {
  _animStat = STAT_OPEN;
  visible = true;
  if (containerAreaMC) containerAreaMC->visible = true;
  if (haikeiMC) {
    haikeiMC->visible = true;
    haikeiMC->alpha = 0;
  }
  if (containerAreaMC) {
    containerAreaMC->y = areaDisplayOutPosY;
    areaAnimHelper->setMoveGravity(containerAreaMC, containerAreaMC->x, areaDisplayInPosY, "", 30);
  }
  // Brings the current page's card to the strip's origin: a card at 220 gives x = -220. A page out
  // of range leaves the strip where it was.
  if (cardContainerMC && pageNo >= 1 && static_cast<size_t>(pageNo) < stageCards_.size())
    cardContainerMC->x = -stageCards_[static_cast<size_t>(pageNo)]->x;
  for (const auto& card : stageCards_)
    if (card) card->changeNotSelected();
  if (pageNo >= 1 && static_cast<size_t>(pageNo) < stageCards_.size()) stageCards_[static_cast<size_t>(pageNo)]->changeSelected();
  if (cardScroller_) cardScroller_->_stop();
}

void PageSkiper::close() {
  _animStat = STAT_CLOSE;
  if (containerAreaMC) {
    containerAreaMC->y = areaDisplayInPosY;
    areaAnimHelper->setMoveEasing(containerAreaMC, containerAreaMC->x, areaDisplayOutPosY);
  }
  if (cardScroller_) cardScroller_->_stop();
  // Withdraws the picked page; otherwise the owner would find it again next frame and turn the
  // page once more.
  _notifyParentSkipPage = 0;
  if (main) main->playSE("SE_BUTTON");
}

void PageSkiper::openEndCallBack() {
  if (haikeiMC) haikeiMC->alpha = 1;
  _animStat = STAT_BUTTON_DELAY;
  if (cardScroller_) cardScroller_->_start();
}

void PageSkiper::closeEndCallBack() {
  if (containerAreaMC) {
    containerAreaMC->y = areaDisplayOutPosY;
    containerAreaMC->visible = false;
  }
  if (haikeiMC) haikeiMC->visible = false;
  visible = false;
  _animStat = STAT_STOP;
}

void PageSkiper::play_loop() {
  const int code = buttonFlg;
  buttonFlg = 0;
  areaAnimHelper->play_loop();
  switch (_animStat) {
    case STAT_OPEN:
      // Steps of 0.1 take about ten frames, the 0.05 of STAT_CLOSE about twenty. The clamp makes
      // sure the end value tested below is reached.
      if (haikeiMC) haikeiMC->alpha = std::min(1.0, haikeiMC->alpha + 0.1);
      if (!areaAnimHelper->isMove() && (!haikeiMC || haikeiMC->alpha >= 1)) openEndCallBack();
      break;
    case STAT_BUTTON_DELAY:
      if (cardScroller_) cardScroller_->play_loop();
      if (code == BUTTON_CLOSE)
        close();
      else if (code > 0 && !(cardScroller_ && cardScroller_->isMove()))
        _notifyParentSkipPage = code;
      break;
    case STAT_CLOSE:
      if (haikeiMC) haikeiMC->alpha = std::max(0.0, haikeiMC->alpha - 0.05);
      if (!areaAnimHelper->isMove() && (!haikeiMC || haikeiMC->alpha <= 0)) closeEndCallBack();
      break;
    default:
      break;
  }
}

void PageSkiper::remove() {
  if (areaAnimHelper) areaAnimHelper->remove();
  taps_.clear();
  for (auto& card : stageCards_)
    if (card) card->remove();
  stageCards_.clear();
  // The scroller works on cardContainerMC, so it is let go before the panel leaves the display.
  if (cardScroller_) cardScroller_->_remove();
  cardScroller_.reset();
  if (cardContainerMC) cardContainerMC->setMask(nullptr);
  dispose(main, shared_from_this());
  main = nullptr;
}

// ---- ClearBox -----------------------------------------------------------------------------------

ClearBox::ClearBox(std::string_view symbol) : rt::MovieClip(symbol), main(GameContext::current()) {
  mouseEnabled = false;
  mouseChildren = false;
}

ClearBox::~ClearBox() = default;

void ClearBox::initClearBox(int pageMax) {
  _pageMax = pageMax;
  // The present x becomes the resting place and the hidden one lies 320 to its left, so this must
  // run before the panel has moved.
  slide_.place(x, x - MOVE_LENGTH);
}

int ClearBox::getMoverPlaying() const { return slide_.moving() ? 1 : 0; }

void ClearBox::changePageNo(int changeNo) {
  _pageNo = changeNo;
  slide_.change(*this, [this] { displayOutCallBack(); });
}

bool ClearBox::lastStageCleared() const {
  if (!main || !main->saveDataManager) return false;
  SaveDataManager& progress = *main->saveDataManager;
  return progress.stageMax() >= Tables::CLEAR_STAGE_MAX &&
         progress.getStageStat(progress.stageMax()) == Tables::STEP_CLEAR;
}

void ClearBox::displayOutCallBack() {
  dispFlg_ = 0;
  if (_pageNo >= _pageMax && lastStageCleared()) dispFlg_ = 1;
  visible = dispFlg_ == 1;
}

void ClearBox::play_loop() {
  // step() may end the slide out and leave ANIM_DISPLAY_IN_DELAY, which startIn() then picks up;
  // in other states startIn() does nothing.
  slide_.step();
  slide_.startIn(*this);
}

bool ClearBox::dispCheck() {
  if (!main || !main->saveDataManager) return false;
  // dispFlg_ is still 0 while the panel slides out, so the owner must not ask again before the
  // slide ends; SelectScene waits until animStat() is back to 0.
  if (main->saveDataManager->stageMax() < Tables::CLEAR_STAGE_MAX || _pageNo < _pageMax || dispFlg_ == 1) return false;
  if (main->saveDataManager->getStageStat(main->saveDataManager->stageMax()) < Tables::STEP_CLEAR) return false;
  // The same page again: the slide is wanted only for the visibility change made out of sight.
  changePageNo(_pageNo);
  return true;
}

void ClearBox::remove() {
  slide_.remove();
  dispose(main, shared_from_this());
  main = nullptr;
}
