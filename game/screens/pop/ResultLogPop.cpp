/*
 * Shows the log markup of a finished stage in a masked scroller. pushPassedLog fills the field and
 * decides whether a bar is needed, popOpen shows the dialog and starts the scroller, and play_loop
 * answers the close button by ending the dialog, raising the flag for its parent and stopping the
 * scroller.
 */
#include "screens/pop/ResultLogPop.h"

#include "context/GameContext.h"
#include "input/MyScroll.h"
#include "platform/library/class_registry.h"
#include "platform/text/text_field.h"
#include "screens/pop/NotePop.h"

RT_REGISTER_CLASS("ResultLogPop", ResultLogPop);

ResultLogPop::ResultLogPop(std::string_view symbol) : BasePop(symbol) {
  haikeiMC = requireChild<rt::MovieClip>("mc_haikei");
  addCloseButton(requireChild<rt::MovieClip>("button_close"), [this](rt::Event& e) { onClose(e); }, 0.9);
  containerMC = requireChild<rt::MovieClip>("mc_container");
  maskMC = requireChild<rt::DisplayObject>("mc_mask");
  barMC = requireChild<rt::MovieClip>("mc_bar");
  circleMC = requireChild<rt::MovieClip>("mc_circle");
  if (containerMC) logTxt = containerMC->requireChild<rt::TextField>("txt_log");
  if (logTxt) notelog::setUpField(*logTxt);
  // The text field is ready by now; without a click manager the log stays unmasked and has no
  // scroller.
  if (!containerMC || !main || !main->myClickManager) return;
  if (maskMC) containerMC->setMask(maskMC);
  logScroller = std::make_unique<MyScroll>(containerMC, *main->myClickManager);
  if (circleMC && barMC) logScroller->toUseDepthMeter(circleMC, barMC);
}

ResultLogPop::~ResultLogPop() = default;

void ResultLogPop::pushPassedLog(const std::string& markup) {
  notelog::putText(logTxt.get(), maskMC.get(), logScroller.get(), markup);
  // Measured after putText(), because the new text decides the container's height.
  if (containerMC && maskMC &&
      containerMC->getBounds(containerMC.get()).height > maskMC->getBounds(maskMC.get()).height) {
    if (barMC) barMC->visible = true;
    if (circleMC) circleMC->visible = true;
  }
  if (logScroller) logScroller->movementReset();
}

void ResultLogPop::popOpen() {
  visible = true;
  x = 0;
  y = 0;
  _stat = 1;
  // Clears a close signal not yet read, so that the parent does not bring its ad back over the log
  // just opened.
  _notifyParentAdActivate = 0;
  closeRectan();
  if (logScroller) logScroller->_start();
}

void ResultLogPop::play_loop() {
  const int code = takeButton();
  if (logScroller) logScroller->play_loop();
  if (code != BUTTON_CLOSE) return;
  frameEnd();
  _notifyParentAdActivate = 1;
  if (logScroller) logScroller->_stop();
}

void ResultLogPop::remove() {
  if (containerMC) containerMC->setMask(nullptr);
  if (logScroller) logScroller->_remove();
  logScroller.reset();
  containerMC.reset();
  maskMC.reset();
  barMC.reset();
  circleMC.reset();
  logTxt.reset();
  BasePop::remove();
}
