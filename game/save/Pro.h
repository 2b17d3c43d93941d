#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

class MusicFront;

// Game-wide state that is not saved: layout corrections, the music last started through it, the
// speaker colour slots of a conversation, the entry flags of the next stage-play scene and the
// test mode.
class Pro {
 public:
  static constexpr int MC_TYPE_MAX = 10;
  static constexpr int MC_CLIENT_MAX = 2;
  static constexpr int CHAR_COLOR_MAX = 6;
  static constexpr int FADE_DEFAULT_MS = 1000;
  static constexpr std::string_view HOST_NAME = "ミルテ堂";
  static constexpr std::string_view CAT_NAME = "黒猫";

  // The visible area in stage units after the screen fit; the stage is 640 x 1120.
  Pro(int displayWidth, int displayHeight, int displayHeightMax = 1270);

  int dispCorrectionX() const { return dispCorrectionX_; }
  int dispCorrectionY() const { return dispCorrectionY_; }

  // Speaker colour slot 1 to 6 of the name; 0 when slots 3 to 6 are taken (or not yet reset).
  int checkCharAlready(const std::string& name);
  // Frees slots 3 to 6.
  void resetCharAlready();

  void playBGM(const std::string& id);
  void playFadeBGM(const std::string& id);
  void stopBGM();
  void stopFadeBGM(int fadeMs = FADE_DEFAULT_MS);
  const std::string& playedBGM() const { return playedBGM_; }

  int testMode() const { return testMode_; }
  void setTestMode(int mode) { testMode_ = mode; }

  // No drawing surface is ever set, so this does nothing.
  void graphicsClear() {}

  int storySkipFlg = 0;
  int gimicSkipFlg = 0;

 private:
  void ensureSlots();
  // The current context's sound front, built after Pro; until then the wrappers only remember the id.
  static MusicFront* music();

  int dispCorrectionX_ = 0;
  int dispCorrectionY_ = 0;
  std::string playedBGM_;
  int testMode_ = 1;
  // Speaker slots by number (0 unused): a slot holds a name once set; the free slots 3 and up exist
  // only after the first reset. Plain arrays and flags rather than nested optionals, which GCC 12
  // miscompiles at -O3 (it reads a slot's flag before the slots are cleared).
  bool slotsMade_ = false;
  std::array<bool, CHAR_COLOR_MAX + 1> slotSet_{};
  std::array<std::string, CHAR_COLOR_MAX + 1> slotName_{};
};
