#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "anim/AnimHelperManager.h"
#include "hako/HakoViewBox.h"
#include "hako/VoiceAnimClips.h"

// Stage 26's piano box: four keys ファ ソ ラ シ in zoom view 1 on which an eight-note melody is
// played. A right note sounds its tone, flashes the light over its key and moves the notes strip a
// step; a wrong one buzzes, raises a miss mark over the key and starts the melody over. After the
// eighth right note the strip arrives, the caption fades in, its echo fades out, and only then does
// the base's opening run.
class HAKO_VOICE : public HakoViewBox {
 public:
  HAKO_VOICE();
  explicit HAKO_VOICE(std::string_view symbol);

  void checkPrearrangedItems() override;
  bool play_loop() override;
  void remove() override;

  static constexpr int KEY_MAX = 4;
  static constexpr int INPUT_MAX = 8;
  static constexpr int MISS_MAX = 100;
  static constexpr int NOTES_MOVEMENT = 20;
  static constexpr int ANIM_NONE = 0;
  static constexpr int ANIM_CLEAR_ANIM_START_DELAY = 1;
  static constexpr int ANIM_CLEAR_FADE_IN = 2;
  static constexpr int ANIM_CLEAR_FADE_OUT = 3;

  int clearState() const { return animStat; }
  // The miss marks made so far (the pool), slot 1 first.
  int missMarksMade() const;

 protected:
  void inputReset() override;

 private:
  static constexpr int BUTTON_CANCEL = 1;
  static constexpr std::array<int, INPUT_MAX + 1> ansKeys{0, 1, 2, 3, 2, 3, 1, 4, 4};

  void keyPress(int k);
  void keysCommon();
  void notesReset();
  void missMark(int k);
  void answerCheck();

  std::array<std::shared_ptr<rt::MovieClip>, KEY_MAX + 1> keys{};
  std::array<std::shared_ptr<VoiceCurrectAnserMC>, KEY_MAX + 1> lights{};
  std::vector<std::shared_ptr<VoiceMissMC>> misses;  // slots 1 to MISS_MAX, empty until needed
  std::shared_ptr<rt::MovieClip> notes;
  std::shared_ptr<VoicePerfectAnimMC> fadeIn, fadeOut;
  std::unique_ptr<AnimHelperManager> notesAnimHelper;
  std::array<int, INPUT_MAX + 1> inputKeys{};
  double notesDefaultPosY = 0;
  int inputNum = 0;
  int animStat = ANIM_NONE;
};
