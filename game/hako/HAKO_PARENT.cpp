/*
 * Sets up five coins to be swapped; from 3, 1, 5, 2, 4 the answer 1 to 5 takes at least four
 * exchanges.
 */
#include "hako/HAKO_PARENT.h"

#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_PARENT", HAKO_PARENT);

HAKO_PARENT::HAKO_PARENT() : HAKO_PARENT("HAKO_PARENT") {}

HAKO_PARENT::HAKO_PARENT(std::string_view symbol)
    : HakoSwapBox(symbol, {5, "mc_coin", {1, 2, 3, 4, 5}, "", {"SE_OPEN_WOOD_BOX"}},
                  {{3, 1, 5, 2, 4}, "mc_selectBox", true, false}) {}
