/*
 * Configures the shared dial box with four panels and the answer 4, 6, 10, 3; HakoDialBox does the
 * rest.
 */
#include "hako/HAKO_ENERGY.h"

#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_ENERGY", HAKO_ENERGY);

HAKO_ENERGY::HAKO_ENERGY() : HAKO_ENERGY("HAKO_ENERGY") {}

HAKO_ENERGY::HAKO_ENERGY(std::string_view symbol)
    : HakoDialBox(symbol, {4, "mc_panel", {4, 6, 10, 3}, "SE_DIAL", {"SE_OPEN_WOOD_BOX"}}) {}
