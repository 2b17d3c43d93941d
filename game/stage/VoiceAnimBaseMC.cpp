/*
 * Runs a feedback clip from animStart through its tweens to hiding itself, with animFlg marking
 * whether the hide is armed.
 */
#include "stage/VoiceAnimBaseMC.h"

#include "frame/Main.h"
#include "frame/McInBmpDisposer.h"
#include "stage/StageParts.h"

VoiceAnimBaseMC::VoiceAnimBaseMC() : animHelper(std::make_unique<AnimHelperManager>()), main(Main::getInstance()) {}

VoiceAnimBaseMC::VoiceAnimBaseMC(std::string_view symbol)
    : rt::MovieClip(symbol), animHelper(std::make_unique<AnimHelperManager>()), main(Main::getInstance()) {}

VoiceAnimBaseMC::~VoiceAnimBaseMC() = default;

bool VoiceAnimBaseMC::isMove() const { return animHelper && animHelper->isMove(); }

void VoiceAnimBaseMC::play_loop() {
  // The hide needs a tween that ends during this step; a clip started without one stays visible.
  if (!isMove()) return;
  animHelper->play_loop();
  if (animFlg > 0 && !isMove()) {
    visible = false;
    alpha = 1;
    animFlg = 0;
  }
}

void VoiceAnimBaseMC::animStart() {
  visible = true;
  alpha = 1;
  animFlg = 1;
}

void VoiceAnimBaseMC::animStop() {
  if (animHelper) animHelper->moveAllStop();
  animFlg = 0;
}

void VoiceAnimBaseMC::remove() {
  if (animHelper) animHelper->remove();
  animHelper.reset();
  // Needs a shared_ptr owner, or shared_from_this throws. The helper is already gone, so isMove
  // now returns false.
  stageparts::disposeTree(main, shared_from_this());
  main = nullptr;
}
