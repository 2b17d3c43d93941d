/*
 * Starts the fades, rises and scalings of the voice box's result clips. Each start runs the base
 * animStart first, then queues tweens on the shared animHelper, which move the clip itself.
 */
#include "hako/VoiceAnimClips.h"

#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("src.stage.hako.VoiceCurrectAnserMC", VoiceCurrectAnserMC);
RT_REGISTER_CLASS("src.stage.hako.VoiceMissMC", VoiceMissMC);
RT_REGISTER_CLASS("src.stage.hako.VoicePerfectAnimMC", VoicePerfectAnimMC);

namespace {
constexpr double kLightFade = 0.9;
constexpr double kCaptionFade = 0.8;
constexpr double kCaptionInFrames = 24;
constexpr double kCaptionOutFrames = 12;
}  // namespace

VoiceCurrectAnserMC::VoiceCurrectAnserMC() : VoiceCurrectAnserMC("VoiceCurrectAnserMC") {}

VoiceCurrectAnserMC::VoiceCurrectAnserMC(std::string_view symbol) : VoiceAnimBaseMC(symbol) {
  visible = false;
  alpha = 1;
}

void VoiceCurrectAnserMC::animStart() {
  VoiceAnimBaseMC::animStart();
  animHelper->setAlphaEasing(shared_from_this(), 0, kLightFade);
}

VoiceMissMC::VoiceMissMC() : VoiceMissMC("VoiceMissMC") {}

VoiceMissMC::VoiceMissMC(std::string_view symbol) : VoiceAnimBaseMC(symbol) {}

void VoiceMissMC::animStart() {
  VoiceAnimBaseMC::animStart();
  // Stage y grows downwards, so subtracting RISE moves the clip up from where it stands while it
  // fades.
  animHelper->setMoveGradually(shared_from_this(), x, y - RISE, RISE_FRAMES);
  animHelper->setAlphaEasing(shared_from_this(), 0, kLightFade);
}

VoicePerfectAnimMC::VoicePerfectAnimMC() : VoicePerfectAnimMC("VoicePerfectAnimMC") {}

VoicePerfectAnimMC::VoicePerfectAnimMC(std::string_view symbol) : VoiceAnimBaseMC(symbol) {
  visible = false;
  alpha = 1;
}

// The size as drawn: the art's children join after construction, so it is read at the first start.
void VoicePerfectAnimMC::rememberSize() {
  // A positive width means the size is known. Reading it again after a fade-out would take the
  // doubled size as the drawn one.
  if (defaultWidth_ > 0) return;
  defaultWidth_ = width();
  defaultHeight_ = height();
}

void VoicePerfectAnimMC::animStartFadeIn() {
  // Must come before the doubling below, which changes the width and height it reads.
  rememberSize();
  animStart();
  alpha = 0;
  // A caption drawn 100 wide starts at 200 and shrinks back to 100 over 24 frames while it fades
  // in.
  setWidth(defaultWidth_ * 2);
  setHeight(defaultHeight_ * 2);
  animHelper->setScalingGradually(shared_from_this(), defaultWidth_, defaultHeight_, kCaptionInFrames);
  animHelper->setAlphaEasing(shared_from_this(), 1, kCaptionFade);
  animFlg = 0;  // stays shown at full size
}

void VoicePerfectAnimMC::animStartFadeOut() {
  rememberSize();
  animStart();
  // The target comes from the remembered size, so repeated fade-outs do not keep growing: 100 wide
  // ends at 200 each time.
  animHelper->setScalingGradually(shared_from_this(), defaultWidth_ * 2, defaultHeight_ * 2, kCaptionOutFrames);
  animHelper->setAlphaEasing(shared_from_this(), 0, kCaptionFade);
}
