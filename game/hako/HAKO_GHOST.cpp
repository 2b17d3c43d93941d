/*
 * Has the player take off six covers and judges the order in which they went. The listener only
 * stores a touch in touchFlg and touchPoint; the next play_loop uses it up, lets tap remove one
 * cover and calls inputAnserCheck. A wrong order sets animStat to ANIM_RESET, which shuts out
 * input until inputReset puts the covers back.
 */
#include "hako/HAKO_GHOST.h"

#include <string>

#include "frame/Main.h"
#include "frame/Utilities.h"
#include "input/MyClickManager.h"
#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_GHOST", HAKO_GHOST);

HAKO_GHOST::HAKO_GHOST() : HAKO_GHOST("HAKO_GHOST") {}

HAKO_GHOST::HAKO_GHOST(std::string_view symbol) : HakoOrderBox(symbol) {}

void HAKO_GHOST::checkPrearrangedItems() {
  HakoOrderBox::checkPrearrangedItems();
  const Part& zoom = kakudaiMovieClips[KAKUDAI_INPUT];
  if (zoom) {
    for (int i = 1; i <= BUTTON_MAX; ++i) {
      const std::string no = std::to_string(i);
      covers[i] = zoom->child<rt::DisplayObjectContainer>("mc_cover" + no);
      hitAreas[i] = zoom->child<rt::DisplayObjectContainer>("mc_button" + no + "HitArea");
      for (auto& part : {covers[i], hitAreas[i]})
        if (part) Tutility::toEnabled(part, false);
      // Still hit-tested by its bounds.
      if (hitAreas[i]) hitAreas[i]->visible = false;
    }
    if (wired() && main && main->myClickManager) {
      // Held weakly, so that the listener does not keep the box alive.
      std::weak_ptr<rt::DisplayObject> self = weak_from_this();
      keep(zoom, main->myClickManager->addEventListener(zoom, [self](rt::Event& e) {
        if (auto box = std::static_pointer_cast<HAKO_GHOST>(self.lock())) {
          box->touchFlg = 1;
          box->touchPoint = {e.stageX, e.stageY};
        }
      }));
    }
  }
  if (kakudaiMovieClips[KAKUDAI_PANEL]) resetButtonHide(KAKUDAI_PANEL);
  gimicReset();
  inputReset();
  // Building the box makes no sound.
  stopSE("SE_SWITCH_OFF");
}

bool HAKO_GHOST::play_loop() {
  const int touch = touchFlg;
  const rt::Point point = touchPoint;
  // Cleared before the base step and the wait, so a touch made during either is dropped and cannot
  // take a cover off later.
  touchFlg = 0;
  if (!HakoOrderBox::play_loop()) return false;
  if (animStat == ANIM_RESET) {
    if (++animCnt >= (main ? main->fps : 24)) inputReset();
    return true;
  }
  if (touch == 1) {
    tap(point.x, point.y);
    inputAnserCheck();
  }
  return true;
}

void HAKO_GHOST::tap(double stageX, double stageY) {
  for (int i = 1; i <= BUTTON_MAX; ++i) {
    // Skipping covers already off puts each button into the order once, which also keeps inputNum
    // within the table.
    if (coverStats[i] != COVER_DISP || !covers[i] || !hitAreas[i]) continue;
    if (!hitAreas[i]->getBounds(nullptr).contains(stageX, stageY)) continue;
    covers[i]->visible = false;
    coverStats[i] = COVER_HIDE;
    inputOrders[++inputNum] = i;
    playSE("SE_SWITCH_ON");
    return;
  }
}

void HAKO_GHOST::inputAnserCheck() {
  if (inputNum < BUTTON_MAX) return;
  // The order is judged only when complete, so an early mistake shows no sign until the sixth tap.
  // For 5, 3, 2, 1, 4, 6 the loop stops at i = 3, where 2 stands instead of 1.
  for (int i = 1; i <= BUTTON_MAX; ++i) {
    if (inputOrders[i] != inputAnsers[i]) {
      animStat = ANIM_RESET;
      animCnt = 0;
      return;
    }
  }
  hakoOpen();
}

// Slot 0 is unused, so the copy starts at slot 1; before the first tap both ends coincide and the
// result is empty.
std::vector<int> HAKO_GHOST::record() const { return {inputOrders.begin() + 1, inputOrders.begin() + 1 + inputNum}; }

void HAKO_GHOST::inputReset() {
  HakoOrderBox::inputReset();
  for (int i = 1; i <= BUTTON_MAX; ++i) {
    if (covers[i]) covers[i]->visible = true;
    coverStats[i] = COVER_DISP;
  }
  inputOrders.fill(0);
  inputNum = 0;
  animStat = ANIM_NONE;
  animCnt = 0;
  playSE("SE_SWITCH_OFF");
}

void HAKO_GHOST::remove() {
  covers.fill(nullptr);
  hitAreas.fill(nullptr);
  HakoOrderBox::remove();
}
