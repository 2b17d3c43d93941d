/*
 * Closes covers in falling order of their numbers and opens the box once all are shut. wireDials
 * fills covers and ties each one to checkAnswer; play_loop steps them and turns a latched tap into
 * a close or a full reset. covers is either complete or all null, so testing covers[1] is enough.
 */
#include "hako/HAKO_YOUNG.h"

#include <string>

#include "frame/Main.h"
#include "platform/library/class_registry.h"
#include "sound/SoundMaster.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_YOUNG", HAKO_YOUNG);

namespace {
// Indexed by cover number, with slot 0 unused. Cover 9 (38) must go first, then 7 (32), 4 (28) and
// so on down to cover 2 (0).
constexpr std::array<int, 17> coverNumbers{0, 10, 0, 18, 28, 7, 15, 32, 6, 38, 4, 2, 24, 1, 20, 8, 12};
}  // namespace

HAKO_YOUNG::HAKO_YOUNG() : HAKO_YOUNG("HAKO_YOUNG") {}

HAKO_YOUNG::HAKO_YOUNG(std::string_view symbol) : HakoDialBox(symbol, {0, "mc_coverAnim", {}, "", {"SE_OPEN_WOOD_BOX"}}) {}

int HAKO_YOUNG::coverNumber(int n) { return n >= 1 && n <= PANEL_MAX ? coverNumbers[n] : -1; }

bool HAKO_YOUNG::wireDials(const Part& zoom) {
  // The reset and the test read all sixteen covers.
  for (int n = 1; n <= PANEL_MAX; ++n) {
    const std::string name = "mc_coverAnim" + std::to_string(n);
    covers[n] = zoom->child<YoungCoverAnim>(name);
    if (!covers[n]) {
      reportInert("checkPrearrangedItems() @ " + name + " が無いので動きません");
      covers.fill(nullptr);
      return false;
    }
  }
  // The box owns the covers, so a strong pointer in their callbacks would form a cycle and keep
  // both alive.
  std::weak_ptr<rt::DisplayObject> self = weak_from_this();
  for (int n = 1; n <= PANEL_MAX; ++n)
    covers[n]->setAnsCallBack([self] {
      if (auto box = std::static_pointer_cast<HAKO_YOUNG>(self.lock())) box->checkAnswer();
    });
  return HakoDialBox::wireDials(zoom);  // the tap on zoom view 1
}

bool HAKO_YOUNG::play_loop() {
  const int touch = touchFlg;
  const rt::Point point = touchPoint;
  touchFlg = 0;
  if (!HAKO_BASE::play_loop() || opening()) return false;
  if (!covers[1]) return true;
  for (int n = 1; n <= PANEL_MAX; ++n) covers[n]->play_loop();
  // Asked again because a cover's callback may have started the opening during the loop above.
  if (touch != 1 || opening()) return true;
  for (int n = 1; n <= PANEL_MAX; ++n) {
    YoungCoverAnim& cover = *covers[n];
    if (cover.isMove() || cover.isClose() || !cover.hitCheck(point.x, point.y)) continue;
    // After 38 and 28, a tap on 32 resets everything, since 32 >= 28.
    if (coverNumbers[n] >= touchedCoverNumber) {
      inputReset();
    } else {
      cover.animStart();
      touchedCoverNumber = coverNumbers[n];
      if (main && main->soundMaster) main->soundMaster->playSE("SE_PUSH_SUGU");
    }
    break;
  }
  return true;
}

bool HAKO_YOUNG::answerTest() const {
  if (!covers[1]) return false;
  for (int n = 1; n <= PANEL_MAX; ++n)
    if (covers[n]->isMove() || !covers[n]->isClose()) return false;
  return true;
}

void HAKO_YOUNG::inputReset() {
  HAKO_BASE::inputReset();
  if (!covers[1]) return;
  // Above the highest number, 38, so any cover is accepted as the first.
  touchedCoverNumber = 100;
  for (int n = 1; n <= PANEL_MAX; ++n) covers[n]->animReset();
  checkAnswer();
}

void HAKO_YOUNG::remove() {
  for (auto& cover : covers)
    if (cover) cover->remove();
  covers.fill(nullptr);
  HakoDialBox::remove();
}
