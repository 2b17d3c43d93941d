/*
 * Lets the player trace a figure of ten dots in one stroke without repeating an edge. play_loop
 * hands a latched tap to touchCheck, which accepts a dot only when an undrawn edge joins it to the
 * current one, then draws and records that edge. lineDrawLimits lists the neighbours, buttonTaps
 * holds what is drawn, and the box opens when no listed edge is left.
 */
#include "hako/HAKO_MAGIC.h"

#include <algorithm>
#include <string>

#include "frame/Utilities.h"
#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_MAGIC", HAKO_MAGIC);

// Each edge is listed under both its dots, and the two entries must stay in step. Dots 8 and 10
// have three edges and the others an even number, so a full stroke has to start at one of these
// two and end at the other.
const std::array<std::vector<int>, HAKO_MAGIC::BUTTON_MAX + 1> HAKO_MAGIC::lineDrawLimits{{
    {},
    {2, 5, 8, 4},
    {1, 3, 4, 5, 6, 7},
    {2, 6, 10, 7},
    {1, 2, 9, 8},
    {1, 2, 8, 9},
    {2, 3, 9, 10},
    {2, 3, 9, 10},
    {1, 4, 5},
    {4, 5, 6, 7},
    {3, 6, 7},
}};

// The edge a-b as the two numbers written one after the other: 1 and 10 make 110.
int HAKO_MAGIC::edgeIndex(int a, int b) { return std::stoi(std::to_string(a) + std::to_string(b)); }

HAKO_MAGIC::HAKO_MAGIC() : HAKO_MAGIC("HAKO_MAGIC") {}

// edgeIndex(9, 10) is 910 and edgeIndex(10, 9) is 109, so the table gets 911 entries, enough for
// any pair of different dots.
HAKO_MAGIC::HAKO_MAGIC(std::string_view symbol)
    : HakoViewBox(symbol), tapCheckLength(std::max(edgeIndex(9, 10), edgeIndex(10, 9))), buttonTaps(tapCheckLength + 1, 0) {}

void HAKO_MAGIC::checkPrearrangedItems() {
  HakoViewBox::checkPrearrangedItems();
  if (const Part& zoom = kakudaiMovieClips[KAKUDAI_INPUT]) {
    for (int n = 1; n <= BUTTON_MAX; ++n) {
      dotButtons[n] = require<rt::DisplayObjectContainer>(zoom, "mc_dotButton" + std::to_string(n));
      dotSelects[n] = require<rt::DisplayObjectContainer>(zoom, "mc_dotSelect" + std::to_string(n));
    }
    dotPush = require<rt::DisplayObjectContainer>(zoom, "mc_dotPush");
    drawArea = require<rt::DisplayObjectContainer>(zoom, "mc_drawArea");
    for (int n = 1; n <= BUTTON_MAX; ++n)
      for (const Part& part : {dotButtons[n], dotSelects[n]})
        if (part) Tutility::toEnabled(part, false);
    if (dotPush) Tutility::toEnabled(dotPush, false);
    if (ready()) {
      layer = std::make_shared<rt::Shape>();
      drawArea->addChild(layer);
      listenView(LISTEN_TAP);
    }
  }
  gimicReset();
  inputReset();
}

void HAKO_MAGIC::inputReset() {
  HakoViewBox::inputReset();
  std::fill(buttonTaps.begin(), buttonTaps.end(), 0);
  lastTapButtonNo = 0;
  if (!ready()) return;
  for (int n = 1; n <= BUTTON_MAX; ++n) {
    dotButtons[n]->visible = true;
    dotSelects[n]->visible = false;
  }
  dotPush->visible = false;
  layer->graphics.clear();
}

bool HAKO_MAGIC::play_loop() {
  const int touch = touchFlg;
  touchFlg = 0;
  if (!HAKO_BASE::play_loop()) return false;
  if (ready() && touch == TOUCH_UP) touchCheck(touchPoint);
  return true;
}

void HAKO_MAGIC::touchCheck(rt::Point p) {
  int h = 0;
  // The current dot is passed over, so tapping it again does nothing.
  for (int n = 1; n <= BUTTON_MAX && h == 0; ++n)
    if (n != lastTapButtonNo && dotButtons[n]->getBounds(nullptr).contains(p.x, p.y)) h = n;
  if (h == 0) return;
  const int c = lastTapButtonNo;
  // The first tap may land on any dot; later ones without a free edge from the current dot change
  // nothing.
  if (c > 0) {
    const auto& from = lineDrawLimits[c];
    if (std::find(from.begin(), from.end(), h) == from.end() || drawn(c, h)) return;
  }
  for (int n = 1; n <= BUTTON_MAX; ++n) {
    dotButtons[n]->visible = true;
    dotSelects[n]->visible = false;
  }
  dotPush->x = dotButtons[h]->x;
  dotPush->y = dotButtons[h]->y;
  dotPush->visible = true;
  dotButtons[h]->visible = false;
  playSE("SE_PUSH_DOWN");
  for (int next : lineDrawLimits[h])
    if (!drawn(h, next)) dotSelects[next]->visible = true;
  lastTapButtonNo = h;
  if (c == 0) return;
  rt::Graphics& g = layer->graphics;
  LINE.apply(g);
  g.moveTo(dotButtons[c]->x, dotButtons[c]->y);
  g.lineTo(dotButtons[h]->x, dotButtons[h]->y);
  buttonTaps[edgeIndex(c, h)] = buttonTaps[edgeIndex(h, c)] = 1;
  // The highlight loop ran before this edge was recorded, so it lit the dot just left; that one is
  // put out here.
  dotSelects[c]->visible = false;
  if (allDrawn()) hakoOpen();
}

bool HAKO_MAGIC::allDrawn() const {
  for (int a = 1; a <= BUTTON_MAX; ++a)
    for (int b : lineDrawLimits[a])
      if (!drawn(a, b)) return false;
  return true;
}

// An edge appears twice in the lists; a < b counts it once.
int HAKO_MAGIC::edgesDrawn() const {
  int n = 0;
  for (int a = 1; a <= BUTTON_MAX; ++a)
    for (int b : lineDrawLimits[a])
      if (a < b && drawn(a, b)) ++n;
  return n;
}

void HAKO_MAGIC::startOpenSe() { playSE("SE_MAHO"); }

void HAKO_MAGIC::remove() {
  if (layer) {
    layer->graphics.clear();
    if (drawArea) drawArea->removeChild(layer);
  }
  layer.reset();
  dotButtons.fill(nullptr);
  dotSelects.fill(nullptr);
  dotPush.reset();
  drawArea.reset();
  buttonTaps.clear();
  HakoViewBox::remove();
}
