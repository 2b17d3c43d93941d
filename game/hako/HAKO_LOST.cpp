/*
 * Sets up seven turning arrows whose answers count 45-degree steps clockwise from up: 2 is right,
 * 6 left.
 */
#include "hako/HAKO_LOST.h"

#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_LOST", HAKO_LOST);

HAKO_LOST::HAKO_LOST() : HAKO_LOST("HAKO_LOST") {}

HAKO_LOST::HAKO_LOST(std::string_view symbol)
    : HakoTurnBox(symbol, {7, {{2, 0, 6, 4, 6, 6, 6}}, {"SE_OPEN_WOOD_BOX"}, false}) {}
