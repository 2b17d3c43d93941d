/*
 * Runs a lock puzzle in which a key, once put in, is swung left and right by two buttons. The
 * button listeners just latch a number in buttonFlg; play_loop takes it and drives animStat from
 * rest through the outward turn to the return. The count of alternating turns is updated as a turn
 * starts but tested when its return ends. A reset stops the motion and clears the count.
 */
#include "hako/HAKO_LAST.h"

#include <string>

#include "frame/Main.h"
#include "frame/Utilities.h"
#include "input/ButtonManager.h"
#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_LAST", HAKO_LAST);

namespace {
constexpr double kShrink = 0.9;
}  // namespace

HAKO_LAST::HAKO_LAST() : HAKO_LAST("HAKO_LAST") {}

HAKO_LAST::HAKO_LAST(std::string_view symbol) : HakoOrderBox(symbol) {}

void HAKO_LAST::checkPrearrangedItems() {
  HakoOrderBox::checkPrearrangedItems();
  animHelper = std::make_unique<AnimHelperManager>();
  if (const Part& zoom = kakudaiMovieClips[KAKUDAI_INPUT]) {
    keyMC = need<rt::DisplayObjectContainer>(zoom, "mc_key");
    if (keyMC) Tutility::toEnabled(keyMC, false);
    for (int b : {BUTTON_LEFT, BUTTON_RIGHT}) buttons[b] = need<rt::DisplayObjectContainer>(zoom, "mc_button" + std::to_string(b));
    if (wired() && main && main->buttonManager) {
      // The listener holds a weak pointer, so it does not keep the box alive and does nothing once
      // the box is gone.
      std::weak_ptr<rt::DisplayObject> self = weak_from_this();
      for (int b : {BUTTON_LEFT, BUTTON_RIGHT}) {
        keep(buttons[b], main->buttonManager->addEventListenerDownUp(
                             buttons[b],
                             [self, b](rt::Event&) {
                               if (auto box = std::static_pointer_cast<HAKO_LAST>(self.lock())) box->buttonFlg = b;
                             },
                             kShrink, b));
        main->buttonManager->changeSoundEfect(buttons[b], "");
        buttons[b]->mouseChildren = false;
      }
    }
  }
  gimicReset();
  inputReset();
}

void HAKO_LAST::useKeyVisible() {
  const bool in = isItemUse(ITEM_KEY);
  for (int b : {BUTTON_LEFT, BUTTON_RIGHT})
    if (buttons[b]) buttons[b]->visible = in;
  if (keyMC) keyMC->visible = in;
  if (closeMC) closeMC->gotoAndStop(in ? HAKO_ITEM : HAKO_CLOSE);
}

bool HAKO_LAST::isHitTestItem(int itemNo, double posX, double posY) {
  if (itemNo != ITEM_KEY || isItemUse(ITEM_KEY)) return false;
  // With the zoom view open the key may be dropped anywhere in its bounds; otherwise the item's
  // own hit area decides.
  const Part& target = isKakudaiDisp(KAKUDAI_INPUT) ? kakudaiMovieClips[KAKUDAI_INPUT] : itemHitAreas[ITEM_KEY];
  if (!target || !target->getBounds(nullptr).contains(posX, posY)) return false;
  itemUse(ITEM_KEY);
  playSE("SE_KEY_OPEN");
  useKeyVisible();
  return true;
}

bool HAKO_LAST::play_loop() {
  const int button = buttonFlg;
  // Cleared before the base loop and the state test, so a press made during a turn is dropped, not
  // queued.
  buttonFlg = 0;
  if (!HakoOrderBox::play_loop()) return false;
  if (!wired()) return true;
  switch (animStat) {
    case ANIM_ROTATION_NONE:
      if (button == BUTTON_LEFT || button == BUTTON_RIGHT) turn(button);
      break;
    case ANIM_ROTATION_LEFT:
    case ANIM_ROTATION_RIGHT:
      animHelper->play_loop();
      if (!animHelper->isMove()) {
        // The way back has the opposite sign: a left turn went by -26, so it returns by +26.
        animHelper->setRotationGradually(keyMC, animStat == ANIM_ROTATION_LEFT ? MOVE_ROTATION : -MOVE_ROTATION, kTurnSeconds);
        std::weak_ptr<rt::DisplayObject> self = weak_from_this();
        animHelper->setEndCallBack([self] {
          if (auto box = std::static_pointer_cast<HAKO_LAST>(self.lock())) box->ansCheck();
        });
        animStat = ANIM_ROTATION_RETURN;
      }
      break;
    case ANIM_ROTATION_RETURN:
      animHelper->play_loop();
      if (!animHelper->isMove()) {
        // Sets the exact rest angle, so that rounding in the two turns cannot add up from one
        // press to the next.
        keyMC->rotation = 0;
        animStat = ANIM_ROTATION_NONE;
      }
      break;
    default: break;
  }
  return true;
}

void HAKO_LAST::turn(int button) {
  animHelper->setRotationGradually(keyMC, button == BUTTON_LEFT ? -MOVE_ROTATION : MOVE_ROTATION, kTurnSeconds);
  animStat = button == BUTTON_LEFT ? ANIM_ROTATION_LEFT : ANIM_ROTATION_RIGHT;
  playSE("SE_KEY_OPEN");
  // A repeat clears both fields, so it does not count itself and the next turn may go either way:
  // left, right, right gives 1, 2, 0, and a left or a right after that gives 1.
  if (button == prevButtonNo) {
    continueInputNum = 0;
    prevButtonNo = 0;
  } else {
    prevButtonNo = button;
    ++continueInputNum;
  }
}

void HAKO_LAST::ansCheck() {
  if (continueInputNum < INPUT_MAX) return;
  Tutility::toEnabled(kakudaiMovieClips[KAKUDAI_INPUT], false);
  hakoOpen();
}

void HAKO_LAST::inputReset() {
  HakoOrderBox::inputReset();
  continueInputNum = 0;
  prevButtonNo = 0;
  // A stopped turn drops its end action: no count test follows.
  if (animHelper) animHelper->moveAllStop();
  if (keyMC) keyMC->rotation = 0;
  animStat = ANIM_ROTATION_NONE;
  useKeyVisible();
}

void HAKO_LAST::remove() {
  if (animHelper) animHelper->remove();
  animHelper.reset();
  buttons.fill(nullptr);
  keyMC.reset();
  HakoOrderBox::remove();
}
