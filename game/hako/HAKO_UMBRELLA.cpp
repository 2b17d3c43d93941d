/*
 * Runs a lock of three sliding picture strips. An arrow press only stores the strip's number,
 * play_loop turns that number into a slide, and the end of a slide triggers the answer check. The
 * face number in dialStats changes at once while the picture follows, so the check also has to ask
 * whether a strip is still moving.
 */
#include "hako/HAKO_UMBRELLA.h"

#include <string>

#include "frame/Main.h"
#include "frame/Utilities.h"
#include "input/ButtonManager.h"
#include "platform/library/class_registry.h"
#include "sound/SoundMaster.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_UMBRELLA", HAKO_UMBRELLA);

namespace {
constexpr double kShrink = 0.9;
constexpr double kEasing = 0.5;
}  // namespace

HAKO_UMBRELLA::HAKO_UMBRELLA() : HAKO_UMBRELLA("HAKO_UMBRELLA") {}

HAKO_UMBRELLA::HAKO_UMBRELLA(std::string_view symbol) : HAKO_BASE(symbol) {}

void HAKO_UMBRELLA::checkPrearrangedItems() {
  HAKO_BASE::checkPrearrangedItems();
  const auto& view = kakudaiMovieClips[KAKUDAI_INPUT];
  if (view && main && main->buttonManager) {
    // The listeners hold the box weakly: they do not keep it alive, and a press after its end does
    // nothing.
    std::weak_ptr<rt::DisplayObject> self = weak_from_this();
    // Each direction has one flag for all strips, holding the number of the strip pressed. A
    // second press on the same side before the next play_loop overwrites the first.
    auto latch = [self](int HAKO_UMBRELLA::*flag, int key) {
      return [self, flag, key](rt::Event&) {
        if (auto box = std::static_pointer_cast<HAKO_UMBRELLA>(self.lock())) (*box).*flag = key;
      };
    };
    for (int i = 1; i <= DIAL_MAX; ++i) {
      const std::string no = std::to_string(i);
      dialMoveHelpers[i] = std::make_unique<AnimHelperManager>();
      dials[i] = view->child<rt::DisplayObjectContainer>("mc_dial" + no);
      if (dials[i]) {
        Tutility::toEnabled(dials[i], false);
        // The window the strip is seen through, one face wide; it stays while the strip slides.
        if (auto mask = view->child<rt::DisplayObject>("mc_dialMask" + no)) dials[i]->setMask(mask);
      }
      rightButtons[i] = view->child<rt::DisplayObjectContainer>("button_right" + no);
      leftButtons[i] = view->child<rt::DisplayObjectContainer>("button_left" + no);
      for (auto [button, flag] : {std::pair{rightButtons[i], &HAKO_UMBRELLA::buttonRightFlg},
                                  std::pair{leftButtons[i], &HAKO_UMBRELLA::buttonLeftFlg}}) {
        if (!button) continue;
        buttons_.push_back(main->buttonManager->addEventListenerDownUp(button, latch(flag, i), kShrink, i));
        button->mouseChildren = false;
      }
    }
  }
  gimicReset();
  inputReset();
}

void HAKO_UMBRELLA::inputReset() {
  HAKO_BASE::inputReset();
  for (int i = 1; i <= DIAL_MAX; ++i) {
    if (!dials[i]) continue;
    // A stopped move drops its end callback: no answer check follows.
    if (dialMoveHelpers[i]) dialMoveHelpers[i]->moveAllStop();
    dialStats[i] = dialInitialStats[i];
    // Face 1 lies at x 0 and each further face 200 pixels to the left, so the initial faces 3, 1,
    // 2 put the strips at -400, 0 and -200.
    dials[i]->x = -(dialStats[i] - 1) * MOVE_LENGTH;
  }
}

bool HAKO_UMBRELLA::play_loop() {
  // Taken and cleared before the base can return false: a press made in such a frame is dropped,
  // not replayed later.
  const int right = buttonRightFlg, left = buttonLeftFlg;
  buttonRightFlg = buttonLeftFlg = 0;
  if (!HAKO_BASE::play_loop()) return false;
  for (int i = 1; i <= DIAL_MAX; ++i)
    if (dialMoveHelpers[i]) dialMoveHelpers[i]->play_loop();
  if (right > 0) dialRightMove(right);
  if (left > 0) dialLeftMove(left);
  return true;
}

bool HAKO_UMBRELLA::isMoving(int n) const { return dialMoveHelpers[n] && dialMoveHelpers[n]->isMove(); }

void HAKO_UMBRELLA::dialRightMove(int n) {
  // A strip in motion ignores presses. slide takes its target from the current x, so a start in
  // mid-move would leave the strip between two faces.
  if (n < 1 || n > DIAL_MAX || !dials[n] || isMoving(n)) return;
  double jump = 0;
  // From face 3 at x -400 the wrap adds 600: the strip stands at 200, still showing a face 3, and
  // slides to 0, which is face 1.
  if (++dialStats[n] > DIAL_PANEL_MAX) {
    dialStats[n] = 1;
    jump = DIAL_PANEL_MAX * MOVE_LENGTH;
  }
  slide(n, jump, -MOVE_LENGTH);
}

void HAKO_UMBRELLA::dialLeftMove(int n) {
  if (n < 1 || n > DIAL_MAX || !dials[n] || isMoving(n)) return;
  double jump = 0;
  // From face 1 at x 0 the wrap takes off 600: at -600 the strip still shows a face 1, and it
  // slides to -400, which is face 3.
  if (--dialStats[n] < 1) {
    dialStats[n] = DIAL_PANEL_MAX;
    jump = -DIAL_PANEL_MAX * MOVE_LENGTH;
  }
  slide(n, jump, MOVE_LENGTH);
}

void HAKO_UMBRELLA::slide(int n, double jump, double by) {
  auto& strip = dials[n];
  strip->x += jump;
  AnimHelperManager& helper = *dialMoveHelpers[n];
  helper.setMoveEasing(strip, strip->x + by, strip->y, kEasing);
  std::weak_ptr<rt::DisplayObject> self = weak_from_this();
  helper.setEndCallBack([self] {
    if (auto box = std::static_pointer_cast<HAKO_UMBRELLA>(self.lock())) box->inputAnserCheck();
  });
}

void HAKO_UMBRELLA::inputAnserCheck() {
  for (int i = 1; i <= DIAL_MAX; ++i) {
    if (!dials[i]) continue;
    // When two strips slide together, the first to stop fails here on the other, and the check
    // made when the last one stops can open the box. A strip the view lacks is skipped and does
    // not block the opening.
    if (isMoving(i) || dialStats[i] != dialAnsers[i]) return;
  }
  hakoOpen();
}

void HAKO_UMBRELLA::startOpenSe() {
  if (main && main->soundMaster) main->soundMaster->playSE("SE_OPEN_ZIPPER");
}

void HAKO_UMBRELLA::remove() {
  for (int i = 1; i <= DIAL_MAX; ++i) {
    if (dialMoveHelpers[i]) dialMoveHelpers[i]->remove();
    dialMoveHelpers[i].reset();
    // The mask is taken off while the strip is still at hand, before the reference to it is
    // dropped.
    if (dials[i]) dials[i]->setMask(nullptr);
    dials[i].reset();
    rightButtons[i].reset();
    leftButtons[i].reset();
  }
  buttons_.clear();
  HAKO_BASE::remove();
}
