/*
 * Follows one swipe over ten hidden points and compares the order in which they were met with
 * ansPoints. A press starts afresh, moves add points and redraw the path, and the release judges
 * it. swipedNum is the next free slot of swipePoints, so slot 0 is unused and the path covers
 * slots 1 to swipedNum - 1. Coordinates are those of the zoom view, which is the parent of the
 * drawing layer.
 */
#include "hako/HAKO_MEMORY.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "frame/Utilities.h"
#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_MEMORY", HAKO_MEMORY);

HAKO_MEMORY::HAKO_MEMORY() : HAKO_MEMORY("HAKO_MEMORY") {}

HAKO_MEMORY::HAKO_MEMORY(std::string_view symbol) : HakoViewBox(symbol) {}

void HAKO_MEMORY::checkPrearrangedItems() {
  HakoViewBox::checkPrearrangedItems();
  if (const Part& zoom = kakudaiMovieClips[KAKUDAI_INPUT]) {
    for (int n = 1; n <= POINT_MAX; ++n) {
      points[n] = require<rt::DisplayObjectContainer>(zoom, "mc_point" + std::to_string(n));
      if (!points[n]) continue;
      points[n]->visible = false;
      Tutility::toEnabled(points[n], false);
    }
    if (ready()) {
      layer = std::make_shared<rt::Shape>();
      zoom->addChild(layer);
      // A release leaves the point where the last press or move put it.
      listenView(LISTEN_DOWN_UP | LISTEN_MOVE, true);
    }
  }
  gimicReset();
  inputReset();
}

void HAKO_MEMORY::inputReset() {
  HakoViewBox::inputReset();
  swipedNum = 1;
  swipePoints.fill(0);
  if (layer) layer->graphics.clear();
}

bool HAKO_MEMORY::play_loop() {
  const int touch = touchFlg;
  touchFlg = 0;
  if (!HAKO_BASE::play_loop()) return false;
  if (!ready()) return true;
  // The latched point is a stage point, whatever child was pressed: into the view's coordinates.
  localPoint = kakudaiMovieClips[KAKUDAI_INPUT]->globalToLocal(touchPoint);
  if (touch == TOUCH_DOWN) {
    inputReset();
    pointTouchCheck();
  } else if (touch == TOUCH_MOVE) {
    if (touchDownFlg == 1) {
      pointTouchCheck();
      lineDraw(LINE);
    }
  } else if (touch == TOUCH_UP) {
    // Ended first, so the failure path drawn below stops at the last point caught and has no tail
    // to the finger.
    touchDownFlg = 0;
    if (clearCheck()) {
      hakoOpen();
    } else {
      lineDraw(LINE_FAILURE);
      playSE("SE_INCORRECT");
    }
  }
  return true;
}

void HAKO_MEMORY::pointTouchCheck() {
  for (int n = 1; n <= POINT_MAX; ++n) {
    // A point is recorded once at most, so the slots cannot run past POINT_MAX.
    if (std::find(swipePoints.begin(), swipePoints.end(), n) != swipePoints.end()) continue;
    // A distance of 40 is already a miss: offsets of 24 and 32 give exactly 40, while 20 and 30
    // give about 36, a hit.
    if (std::hypot(points[n]->x - localPoint.x, points[n]->y - localPoint.y) >= HIT_RADIUS) continue;
    swipePoints[swipedNum++] = n;
    touchDownFlg = 1;
    playSE("SE_LIGHT_UP");
  }
}

void HAKO_MEMORY::lineDraw(const HakoLineStyle& style) {
  rt::Graphics& g = layer->graphics;
  g.clear();
  style.apply(g);
  // With no point caught, the old path is just wiped.
  if (swipedNum == 1) return;
  g.moveTo(points[swipePoints[1]]->x, points[swipePoints[1]]->y);
  for (int i = 2; i < swipedNum; ++i) g.lineTo(points[swipePoints[i]]->x, points[swipePoints[i]]->y);
  if (touchDownFlg == 1) g.lineTo(localPoint.x, localPoint.y);
}

// Slots not reached hold 0, which is not in the answer, so a short swipe fails.
bool HAKO_MEMORY::clearCheck() const {
  for (int i = 0; i < POINT_MAX; ++i)
    if (swipePoints[i + 1] != ansPoints[i]) return false;
  return true;
}

std::vector<int> HAKO_MEMORY::swiped() const { return {swipePoints.begin() + 1, swipePoints.begin() + swipedNum}; }

void HAKO_MEMORY::startOpenSe() {
  HakoViewBox::startOpenSe();
  playSE("SE_COMMAND_SUCCESS");
}

void HAKO_MEMORY::remove() {
  if (layer) {
    layer->graphics.clear();
    if (auto parent = layer->parent()) parent->removeChild(layer);
  }
  layer.reset();
  points.fill(nullptr);
  HakoViewBox::remove();
}
