/*
 * Raises five tools in steps and tests their heights whenever one finishes moving. play_loop
 * advances the animations and then passes a touch to tap, which changes toolStats at once and
 * starts the eased move. The end callback of that move runs inputAnserCheck, so the box opens on
 * an arrival and not on the tap itself.
 */
#include "hako/HAKO_GENIUS.h"

#include <string>

#include "frame/Utilities.h"
#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_GENIUS", HAKO_GENIUS);

HAKO_GENIUS::HAKO_GENIUS() : HAKO_GENIUS("HAKO_GENIUS") {}

HAKO_GENIUS::HAKO_GENIUS(std::string_view symbol) : HakoTouchBox(symbol) {}

void HAKO_GENIUS::checkPrearrangedItems() {
  HakoTouchBox::checkPrearrangedItems();
  if (const Part& zoom = kakudaiMovieClips[KAKUDAI_INPUT]) {
    for (int n = 1; n <= TOOL_MAX; ++n) {
      const std::string no = std::to_string(n);
      tools[n] = need<rt::DisplayObjectContainer>(zoom, "mc_tool" + no);
      toolHitAreas[n] = need<rt::DisplayObjectContainer>(zoom, "mc_toolHitArea" + no);
      if (tools[n]) {
        Tutility::toEnabled(tools[n], false);
        // One home position serves all the tools and the last one read is kept, so they must start
        // level.
        toolDefaultPosY = tools[n]->y;
      }
      // Still hit-tested by its bounds.
      if (toolHitAreas[n]) toolHitAreas[n]->visible = false;
      toolAnimHelper[n] = std::make_unique<AnimHelperManager>();
    }
    if (wired()) latchZoomTap(zoom);
  }
  gimicReset();
  inputReset();
}

bool HAKO_GENIUS::play_loop() {
  const Touch touch = takeTouch();
  if (!HakoTouchBox::play_loop()) return false;
  if (!wired()) return true;
  for (int n = 1; n <= TOOL_MAX; ++n) toolAnimHelper[n]->play_loop();
  // An arrival that opened the box ends its input.
  if (touch.flag == 1 && !opened_) tap(touch.point);
  return true;
}

void HAKO_GENIUS::tap(rt::Point p) {
  for (int n = 1; n <= TOOL_MAX; ++n) {
    if (!toolHitAreas[n]->getBounds(nullptr).contains(p.x, p.y)) continue;
    // A tap at height 4 counts to 5 and wraps to 0. A tap at height 2 gives 3, so the target is 3
    // * 80 = 240 above home.
    if (++toolStats[n] > TOOL_HEIGHT_MAX) toolStats[n] = TOOL_HEIGHT_MIN;
    AnimHelperManager& anim = *toolAnimHelper[n];
    anim.setMoveEasing(tools[n], tools[n]->x, toolDefaultPosY - toolStats[n] * MOVE_LENGTH, kEasing);
    // The callback is stored in the box's own animation helper, so a strong pointer here would
    // keep the box alive in a cycle.
    std::weak_ptr<rt::DisplayObject> self = weak_from_this();
    anim.setEndCallBack([self] {
      if (auto box = std::static_pointer_cast<HAKO_GENIUS>(self.lock())) box->inputAnserCheck();
    });
    playSE("SE_BUTTON");
    return;
  }
}

void HAKO_GENIUS::inputAnserCheck() {
  if (opened_) return;
  // toolStats runs ahead of the picture, so a tool still moving blocks the opening even when its
  // height is right. Its own arrival tests again.
  for (int n = 1; n <= TOOL_MAX; ++n)
    if (toolAnimHelper[n]->isMove() || toolStats[n] != toolAnsers[n]) return;
  opened_ = true;
  hakoOpen();
}

void HAKO_GENIUS::inputReset() {
  HakoTouchBox::inputReset();
  for (int n = 1; n <= TOOL_MAX; ++n) {
    toolStats[n] = TOOL_HEIGHT_MIN;
    // Stopped without its end call: no answer test follows.
    if (toolAnimHelper[n]) toolAnimHelper[n]->moveAllStop();
    if (tools[n]) tools[n]->y = toolDefaultPosY;
  }
}

void HAKO_GENIUS::remove() {
  for (auto& anim : toolAnimHelper) {
    if (anim) anim->remove();
    anim.reset();
  }
  tools.fill(nullptr);
  toolHitAreas.fill(nullptr);
  HakoTouchBox::remove();
}
