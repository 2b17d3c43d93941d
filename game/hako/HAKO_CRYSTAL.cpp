/*
 * Runs four turntables that must all come back to step 0. A latched press reaches pressTest from
 * play_loop, which counts the new step at once and starts that table's own animation engine. When
 * the turn ends, the engine's callback runs hakoOpenCheck, which shows the button again and opens
 * the box if nothing is turning and all steps are 0. Steps and angles are set together in
 * inputReset, so the count and the picture agree.
 */
#include "hako/HAKO_CRYSTAL.h"

#include <string>

#include "frame/Main.h"
#include "frame/Utilities.h"
#include "platform/library/class_registry.h"
#include "sound/SoundMaster.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_CRYSTAL", HAKO_CRYSTAL);

namespace {
constexpr double kTurnSeconds = 0.5;
}  // namespace

HAKO_CRYSTAL::HAKO_CRYSTAL() : HAKO_CRYSTAL("HAKO_CRYSTAL") {}

HAKO_CRYSTAL::HAKO_CRYSTAL(std::string_view symbol) : HakoTapBox(symbol) {}

void HAKO_CRYSTAL::checkPrearrangedItems() {
  HakoTapBox::checkPrearrangedItems();
  const Part& zoom = kakudaiMovieClips[KAKUDAI_INPUT];
  // The reset and the end of a turn use all eight parts: short of one, the box takes no input
  // (each missing part named once; the base has named a missing closed picture).
  wired_ = zoom && closeMC;
  for (int n = 1; zoom && n <= TURN_TABLE_MAX; ++n) {
    const std::string no = std::to_string(n);
    turnTables[n] = zoom->requireChild<rt::DisplayObjectContainer>("mc_turnTable" + no);
    turnTableButtons[n] = zoom->requireChild<rt::DisplayObjectContainer>("button_turnTable" + no);
    // One engine for each table lets several tables turn at once and end separately.
    turnTableAnimHelpers[n] = std::make_unique<AnimHelperManager>();
    wired_ = wired_ && turnTables[n] && turnTableButtons[n];
    if (turnTables[n]) Tutility::toEnabled(turnTables[n], false);
    if (turnTableButtons[n]) turnTableButtons[n]->mouseChildren = false;
  }
  if (wired_) latchPresses(zoom);
  gimicReset();
  inputReset();
}

bool HAKO_CRYSTAL::play_loop() {
  const int touch = touchFlg;
  const rt::Point point = touchPoint;
  touchFlg = 0;
  if (!HakoTapBox::play_loop() || opening_) return false;
  for (auto& engine : turnTableAnimHelpers)
    if (engine) engine->play_loop();
  // opening_ is tested again because an engine run just above may have ended its turn and opened
  // the box in this same frame.
  if (touch == TOUCH_DOWN && wired_ && !opening_) pressTest(point.x, point.y);
  return true;
}

bool HAKO_CRYSTAL::isTurning(int n) const { return turnTableAnimHelpers[n] && turnTableAnimHelpers[n]->isMove(); }

bool HAKO_CRYSTAL::isMove() const {
  for (int n = 1; n <= TURN_TABLE_MAX; ++n)
    if (isTurning(n)) return true;
  return false;
}

void HAKO_CRYSTAL::pressTest(double stageX, double stageY) {
  for (int n = 1; n <= TURN_TABLE_MAX; ++n) {
    // A turning table is passed over, so its step cannot be counted twice during one turn. Bounds
    // are taken in stage space to match the latched point.
    if (isTurning(n) || !turnTableButtons[n]->getBounds(nullptr).contains(stageX, stageY)) continue;
    turnTableButtons[n]->visible = false;
    if (main && main->soundMaster) main->soundMaster->playSE("SE_LIGHT_UP");
    // Steps wrap after 7, a full circle of eight 45-degree turns: table 4 starts at 7, so a single
    // press brings it to 0.
    if (++turnTableRotations[n] > ROTATION_MAX) turnTableRotations[n] = 0;
    AnimHelperManager& engine = *turnTableAnimHelpers[n];
    engine.setRotationGradually(turnTables[n], ROTATION_ANGLE, kTurnSeconds);
    std::weak_ptr<rt::DisplayObject> self = weak_from_this();
    engine.setEndCallBack([self] {
      if (auto box = std::static_pointer_cast<HAKO_CRYSTAL>(self.lock())) box->hakoOpenCheck();
    });
    return;
  }
}

void HAKO_CRYSTAL::hakoOpenCheck() {
  // Runs as a turn ends, its engine already stopped: that table's button shows again.
  for (int n = 1; n <= TURN_TABLE_MAX; ++n)
    if (!isTurning(n)) turnTableButtons[n]->visible = true;
  // Steps are counted when a turn starts, so a table still moving may already read 0. The last
  // table to stop makes the deciding check.
  if (isMove()) return;
  for (int n = 1; n <= TURN_TABLE_MAX; ++n)
    if (turnTableRotations[n] != 0) return;
  opening_ = true;
  hakoOpen();
}

std::array<int, HAKO_CRYSTAL::TURN_TABLE_MAX> HAKO_CRYSTAL::tableSteps() const {
  return {turnTableRotations[1], turnTableRotations[2], turnTableRotations[3], turnTableRotations[4]};
}

void HAKO_CRYSTAL::inputReset() {
  HakoTapBox::inputReset();
  if (!wired_) return;
  for (int n = 1; n <= TURN_TABLE_MAX; ++n) {
    // The starting steps 4, 2, 4 and 7 give 180, 90, 180 and 315 degrees.
    turnTableRotations[n] = turnTableInitialRotations[n];
    turnTableAnimHelpers[n]->moveAllStop();  // drops the end of the turn
    turnTables[n]->rotation = turnTableRotations[n] * ROTATION_ANGLE;
    turnTableButtons[n]->visible = true;
  }
}

// The engines are shut down before the tables they turn are let go.
void HAKO_CRYSTAL::remove() {
  for (auto& engine : turnTableAnimHelpers) {
    if (engine) engine->remove();
    engine.reset();
  }
  turnTables = {};
  turnTableButtons = {};
  HakoTapBox::remove();
}
