/*
 * Swings meter needles while a button is held and tests where they stop. A touch down stores the
 * meter in moveMeterNo, play_loop then turns that needle once a frame, and a touch up clears the
 * number and tests all meters. needleRotations holds the true angles, and the clips are set from
 * it.
 */
#include "hako/HAKO_TIME.h"

#include <cmath>
#include <numbers>
#include <string>

#include "frame/Utilities.h"
#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_TIME", HAKO_TIME);

HAKO_TIME::HAKO_TIME() : HAKO_TIME("HAKO_TIME") {}

HAKO_TIME::HAKO_TIME(std::string_view symbol) : HakoViewBox(symbol) {}

void HAKO_TIME::checkPrearrangedItems() {
  HakoViewBox::checkPrearrangedItems();
  if (const Part& zoom = kakudaiMovieClips[KAKUDAI_INPUT]) {
    for (int m = 1; m <= METER_MAX; ++m) {
      const std::string no = std::to_string(m);
      buttons[m] = require<rt::DisplayObjectContainer>(zoom, "mc_button" + no);
      greenLamps[m] = require<rt::DisplayObjectContainer>(zoom, "mc_greenLamp" + no);
      redLamps[m] = require<rt::DisplayObjectContainer>(zoom, "mc_redLamp" + no);
      needles[m] = require<rt::DisplayObjectContainer>(zoom, "mc_needle" + no);
      needleAreas[m] = require<rt::DisplayObjectContainer>(zoom, "mc_needleArea" + no);
      if (needleAreas[m]) needleAreas[m]->visible = false;
      for (const Part& part : {buttons[m], greenLamps[m], redLamps[m], needles[m], needleAreas[m]})
        if (part) Tutility::toEnabled(part, false);
    }
    // Measured on meter 1 and used for all five. It must be known before inputReset below, whose
    // meterCheck calls need it to find the tips.
    if (needles[1]) needleHeight = int(needles[1]->height());
    if (ready()) listenView(LISTEN_DOWN_UP);
  }
  gimicReset();
  inputReset();
}

void HAKO_TIME::inputReset() {
  HakoViewBox::inputReset();
  if (!ready()) return;
  for (int m = 1; m <= METER_MAX; ++m) {
    buttons[m]->visible = true;
    // Both lamps go off first because meterCheck only switches one on. A reset thus shows the
    // result for the starting angle without opening the box.
    greenLamps[m]->visible = redLamps[m]->visible = false;
    needleRotations[m] = ROTATION_MIN;
    needles[m]->rotation = ROTATION_MIN;
    needleDirections[m] = DIRECTION_RIGHT_ROTATION;
    meterCheck(m);
  }
}

bool HAKO_TIME::play_loop() {
  const int touch = touchFlg;
  touchFlg = 0;
  if (!HAKO_BASE::play_loop()) return false;
  if (!ready()) return true;
  // The needle moves before the touch is handled, so the frame of a release swings it once more
  // and tests the new angle, while the frame of a press does not move it.
  if (moveMeterNo > 0) meterMove(moveMeterNo);
  if (touch == TOUCH_DOWN) touchCheckDown(touchPoint);
  else if (touch == TOUCH_UP) touchCheckUp();
  return true;
}

void HAKO_TIME::meterMove(int m) {
  double& angle = needleRotations[m];
  if (needleDirections[m] == DIRECTION_RIGHT_ROTATION) {
    angle += rotationSpeeds[m];
    // The angle is held at the limit and the direction turns. Meter 5 goes from -130 by 50s to
    // 120, then stops at 130 and returns through 80 and 30, so it meets other angles on the way
    // back.
    if (angle >= ROTATION_MAX) {
      angle = ROTATION_MAX;
      needleDirections[m] = DIRECTION_LEFT_ROTATION;
    }
  } else {
    angle -= rotationSpeeds[m];
    if (angle <= ROTATION_MIN) {
      angle = ROTATION_MIN;
      needleDirections[m] = DIRECTION_RIGHT_ROTATION;
    }
  }
  needles[m]->rotation = angle;
}

void HAKO_TIME::touchCheckDown(rt::Point p) {
  for (int m = 1; m <= METER_MAX; ++m) {
    if (!buttons[m]->getBounds(nullptr).contains(p.x, p.y)) continue;
    buttons[m]->visible = false;
    // Only the held meter's lamps go out; the others keep their last result, which still fits
    // their unmoved needles.
    greenLamps[m]->visible = redLamps[m]->visible = false;
    moveMeterNo = m;
    playSE("SE_PUSH_DOWN");
    return;
  }
}

// The tip in zoom view 1's coordinates, carried to the stage through the display list, so the
// zone is tested where it is drawn wherever the view and the dialog stand.
bool HAKO_TIME::meterCheck(int m) {
  // Angle 0 points straight up and y grows downwards, hence the minus before the cosine. At 90 the
  // tip lies needleHeight to the right of the pivot.
  const double rad = needleRotations[m] * std::numbers::pi / 180;
  const rt::Point tip{needles[m]->x + needleHeight * std::sin(rad), needles[m]->y - needleHeight * std::cos(rad)};
  const rt::Point at = kakudaiMovieClips[KAKUDAI_INPUT]->localToGlobal(tip);
  const bool in = needleAreas[m]->hitTestPoint(at.x, at.y, true);
  (in ? greenLamps[m] : redLamps[m])->visible = true;
  return in;
}

void HAKO_TIME::touchCheckUp() {
  for (int m = 1; m <= METER_MAX; ++m) buttons[m]->visible = true;
  // A release with no meter held shows the buttons again but tests nothing.
  if (moveMeterNo == 0) return;
  moveMeterNo = 0;
  bool all = true;
  // meterCheck stands before && so that it runs for each meter; the other way round, the first
  // miss would leave the later lamps unset.
  for (int m = 1; m <= METER_MAX; ++m) all = meterCheck(m) && all;
  playSE("SE_PUSH_UP");
  if (all) hakoOpen();
}

void HAKO_TIME::startOpenSe() { playSE("SE_PRINTER"); }

void HAKO_TIME::remove() {
  for (auto* table : {&buttons, &greenLamps, &redLamps, &needles, &needleAreas}) table->fill(nullptr);
  HakoViewBox::remove();
}
