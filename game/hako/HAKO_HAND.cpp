/*
 * Sets up a six-hand turning box through HakoTurnBox's constructor arguments, with two accepted
 * answers that differ only in the fourth hand.
 */
#include "hako/HAKO_HAND.h"

#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_HAND", HAKO_HAND);

HAKO_HAND::HAKO_HAND() : HAKO_HAND("HAKO_HAND") {}

HAKO_HAND::HAKO_HAND(std::string_view symbol)
    : HakoTurnBox(symbol, {6, {{4, 2, 1, 2, 5, 5}, {4, 2, 1, 6, 5, 5}}, {"SE_OPEN_WOOD_BOX"}, false}) {}
