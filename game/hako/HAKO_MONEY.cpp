/*
 * Sets up five dials stepped by taps, with 2, 10, 6, 8, 3 as the opening row.
 */
#include "hako/HAKO_MONEY.h"

#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_MONEY", HAKO_MONEY);

HAKO_MONEY::HAKO_MONEY() : HAKO_MONEY("HAKO_MONEY") {}

HAKO_MONEY::HAKO_MONEY(std::string_view symbol)
    : HakoDialBox(symbol, {5, "mc_panel", {2, 10, 6, 8, 3}, "SE_DIAL", {"SE_KEY_OPEN"}}) {}
