/*
 * Hands HakoDialBox five dials with their answer and sound names, and adds no behaviour.
 */
#include "hako/HAKO_BRAIN.h"

#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_BRAIN", HAKO_BRAIN);

HAKO_BRAIN::HAKO_BRAIN() : HAKO_BRAIN("HAKO_BRAIN") {}

HAKO_BRAIN::HAKO_BRAIN(std::string_view symbol)
    : HakoDialBox(symbol, {5, "mc_panel", {2, 8, 1, 5, 7}, "SE_BUTTON", {"SE_OPEN_WOOD_BOX"}}) {}
