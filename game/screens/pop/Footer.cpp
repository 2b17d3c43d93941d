/*
 * Slides a bar of four tabs and a close button between a home position and an open one. A tap
 * moves nothing by itself: play_loop turns the latched code into a notify field, and the owner
 * answers through openCommon or closeCommon. Both refuse, returning false, while a slide runs, and
 * play_loop has to keep being called for a slide to advance. The end of a closing is reported
 * through notifyParentCloseEnd.
 */
#include "screens/pop/Footer.h"

#include "anim/AnimHelperManager.h"
#include "context/GameContext.h"
#include "frame/McInBmpDisposer.h"
#include "input/ButtonManager.h"
#include "platform/library/class_registry.h"
#include "save/Pro.h"
#include "save/Tables.h"
#include "screens/pop/Placed.h"

RT_REGISTER_CLASS("Footer", Footer);

namespace {
constexpr double kShrink = 0.9;
constexpr double kSlide = 0.5;
// Indexed by tab code, so the order has to follow BUTTON_LOG to BUTTON_MEMO.
constexpr std::string_view kTabNames[] = {"", "button_log", "button_hint", "button_anser", "button_memo"};
}  // namespace

Footer::Footer(std::string_view symbol)
    : rt::MovieClip(symbol), main(GameContext::current()), animHelper(std::make_unique<AnimHelperManager>()) {
  for (int code = BUTTON_LOG; code <= BUTTON_MEMO; ++code) tabButtons[code] = requireChild<rt::MovieClip>(kTabNames[code]);
  closeButton = requireChild<rt::MovieClip>("button_close");
  if (main && main->buttonManager) {
    auto latch = [this](const std::shared_ptr<rt::MovieClip>& button, int code) {
      if (!button) return;
      buttons_.push_back(main->buttonManager->addEventListenerDownUp(
          button, life_.guard([this, code](rt::Event&) { buttonFlg = code; }), kShrink));
    };
    for (int code = BUTTON_LOG; code <= BUTTON_MEMO; ++code) latch(tabButtons[code], code);
    latch(closeButton, BUTTON_CLOSE);
  }
  if (closeButton) closeButton->visible = false;
  homeX_ = x;
  homeY_ = y;
  placed_ = pop::whenPlaced(*this, [this] { takeHome(); });
}

Footer::~Footer() = default;

void Footer::takeHome() {
  // With a layout y of 900 and a correction of 40, home is 940; openCommon adds the same
  // correction to its target, so the length of the slide does not depend on it.
  if (main && main->pro) y += main->pro->dispCorrectionY();
  homeX_ = x;
  homeY_ = y;
}

void Footer::play_loop() {
  const int code = buttonFlg;
  buttonFlg = 0;
  if (code >= BUTTON_LOG && code <= BUTTON_MEMO)
    _notifyParentContentNo = code;
  else if (code == BUTTON_CLOSE)
    _notifyParentClose = 1;
  if (animHelper) animHelper->play_loop();
}

bool Footer::isMoving() const { return animHelper && animHelper->isMove(); }

void Footer::changeTabs() {
  for (int code = BUTTON_LOG; code <= BUTTON_MEMO; ++code)
    if (tabButtons[code]) tabButtons[code]->gotoAndStop(BUTTON_OFF);
  if (_openContentNo >= BUTTON_LOG && _openContentNo <= BUTTON_MEMO && tabButtons[_openContentNo])
    tabButtons[_openContentNo]->gotoAndStop(BUTTON_ON);
}

bool Footer::openCommon(int contentNo) {
  if (contentNo == _openContentNo) return false;
  if (isMoving()) return false;
  _openContentNo = contentNo;
  changeTabs();
  // Already up, so only the marked tab changes and no slide starts.
  if (_stat == POP_OPNE) return true;
  _stat = POP_OPNE;
  // A close-end report of this step not read yet would end the notebook's closing after this
  // opening has shown it again: it is withdrawn.
  notifyParentCloseEnd = 0;
  const int correction = main && main->pro ? main->pro->dispCorrectionY() : 0;
  if (animHelper) {
    // Takes off the callback a closing has set, which would report a close end when this opening
    // slide finishes.
    animHelper->setEndCallBack(nullptr);
    animHelper->setMoveEasing(shared_from_this(), x, correction - Tables::NOTE_MOVE_LENGTH, kSlide);
  }
  if (closeButton) closeButton->visible = true;
  return true;
}

bool Footer::closeCommon() {
  if (_stat == POP_CLOSE) return false;
  if (isMoving()) return false;
  _stat = POP_CLOSE;
  // No tab counts as open now, so openCommon accepts the last one again.
  _openContentNo = 0;
  changeTabs();
  if (animHelper) {
    animHelper->setMoveEasing(shared_from_this(), homeX_, homeY_, kSlide);
    animHelper->setEndCallBack(life_.guard([this] { notifyParentCloseEnd = 1; }));
  }
  if (closeButton) closeButton->visible = false;
  return true;
}

void Footer::remove() {
  homeX_ = homeY_ = 0;
  if (animHelper) animHelper->remove();
  // Later calls of play_loop and isMoving test for the helper, so they cope with its absence.
  animHelper.reset();
  buttons_.clear();
  for (auto& tab : tabButtons) tab.reset();
  closeButton.reset();
  if (main && main->mcInBmpDisposer)
    main->mcInBmpDisposer->deleteDisplayObject(shared_from_this());
  else if (auto* p = parent())
    p->removeChild(this);
  main = nullptr;
}
