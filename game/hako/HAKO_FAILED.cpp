/*
 * Sets up a five-dial box through the HakoDialBox constructor arguments alone, adding no behaviour
 * of its own.
 */
#include "hako/HAKO_FAILED.h"

#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_FAILED", HAKO_FAILED);

HAKO_FAILED::HAKO_FAILED() : HAKO_FAILED("HAKO_FAILED") {}

HAKO_FAILED::HAKO_FAILED(std::string_view symbol)
    : HakoDialBox(symbol, {5, "mc_panel", {4, 6, 8, 9, 3}, "SE_BUTTON", {"SE_OPEN_WOOD_BOX"}}) {}
