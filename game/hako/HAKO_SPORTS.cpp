/*
 * Supplies only the settings of a four-window dial box; all other behaviour is inherited from
 * HakoDialBox.
 */
#include "hako/HAKO_SPORTS.h"

#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_SPORTS", HAKO_SPORTS);

HAKO_SPORTS::HAKO_SPORTS() : HAKO_SPORTS("HAKO_SPORTS") {}

HAKO_SPORTS::HAKO_SPORTS(std::string_view symbol)
    : HakoDialBox(symbol, {4, "mc_panel", {9, 3, 2, 8}, "SE_BUTTON", {"SE_OPEN_WOOD_BOX"}}) {}
