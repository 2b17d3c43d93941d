/*
 * Supplies the dial count, child name, answer and sound names; HakoDialBox does all the rest.
 */
#include "hako/HAKO_BOOK.h"

#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_BOOK", HAKO_BOOK);

HAKO_BOOK::HAKO_BOOK() : HAKO_BOOK("HAKO_BOOK") {}

HAKO_BOOK::HAKO_BOOK(std::string_view symbol)
    : HakoDialBox(symbol, {4, "mc_panel", {4, 4, 9, 1}, "SE_DIAL", {"SE_OPEN_ZIPPER", "SE_OPEN_METAL_BOX"}}) {}
