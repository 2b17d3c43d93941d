/*
 * Turns button presses into a stack of coloured bands and compares that stack with the answer from
 * the bottom up. The listener stores a touch, play_loop passes it to press, and pressButton lights
 * the button, lifts its band to the top and calls layerCheck. The child order inside obiContainer
 * is the only record of the order of presses, and rankOf reads it back. Anything else that
 * reorders the bands there would change the answer given.
 */
#include "hako/HAKO_HATE.h"

#include <numeric>
#include <string>

#include "frame/Main.h"
#include "frame/Utilities.h"
#include "input/MyClickManager.h"
#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_HATE", HAKO_HATE);

HAKO_HATE::HAKO_HATE() : HAKO_HATE("HAKO_HATE") {}

HAKO_HATE::HAKO_HATE(std::string_view symbol) : HakoOrderBox(symbol) {}

void HAKO_HATE::checkPrearrangedItems() {
  HakoOrderBox::checkPrearrangedItems();
  const Part& zoom = kakudaiMovieClips[KAKUDAI_INPUT];
  if (zoom) {
    obiContainer = need<rt::DisplayObjectContainer>(zoom, "mc_obiContainer");
    for (int i = 1; i <= BUTTON_BLUE_MAX; ++i) {
      blueButtons[i] = need<rt::DisplayObjectContainer>(zoom, "mc_buttonBlue" + std::to_string(i));
      blueBands[i] = need<rt::DisplayObjectContainer>(obiContainer, "mc_obiBlue" + std::to_string(i));
    }
    for (int i = 1; i <= BUTTON_RED_MAX; ++i) {
      redButtons[i] = need<rt::DisplayObjectContainer>(zoom, "mc_buttonRed" + std::to_string(i));
      redBands[i] = need<rt::DisplayObjectContainer>(obiContainer, "mc_obiRed" + std::to_string(i));
    }
    // Slot 0 of each table is never filled, so loops over a whole table must test for null.
    for (const auto* table : {&blueButtons, &blueBands})
      for (const Part& p : *table)
        if (p) Tutility::toEnabled(p, false);
    for (const auto* table : {&redButtons, &redBands})
      for (const Part& p : *table)
        if (p) Tutility::toEnabled(p, false);
    if (obiContainer) Tutility::toEnabled(obiContainer, false);
    if (wired() && main && main->myClickManager) {
      std::weak_ptr<rt::DisplayObject> self = weak_from_this();
      keep(zoom, main->myClickManager->addEventListenerDown(zoom, [self](rt::Event& e) {
        if (auto box = std::static_pointer_cast<HAKO_HATE>(self.lock())) {
          box->touchFlg = 1;
          box->touchPoint = {e.stageX, e.stageY};
        }
      }));
    }
  }
  gimicReset();
  inputReset();
}

bool HAKO_HATE::play_loop() {
  const int touch = touchFlg;
  const rt::Point point = touchPoint;
  touchFlg = 0;
  if (!HakoOrderBox::play_loop()) return false;
  // press and the methods it calls use the parts without null tests, hence the wired test here.
  if (touch == 1 && wired()) press(point.x, point.y);
  return true;
}

void HAKO_HATE::press(double stageX, double stageY) {
  // A lit button cannot be hit again, so each band is stacked once between resets. Buttons not yet
  // pressed are invisible and are found by their bounds.
  auto hit = [&](const Part& button, int pushFlg) {
    return pushFlg == 0 && button->getBounds(nullptr).contains(stageX, stageY);
  };
  for (int i = 1; i <= BUTTON_BLUE_MAX; ++i)
    if (hit(blueButtons[i], bluePushFlgs[i])) return pressButton(blueButtons[i], blueBands[i], bluePushFlgs[i]);
  for (int i = 1; i <= BUTTON_RED_MAX; ++i)
    if (hit(redButtons[i], redPushFlgs[i])) return pressButton(redButtons[i], redBands[i], redPushFlgs[i]);
}

void HAKO_HATE::pressButton(const Part& button, const Part& band, int& pushFlg) {
  pushFlg = 1;
  button->visible = true;
  band->visible = true;
  // On top of the stack, and drawn one band above the band pressed before it.
  obiContainer->setChildIndex(band, obiContainer->numChildren() - 1);
  // The flag set above makes pressedCount include this band: the first press gives y = 0, the
  // third -(3 - 1) * 25 = -50.
  band->y = -(pressedCount() - 1) * BAND_PITCH;
  playSE("SE_LIGHT_UP");
  layerCheck();
}

int HAKO_HATE::pressedCount() const {
  // The flags are 0 or 1 and slot 0 stays 0, so the sums are counts.
  return std::accumulate(bluePushFlgs.begin(), bluePushFlgs.end(), 0) +
         std::accumulate(redPushFlgs.begin(), redPushFlgs.end(), 0);
}

int HAKO_HATE::rankOf(const Part& band) const {
  // Only the bands are compared, so other children of the container would not shift the rank.
  // Bands not yet pressed do count, although they are invisible.
  const int at = obiContainer->getChildIndex(band.get());
  int rank = 0;
  for (const Part& other : blueBands)
    if (other && obiContainer->getChildIndex(other.get()) < at) ++rank;
  for (const Part& other : redBands)
    if (other && obiContainer->getChildIndex(other.get()) < at) ++rank;
  return rank;
}

void HAKO_HATE::layerCheck() {
  // Rebuilt on each press, because lifting one band to the top lowers the rank of those that were
  // above it.
  ansCheckLayers.fill(0);
  int pushed = 0;
  auto write = [&](const Part& band, int pushFlg, int colour) {
    if (pushFlg != 1) return;
    ansCheckLayers[rankOf(band)] = colour;
    ++pushed;
  };
  for (int i = 1; i <= BUTTON_BLUE_MAX; ++i) write(blueBands[i], bluePushFlgs[i], COLOR_BLUE);
  for (int i = 1; i <= BUTTON_RED_MAX; ++i) write(redBands[i], redPushFlgs[i], COLOR_RED);
  for (int at = 0; at < LAYER_MAX; ++at) {
    // Each press lifts its band over those not yet pressed, so pressed bands hold the top ranks:
    // after three presses they are 5, 6 and 7. Slot 0 therefore stays 0, and the test ends here,
    // until the eighth press.
    if (ansCheckLayers[at] == 0) return;
    if (ansCheckLayers[at] != ansLayers[at]) {
      if (pushed == LAYER_MAX) playSE("SE_SUMAHO_CHANCEL");
      return;
    }
  }
  hakoOpen();
}

std::vector<int> HAKO_HATE::layers() const { return {ansCheckLayers.begin(), ansCheckLayers.end()}; }

void HAKO_HATE::inputReset() {
  HakoOrderBox::inputReset();
  for (const auto* table : {&blueButtons, &blueBands})
    for (const Part& p : *table)
      if (p) p->visible = false;
  for (const auto* table : {&redButtons, &redBands})
    for (const Part& p : *table)
      if (p) p->visible = false;
  // The child order of the bands is not restored. The next eight presses lift every band anew, so
  // the old order is gone before a stack is judged.
  bluePushFlgs.fill(0);
  redPushFlgs.fill(0);
  ansCheckLayers.fill(0);
}

void HAKO_HATE::remove() {
  for (auto* table : {&blueButtons, &blueBands}) table->fill(nullptr);
  for (auto* table : {&redButtons, &redBands}) table->fill(nullptr);
  obiContainer.reset();
  HakoOrderBox::remove();
}
