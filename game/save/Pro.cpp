#include "save/Pro.h"

#include <algorithm>

#include "sound/MusicFront.h"

namespace {
constexpr int kStageWidth = 640;
constexpr int kStageHeight = 1120;
constexpr int kCorrectionXMax = 120;
constexpr int kFirstFreeSlot = 3;
}  // namespace

Pro::Pro(int displayWidth, int displayHeight, int displayHeightMax)
    : dispCorrectionX_(std::min((displayWidth - kStageWidth) / 2, kCorrectionXMax)),
      dispCorrectionY_(std::min((displayHeight - kStageHeight) / 2,
                                (displayHeightMax - kStageHeight) / 2)) {}

void Pro::ensureSlots() {
  if (charNameOrders_) return;
  charNameOrders_.emplace();
  (*charNameOrders_)[1] = std::string(HOST_NAME);
  (*charNameOrders_)[2] = std::string(CAT_NAME);
}

int Pro::checkCharAlready(const std::string& name) {
  ensureSlots();
  auto& slots = *charNameOrders_;
  for (int i = 1; i <= CHAR_COLOR_MAX; ++i) {
    if (slots[i] && *slots[i] == name) return i;
  }
  for (int i = kFirstFreeSlot; i <= CHAR_COLOR_MAX; ++i) {
    if (slots[i] && slots[i]->empty()) {
      slots[i] = name;
      return i;
    }
  }
  return 0;
}

void Pro::resetCharAlready() {
  ensureSlots();
  for (int i = kFirstFreeSlot; i <= CHAR_COLOR_MAX; ++i) (*charNameOrders_)[i] = std::string();
}

void Pro::playBGM(const std::string& id) {
  playedBGM_ = id;
  if (music_) music_->playBGM(id);
}

void Pro::playFadeBGM(const std::string& id) {
  playedBGM_ = id;
  if (music_) music_->playFadeBGM(id, FADE_DEFAULT_MS);
}

void Pro::stopBGM() {
  playedBGM_.clear();
  if (music_) music_->stopBGM();
}

void Pro::stopFadeBGM(int fadeMs) {
  playedBGM_.clear();
  if (music_) music_->stopFadeBGM(fadeMs);
}
