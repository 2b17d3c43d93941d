#include "screens/pop/Header.h"

#include "anim/AnimHelperManager.h"
#include "context/GameContext.h"
#include "frame/McInBmpDisposer.h"
#include "frame/Utilities.h"
#include "platform/text/text_field.h"
#include "platform/library/class_registry.h"
#include "save/Pro.h"
#include "save/Tables.h"

RT_REGISTER_CLASS("Header", Header);

Header::Header(std::string_view symbol)
    : rt::MovieClip(symbol), main(GameContext::current()), animHelper(std::make_unique<AnimHelperManager>()) {
  if (main && main->pro) y -= main->pro->dispCorrectionY();
  homeX = x;
  homeY = y;
  stageTxt = requireChild<rt::TextField>("txt_stage");
  if (stageTxt) stageTxt->mouseEnabled = false;
}

Header::~Header() = default;

void Header::changeStageData(int stageNo) {
  if (!stageTxt) return;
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
  x = homeX;
}

bool Header::play_loop() {
  if (animStat == ANIM_SLIDE_DELAY) {
    const int fps = main ? main->fps : 24;
    if (++animDelayCnt >= int(fps * 1.5)) {
      animStat = ANIM_SLIDE_IN;
      visible = true;
      animHelper->setMoveEasing(std::static_pointer_cast<rt::DisplayObject>(shared_from_this()), homeX, homeY, 0.9);
      if (doorSoundSkipFlg == 0 && main) main->playSE("SE_DOOR_OPEN_CLOSE");
      doorSoundSkipFlg = 0;
    }
    return true;
  }
  if (animStat == ANIM_SLIDE_IN) {
    animHelper->play_loop();
    if (!animHelper->isMove()) stageStartAnimEnd();
    return true;
  }
  return false;
}

void Header::remove() {
  if (animHelper) animHelper->remove();
  if (stageTxt) stageTxt->setText("");
  if (main && main->mcInBmpDisposer) main->mcInBmpDisposer->deleteDisplayObject(shared_from_this());
  main = nullptr;
}
