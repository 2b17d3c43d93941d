#pragma once

#include <string_view>

#include "stage/VoiceAnimBaseMC.h"

// The piano box's feedback clips, each linked from its art by "src.stage.hako." + class name.

// The light over a key: shown at full opacity, it fades out (easing 0.9, 44 steps) and hides.
class VoiceCurrectAnserMC : public VoiceAnimBaseMC {
 public:
  VoiceCurrectAnserMC();
  explicit VoiceCurrectAnserMC(std::string_view symbol);
  void animStart() override;
};

// The miss mark: rises 100 pixels in 36 steps while it fades out (44 steps), then hides.
class VoiceMissMC : public VoiceAnimBaseMC {
 public:
  VoiceMissMC();
  explicit VoiceMissMC(std::string_view symbol);
  void animStart() override;

  static constexpr double RISE = 100;
  static constexpr double RISE_FRAMES = 36;
};

// The caption and its echo. The fade-in shrinks it from twice its drawn size over 24 steps and
// leaves it shown; the fade-out grows it to twice the size over 12 steps and hides it once its fade
// (21 steps) ends.
class VoicePerfectAnimMC : public VoiceAnimBaseMC {
 public:
  VoicePerfectAnimMC();
  explicit VoicePerfectAnimMC(std::string_view symbol);
  void animStartFadeIn();
  void animStartFadeOut();

 private:
  void rememberSize();
  double defaultWidth_ = 0, defaultHeight_ = 0;
};
