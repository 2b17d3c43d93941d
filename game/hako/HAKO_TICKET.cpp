/*
 * Steps framed windows by taps and compares the numbers they show with the answer. The windows are
 * kept in containers, which wireDials fills; the tap, test, reset and removal here work on that
 * list and call HakoDialBox for the rest.
 */
#include "hako/HAKO_TICKET.h"

#include <string>

#include "frame/Main.h"
#include "platform/library/class_registry.h"
#include "sound/SoundMaster.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_TICKET", HAKO_TICKET);

namespace {
constexpr const char* kTapSe = "SE_BUTTON";
}

HAKO_TICKET::HAKO_TICKET() : HAKO_TICKET("HAKO_TICKET") {}

// The windows are framed clips, not dial panels: the dial table stays empty and this box keeps
// its own, with the dial step's tap on zoom view 1.
HAKO_TICKET::HAKO_TICKET(std::string_view symbol)
    : HakoDialBox(symbol, {4, "mc_panelContainer", {4, 2, 5, 7}, "", {"SE_PLASTIC_BOX"}}) {}

bool HAKO_TICKET::wireDials(const Part& zoom) {
  // One slot more than the count, so that window n sits at index n and slot 0 stays null.
  containers.assign(dials_.count + 1, nullptr);
  for (int n = 1; n <= dials_.count; ++n)
    containers[n] = zoom->child<TicketPanelContainerMC>(dials_.name + std::to_string(n));
  return HakoDialBox::wireDials(zoom);
}

bool HAKO_TICKET::play_loop() {
  // Saved before the base step, so the tap is still known afterwards whatever that step does to
  // touchFlg.
  const int touch = touchFlg;
  const rt::Point point = touchPoint;
  if (!HakoDialBox::play_loop()) return false;
  if (touch != 1) return true;
  for (int n = 1; n < int(containers.size()); ++n) {
    // The first window under the point takes the tap, so a single tap never steps two windows.
    if (!containers[n] || !containers[n]->getBounds(nullptr).contains(point.x, point.y)) continue;
    containers[n]->nextPanelChange();
    if (main && main->soundMaster) main->soundMaster->playSE(kTapSe);
    checkAnswer();
    break;
  }
  return true;
}

bool HAKO_TICKET::answerTest() const {
  // Window n is compared with entry n - 1 of the answer; an absent window is passed over.
  for (int n = 1; n < int(containers.size()); ++n)
    if (containers[n] && containers[n]->dispPanelNo() != dials_.answer[n - 1]) return false;
  return true;
}

std::vector<int> HAKO_TICKET::windowNumbers() const {
  std::vector<int> out;
  // The list has an entry for each dial even before wiring and after removal, when all are 0.
  for (int n = 1; n <= dials_.count; ++n) out.push_back(n < int(containers.size()) && containers[n] ? containers[n]->dispPanelNo() : 0);
  return out;
}

void HAKO_TICKET::inputReset() {
  HakoDialBox::inputReset();
  for (auto& container : containers)
    if (container) container->panelReset();
}

void HAKO_TICKET::remove() {
  for (auto& container : containers)
    if (container) container->remove();
  containers.clear();
  HakoDialBox::remove();
}
