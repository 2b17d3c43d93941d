/*
 * Shows the stage title and plays its entrance in steps. setStageStartAnim parks the header off
 * the left edge, play_loop counts out the delay and then drives the helper, and stageStartAnimEnd
 * settles it at home, also when called early to cut the entrance short. Placement must come first,
 * since the slide and the settling both aim at the home that takeHome records.
 */
#include "screens/pop/Header.h"

#include <string>

#include "anim/AnimHelperManager.h"
#include "context/GameContext.h"
#include "frame/McInBmpDisposer.h"
#include "frame/Utilities.h"
#include "platform/library/class_registry.h"
#include "platform/text/text_field.h"
#include "screens/pop/Placed.h"
#include "save/Pro.h"
#include "save/Tables.h"

RT_REGISTER_CLASS("Header", Header);

Header::Header(std::string_view symbol)
    : rt::MovieClip(symbol), main(GameContext::current()), animHelper(std::make_unique<AnimHelperManager>()) {
  stageTxt = requireChild<rt::TextField>("txt_stage");
  if (stageTxt) {
    stageTxt->mouseEnabled = false;
    stageTxt->embedFonts = true;
  }
  homeX_ = x;
  homeY_ = y;
  // The placement in the scene's layout gives the position after construction: the home is taken
  // when the header first joins its parent.
  placed_ = pop::whenPlaced(*this, [this] { takeHome(); });
}

Header::~Header() = default;

void Header::takeHome() {
  // Works from the present y, so a second run would shift the header twice: y 20 with a correction
  // of 15 gives a home of 5.
  if (main && main->pro) y -= main->pro->dispCorrectionY();
  homeX_ = x;
  homeY_ = y;
}

void Header::changeStageData(int stageNo) {
  if (!stageTxt) return;
  // Stage 7 reads "07", the wide space and the title; without a data table the title part is
  // empty.
  const std::string title = main && main->dataTable ? main->dataTable->getStageTitle(stageNo) : std::string();
  stageTxt->setText(Str::zeroPadding(stageNo, 2) + "\u3000" + title);
}

void Header::setStageStartAnim() {
  animStat = ANIM_SLIDE_DELAY;
  animDelayCnt = 0;
  visible = false;
  x = -width();
}

void Header::stageStartAnimEnd() {
  animStat = ANIM_END;
  animDelayCnt = 0;
  visible = true;
  x = homeX_;
}

bool Header::play_loop() {
  switch (animStat) {
    case ANIM_SLIDE_DELAY: {
      const int fps = main ? main->fps : 24;
      // At 24 steps a second the limit is 36, and at 25 it is 37, as the fraction is cut. The
      // slide's first movement comes with the next call.
      if (++animDelayCnt >= static_cast<int>(fps * 1.5)) {
        animStat = ANIM_SLIDE_IN;
        visible = true;
        animHelper->setMoveEasing(shared_from_this(), homeX_, homeY_, 0.9);
        if (doorSoundSkipFlg == 0 && main) main->playSE("SE_DOOR_OPEN_CLOSE");
        // Cleared whether or not the sound was played, so a skip covers one entrance.
        doorSoundSkipFlg = 0;
      }
      return true;
    }
    case ANIM_SLIDE_IN:
      animHelper->play_loop();
      // Settling sets x to exactly the home value. This step still returns true; the next one
      // returns false.
      if (!animHelper->isMove()) stageStartAnimEnd();
      return true;
    default: return false;
  }
}

void Header::remove() {
  homeX_ = homeY_ = 0;
  if (animHelper) animHelper->remove();
  animHelper.reset();
  if (stageTxt) stageTxt->setText("");
  stageTxt.reset();
  if (main && main->mcInBmpDisposer)
    main->mcInBmpDisposer->deleteDisplayObject(shared_from_this());
  else if (auto* p = parent())
    p->removeChild(this);
  main = nullptr;
}
