/*
 * Plays a pairs game on a grid of covers. play_loop hands each tap to tap(), which either
 * remembers a first cover in pushIdx or compares the second with it. A match is marked for good
 * and may open the box; a mismatch starts a frame count in play_loop, after which inputReset
 * covers the two again.
 */
#include "hako/HAKO_DOLL.h"

#include <string>

#include "frame/Main.h"
#include "frame/Utilities.h"
#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_DOLL", HAKO_DOLL);

namespace {
constexpr double kMismatchSeconds = 0.5;
}  // namespace

HAKO_DOLL::HAKO_DOLL() : HAKO_DOLL("HAKO_DOLL") {}

HAKO_DOLL::HAKO_DOLL(std::string_view symbol) : HakoTouchBox(symbol) {}

void HAKO_DOLL::checkPrearrangedItems() {
  HakoTouchBox::checkPrearrangedItems();
  if (const Part& zoom = kakudaiMovieClips[KAKUDAI_INPUT]) {
    for (int r = 1; r <= Y_MAX; ++r)
      for (int c = 1; c <= X_MAX; ++c) {
        covers[r][c] = need<rt::DisplayObjectContainer>(zoom, "mc_cover_" + std::to_string(r) + "_" + std::to_string(c));
        if (covers[r][c]) Tutility::toEnabled(covers[r][c], false);
      }
    if (wired()) latchZoomTap(zoom);
  }
  gimicReset();
  inputReset();
}

bool HAKO_DOLL::play_loop() {
  // Taken every frame, even during the wait, so that no old tap is acted on once the wait is over.
  const Touch touch = takeTouch();
  if (!HakoTouchBox::play_loop()) return false;
  if (!wired()) return true;
  if (delayAnimStat == 1) {
    // Taps during the wait are dropped.
    if (++delayAnimCnt >= delayAnimCntMax) {
      delayAnimStat = 0;
      inputReset();
    }
    return true;
  }
  if (touch.flag == 1) tap(touch.point);
  return true;
}

void HAKO_DOLL::tap(rt::Point p) {
  for (int r = 1; r <= Y_MAX; ++r)
    for (int c = 1; c <= X_MAX; ++c) {
      // Covers already turned are skipped, so tapping the first cover again cannot pair it with
      // itself.
      if (coverStats[r][c] != COVER_STAT_NO_PUSH || !covers[r][c]->getBounds(nullptr).contains(p.x, p.y)) continue;
      covers[r][c]->visible = false;
      const int firstRow = pushIdx.row, firstCol = pushIdx.col;
      // Rows count from 1, so row 0 means that no first cover is turned.
      if (firstRow == 0) {
        coverStats[r][c] = COVER_STAT_PUSH;
        pushIdx = {r, c};
        playSE("SE_LIGHT_UP");
        return;
      }
      if (eyeNos[r][c] == eyeNos[firstRow][firstCol]) {
        coverStats[r][c] = coverStats[firstRow][firstCol] = COVER_STAT_PEAR;
        playSE("SE_KEY_OPEN");
        hakoOpenCheck();
      } else {
        coverStats[r][c] = COVER_STAT_PUSH;
        delayAnimStat = 1;
        delayAnimCnt = 0;
        // The wait is counted in frames: at 24 fps, 24 * 0.5 gives 12.
        delayAnimCntMax = int((main ? main->fps : 24) * kMismatchSeconds);
        playSE("SE_INCORRECT");
      }
      pushIdx = {};
      return;
    }
}

void HAKO_DOLL::hakoOpenCheck() {
  for (int r = 1; r <= Y_MAX; ++r)
    for (int c = 1; c <= X_MAX; ++c)
      if (coverStats[r][c] != COVER_STAT_PEAR) return;
  hakoOpen();
}

// Found pairs are kept, which lets the same reset serve both a mismatch and a restart of the
// input.
void HAKO_DOLL::inputReset() {
  HakoTouchBox::inputReset();
  for (int r = 1; r <= Y_MAX; ++r)
    for (int c = 1; c <= X_MAX; ++c) {
      if (coverStats[r][c] == COVER_STAT_PEAR) continue;
      coverStats[r][c] = COVER_STAT_NO_PUSH;
      if (covers[r][c]) covers[r][c]->visible = true;
    }
  pushIdx = {};
}

void HAKO_DOLL::remove() {
  for (auto& row : covers) row.fill(nullptr);
  HakoTouchBox::remove();
}
