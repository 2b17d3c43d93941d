/*
 * Lets the player sort pictures by exchanging two at a time. The first tap is remembered in
 * selectNo and shown by the marker, the second swaps the panels and asks the base for the answer
 * test. play_loop skips the dial step of HakoDialBox, which would advance the tapped panel to its
 * next picture instead of selecting it.
 */
#include "hako/HakoSwapBox.h"

#include "frame/Main.h"
#include "frame/Utilities.h"
#include "input/MyClickManager.h"
#include "sound/SoundMaster.h"

HakoSwapBox::HakoSwapBox(std::string_view symbol, Dials dials, Places places)
    : HakoDialBox(symbol, std::move(dials)), places_(std::move(places)) {}

bool HakoSwapBox::wireDials(const Part& zoom) {
  for (int n = 1; n <= dials_.count; ++n) {
    const std::string name = dials_.name + std::to_string(n);
    panels[n] = zoom->child<BasePanelMC>(name);
    // When not all places are required, an absent one is left null and skipped from here on.
    if (!panels[n] && places_.allRequired) {
      reportInert("checkPrearrangedItems() @ " + name + " が無いので動きません");
      return false;
    }
  }
  marker = zoom->getChildByName(places_.marker);
  if (!marker) {
    reportInert("checkPrearrangedItems() @ 選択の印 " + places_.marker + " が無いので動きません");
    return false;
  }
  Tutility::toEnabled(marker, false);
  hideMarker();
  // The base wiring looks the panels up again under the same names and latches the tap on the zoom
  // view.
  if (!places_.keyed) return HakoDialBox::wireDials(zoom);
  if (!main || !main->myClickManager) return true;
  MyClickManager& clicks = *main->myClickManager;
  std::weak_ptr<rt::DisplayObject> self = weak_from_this();
  for (int n = 1; n <= dials_.count; ++n) {
    if (!panels[n]) continue;
    panels[n]->mouseChildren = false;
    keep(panels[n], clicks.addEventListener(panels[n], [self](rt::Event& e) {
      auto box = std::static_pointer_cast<HakoSwapBox>(self.lock());
      if (box && box->main && box->main->myClickManager) box->buttonPanelFlg = box->main->myClickManager->getKey(e);
    }));
    clicks.setKey(panels[n], n);
  }
  return true;
}

bool HakoSwapBox::play_loop() {
  const int touch = touchFlg, keyed = buttonPanelFlg;
  const rt::Point point = touchPoint;
  touchFlg = buttonPanelFlg = 0;
  if (!HAKO_BASE::play_loop() || opening()) return false;
  // Without a tap keyed is 0, which tapPlace rejects.
  if (places_.keyed) tapPlace(keyed);
  else if (touch == 1) tapPlace(placeAt(point.x, point.y));
  return true;
}

int HakoSwapBox::placeAt(double stageX, double stageY) const {
  for (int n = 1; n <= dials_.count; ++n)
    if (panels[n] && panels[n]->getBounds(nullptr).contains(stageX, stageY)) return n;
  return 0;
}

void HakoSwapBox::tapPlace(int k) {
  if (k < 1 || k > dials_.count || !panels[k] || !marker) return;
  if (main && main->soundMaster) main->soundMaster->playSE("SE_BUTTON");
  if (selectNo == 0) {
    selectNo = k;
    // Marker and panels are children of the same zoom view, so the coordinates can be copied
    // directly.
    marker->x = panels[k]->x;
    marker->y = panels[k]->y;
    marker->visible = true;
    return;
  }
  // Kept before the first change overwrites it. If place 1 shows 3 and place 2 shows 5, tapping 1
  // then 2 saves 5, puts 3 on place 2 and 5 on place 1.
  const int s = selectNo, picK = panels[k]->dispPanelNo();
  panels[k]->changePanel(panels[s]->dispPanelNo());
  panels[s]->changePanel(picK);
  hideMarker();
  checkAnswer();
}

void HakoSwapBox::hideMarker() {
  selectNo = 0;
  if (marker) marker->visible = false;
}

void HakoSwapBox::inputReset() {
  // Goes past the dial reset, since the pictures here come from places_.start and not from
  // panelReset.
  HAKO_BASE::inputReset();
  for (int n = 1; n < int(panels.size()) && n <= int(places_.start.size()); ++n)
    if (panels[n]) panels[n]->changePanel(places_.start[n - 1]);
  // Also forgets a half-made selection, so the next tap selects again.
  hideMarker();
}

void HakoSwapBox::remove() {
  marker.reset();
  HakoDialBox::remove();
}
