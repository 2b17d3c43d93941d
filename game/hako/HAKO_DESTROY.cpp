/*
 * Configures the shared turn box with six pieces and the target steps 0 to 5; HakoTurnBox supplies
 * the play.
 */
#include "hako/HAKO_DESTROY.h"

#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_DESTROY", HAKO_DESTROY);

HAKO_DESTROY::HAKO_DESTROY() : HAKO_DESTROY("HAKO_DESTROY") {}

HAKO_DESTROY::HAKO_DESTROY(std::string_view symbol)
    : HakoTurnBox(symbol, {6, {{0, 1, 2, 3, 4, 5}}, {"SE_OPEN_WOOD_BOX", "SE_DESTROY_OPEN"}, true}) {}
