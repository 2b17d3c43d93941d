/*
 * Keeps the unsaved state shared across the game: the layout shift for wide or tall screens, the
 * id of the music last asked for, and the speaker colour slots. Slots 1 and 2 belong to two fixed
 * names; the rest are handed out in order of first appearance once resetCharAlready() has opened
 * them. The music wrappers note the id first and then pass the call to the current context's sound
 * front, if there is one.
 */
#include "save/Pro.h"

#include <algorithm>

#include "context/GameContext.h"
#include "sound/MusicFront.h"

namespace {
constexpr int kStageWidth = 640;
constexpr int kStageHeight = 1120;
constexpr int kCorrectionXMax = 120;
constexpr int kFirstFreeSlot = 3;
}  // namespace

// Half the spare width, capped at 120: a width of 800 gives 80, while 1000 would give 180 and is
// held at 120.
Pro::Pro(int displayWidth, int displayHeight, int displayHeightMax)
    : dispCorrectionX_(std::min((displayWidth - kStageWidth) / 2, kCorrectionXMax)),
      dispCorrectionY_(std::min((displayHeight - kStageHeight) / 2,
                                (displayHeightMax - kStageHeight) / 2)) {}

void Pro::ensureSlots() {
  if (slotsMade_) return;
  slotsMade_ = true;
  slotSet_.fill(false);
  slotName_[1] = std::string(HOST_NAME);
  slotName_[2] = std::string(CAT_NAME);
  slotSet_[1] = slotSet_[2] = true;
}

int Pro::checkCharAlready(const std::string& name) {
  ensureSlots();
  for (size_t i = 1; i <= CHAR_COLOR_MAX; ++i) {
    if (slotSet_[i] && slotName_[i] == name) return static_cast<int>(i);
  }
  for (size_t i = kFirstFreeSlot; i <= CHAR_COLOR_MAX; ++i) {
    // A slot that is set but has no name is free; before the first reset slots 3 and up are not
    // set, so a new name gets 0.
    if (slotSet_[i] && slotName_[i].empty()) {
      slotName_[i] = name;
      return static_cast<int>(i);
    }
  }
  return 0;
}

void Pro::resetCharAlready() {
  ensureSlots();
  for (size_t i = kFirstFreeSlot; i <= CHAR_COLOR_MAX; ++i) {
    slotName_[i].clear();
    slotSet_[i] = true;
  }
}

void Pro::playBGM(const std::string& id) {
  playedBGM_ = id;
  if (MusicFront* m = music()) m->playBGM(id);
}

void Pro::playFadeBGM(const std::string& id) {
  playedBGM_ = id;
  if (MusicFront* m = music()) m->playFadeBGM(id, FADE_DEFAULT_MS);
}

void Pro::stopBGM() {
  playedBGM_.clear();
  if (MusicFront* m = music()) m->stopBGM();
}

void Pro::stopFadeBGM(int fadeMs) {
  playedBGM_.clear();
  if (MusicFront* m = music()) m->stopFadeBGM(fadeMs);
}

MusicFront* Pro::music() {
  GameContext* context = GameContext::current();
  return context ? context->musicFront() : nullptr;
}
