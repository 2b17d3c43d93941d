/*
 * Registers three library clips under their symbol names, so that creating a symbol by name yields
 * its class: one ignores touches, two take themselves out of view by a frame script.
 */
#include "frame/ObiMC.h"

#include "platform/library/class_registry.h"

ObiMC::ObiMC() : rt::MovieClip("ObiMC") {
  name = "obiMC";
  mouseEnabled = false;
  mouseChildren = false;
}

PositionGuideClip::PositionGuideClip(std::string_view symbol) : rt::MovieClip(symbol) {
  addFrameScript(1, [this] { visible = false; });
}

SizeDummyClip::SizeDummyClip(std::string_view symbol) : rt::MovieClip(symbol) {
  addFrameScript(1, [this] {
    visible = false;
    if (parent()) parent()->removeChild(this);
  });
}

RT_REGISTER_CLASS("ObiMC", ObiMC);
RT_REGISTER_CLASS("600x500位置合わせ用", PositionGuideClip);
RT_REGISTER_CLASS("背景サイズダミー", SizeDummyClip);
