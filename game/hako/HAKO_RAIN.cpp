/*
 * Sets up seven windows to be swapped; equal pictures are interchangeable, and the answer is at
 * least four exchanges from the start.
 */
#include "hako/HAKO_RAIN.h"

#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_RAIN", HAKO_RAIN);

HAKO_RAIN::HAKO_RAIN() : HAKO_RAIN("HAKO_RAIN") {}

HAKO_RAIN::HAKO_RAIN(std::string_view symbol)
    : HakoSwapBox(symbol, {7, "mc_panel", {1, 2, 3, 4, 5, 1, 1}, "", {"SE_OPEN_WOOD_BOX"}},
                  {{1, 1, 1, 2, 3, 4, 5}, "mc_select", true, false}) {}
