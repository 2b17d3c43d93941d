/*
 * Runs the dialog as a small state machine in which one number selects both the wording frame and
 * the visible buttons. popOpen starts it at STAT_IS_FUN; play_loop then takes one button number
 * per call and either advances the state or closes. The constructor must have found the dialog's
 * children, because the states only toggle and never create them.
 */
#include "screens/pop/ReviewPop.h"

#include "platform/library/class_registry.h"
#include "services/SysUtil.h"

RT_REGISTER_CLASS("ReviewPop", ReviewPop);

ReviewPop::ReviewPop(std::string_view symbol) : BasePop(symbol, 11, 18) {
  if (!dialogMC) return;
  addCloseButton(dialogMC->requireChild<rt::MovieClip>("button_close"), [this](rt::Event& e) { onClose(e); }, 0.9);
  wordingMC = dialogMC->requireChild<rt::MovieClip>("mc_wording");
  if (wordingMC) {
    wordingMC->mouseEnabled = false;
    wordingMC->mouseChildren = false;
    wordingMC->gotoAndStop(1);
  }
  boringButton = dialogMC->requireChild<rt::MovieClip>("button_boring");
  funButton = dialogMC->requireChild<rt::MovieClip>("button_fun");
  dontReviewButton = dialogMC->requireChild<rt::MovieClip>("button_dontReview");
  reviewButton = dialogMC->requireChild<rt::MovieClip>("button_review");
  addLatchButton(boringButton, BUTTON_BORING);
  addLatchButton(funButton, BUTTON_FUN);
  addLatchButton(dontReviewButton, BUTTON_DONT_REVIEW);
  addLatchButton(reviewButton, BUTTON_REVIEW);
}

void ReviewPop::popOpen() {
  openCommon();
  _notifyParentAdActivate = 0;
  closeRectan();
  advanceReviewStat(STAT_IS_FUN);
}

// Hides all five buttons, then shows those of the new state. The state is also the frame number,
// so STAT_ values and wording frames must stay aligned: 2 stops on frame 2 and shows
// dontReviewButton and reviewButton.
void ReviewPop::advanceReviewStat(int stat) {
  _reviewStat = stat;
  for (const auto& button : {boringButton, funButton, dontReviewButton, reviewButton, closeButton})
    if (button) button->visible = false;
  if (wordingMC) wordingMC->gotoAndStop(stat);
  auto show = [](const std::shared_ptr<rt::MovieClip>& button) {
    if (button) button->visible = true;
  };
  switch (stat) {
    case STAT_IS_FUN:
      show(boringButton);
      show(funButton);
      break;
    case STAT_IS_REVIEW:
      show(dontReviewButton);
      show(reviewButton);
      break;
    // Takes STAT_CLOSE and any unlisted value, so an unexpected state still leaves a way out.
    default:
      show(closeButton);
      break;
  }
}

void ReviewPop::play_loop() {
  switch (takeButton()) {
    case BUTTON_CLOSE:
      closeCommon();
      // Raised only on closing; popOpen lowers it again.
      _notifyParentAdActivate = 1;
      break;
    case BUTTON_BORING:
      advanceReviewStat(STAT_CLOSE);
      break;
    case BUTTON_FUN:
      advanceReviewStat(STAT_IS_REVIEW);
      break;
    case BUTTON_DONT_REVIEW:
      advanceReviewStat(STAT_CLOSE);
      break;
    case BUTTON_REVIEW:
      SysUtil::openReview();
      advanceReviewStat(STAT_CLOSE);
      break;
    default:
      break;
  }
}

void ReviewPop::remove() {
  dropButtons();
  wordingMC.reset();
  boringButton.reset();
  funButton.reset();
  dontReviewButton.reset();
  reviewButton.reset();
  BasePop::remove();
}
