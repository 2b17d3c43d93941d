/*
 * Runs a box whose answer is the order in which pictures are tapped. play_loop compares each
 * tapped picture with the next entry of ansPanelNos and leaves the answer test to the following
 * release. A mismatch only clears inputAnsCheckFlg, which inputReset sets again together with the
 * tap count.
 */
#include "hako/HAKO_WING.h"

#include <array>

#include "frame/Main.h"
#include "frame/Utilities.h"
#include "platform/library/class_registry.h"
#include "sound/SoundMaster.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_WING", HAKO_WING);

namespace {
// Picture 3 stands on panels 3, 5 and 8. Pictures are compared, not panel numbers, so the three
// can be tapped in any order where a 3 is due.
constexpr std::array<int, 11> initialPanelNos{0, 1, 2, 3, 4, 3, 5, 6, 3, 7, 8};
constexpr std::array<int, 9> ansPanelNos{0, 1, 3, 4, 8, 6, 7, 3, 3};
}  // namespace

HAKO_WING::HAKO_WING() : HAKO_WING("HAKO_WING") {}

HAKO_WING::HAKO_WING(std::string_view symbol)
    : HakoPressBox(symbol, {PANEL_MAX, "mc_panel", {}, "", {"SE_OPEN_WOOD_BOX"}}) {}

bool HAKO_WING::wireDials(const Part& zoom) {
  for (int n = 1; n <= PANEL_MAX; ++n) {
    panels[n] = zoom->child<WingPanelMC>(dials_.name + std::to_string(n));
    if (!panels[n]) continue;
    Tutility::toEnabled(panels[n], false);
    panels[n]->changePanel(initialPanelNos[n]);
  }
  wirePressRelease(zoom);
  return true;
}

void HAKO_WING::boxSettings() {
  if (kakudaiMovieClips[KAKUDAI_HINT]) resetButtonHide(KAKUDAI_HINT);
}

bool HAKO_WING::play_loop() {
  // Taken and cleared before the early return, so a press made during the opening is dropped.
  const int touch = touchFlg;
  const rt::Point point = touchPoint;
  touchFlg = 0;
  if (!HAKO_BASE::play_loop() || opening()) return false;
  if (touch == TOUCH_DOWN) {
    // Overlapping pictures under one point count as separate taps, in panel order.
    for (int n = 1; n < int(panels.size()); ++n) {
      auto panel = std::static_pointer_cast<WingPanelMC>(panels[n]);
      if (!panel || !panel->isDisp() || !panel->getBounds(nullptr).contains(point.x, point.y)) continue;
      panel->panelTouch();
      ++inputNum;
      // The first wrong tap still arms the release, whose test then fails; later taps skip this
      // block, so their releases test nothing.
      if (inputAnsCheckFlg == 1) {
        // A tap past the eighth has no answer to match.
        if (inputNum > ANS_MAX || panel->dispPanelNo() != ansPanelNos[inputNum]) inputAnsCheckFlg = 0;
        buttonDownFlg = 1;
      }
      if (main && main->soundMaster) main->soundMaster->playSE("SE_PUSH_DOWN");
    }
  } else if (touch == TOUCH_UP && buttonDownFlg == 1) {
    buttonDownFlg = 0;
    checkAnswer();
  }
  return true;
}

bool HAKO_WING::answerTest() const { return inputAnsCheckFlg == 1 && inputNum == ANS_MAX; }

void HAKO_WING::inputReset() {
  HakoPressBox::inputReset();  // every panel shown and tappable again
  inputAnsCheckFlg = 1;
  inputNum = 0;
  buttonDownFlg = 0;
}
