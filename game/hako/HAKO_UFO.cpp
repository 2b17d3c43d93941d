#include "hako/HAKO_UFO.h"

#include <string>

#include "frame/Main.h"
#include "frame/Utilities.h"
#include "input/MyClickManager.h"
#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_UFO", HAKO_UFO);

HAKO_UFO::HAKO_UFO() : HAKO_UFO("HAKO_UFO") {}

HAKO_UFO::HAKO_UFO(std::string_view symbol)
    : HakoDialBox(symbol, {4, "mc_panel", {5, 4, 7, 9}, "SE_LIGHT_UP", {"SE_MAHO"}}) {}

bool HAKO_UFO::wireDials(const Part& zoom) {
  hitAreas.assign(dials_.count + 1, nullptr);
  // The answer test reads all four digits: a digit the art lacks leaves the box inert.
  for (int n = 1; n <= dials_.count; ++n) {
    const std::string name = dials_.name + std::to_string(n);
    panels[n] = zoom->child<BasePanelMC>(name);
    if (!panels[n]) {
      reportInert("checkPrearrangedItems() @ 数字の窓 " + name + " が無いので動きません");
      hitAreas.assign(dials_.count + 1, nullptr);
      return false;
    }
    Tutility::toEnabled(panels[n], false);
    hitAreas[n] = zoom->child<rt::DisplayObjectContainer>("mc_hitArea" + std::to_string(n));
    if (hitAreas[n]) {
      hitAreas[n]->visible = false;
      Tutility::toEnabled(hitAreas[n], false);
    }
  }
  latchPresses(zoom);
  return true;
}

void HAKO_UFO::boxSettings() {
  if (kakudaiMovieClips[KAKUDAI_HINT]) resetButtonHide(KAKUDAI_HINT);
}

bool HAKO_UFO::play_loop() {
  // The touch latch is this box's own press and release: the dial step must not read it as a tap.
  const int touch = touchFlg;
  const rt::Point point = touchPoint;
  touchFlg = 0;
  if (!HakoDialBox::play_loop()) return false;
  if (touch == TOUCH_DOWN) {
    for (int n = 1; n < int(hitAreas.size()); ++n)
      if (hitAreas[n] && hitAreas[n]->getBounds(nullptr).contains(point.x, point.y) && stepDial(n)) pressed_ = true;
  } else if (touch == TOUCH_UP && pressed_) {
    checkAnswer();
  }
  return true;
}

void HAKO_UFO::remove() {
  hitAreas.clear();
  HakoDialBox::remove();
}
