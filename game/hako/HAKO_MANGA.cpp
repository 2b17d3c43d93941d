#include "hako/HAKO_MANGA.h"

#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_MANGA", HAKO_MANGA);

HAKO_MANGA::HAKO_MANGA() : HAKO_MANGA("HAKO_MANGA") {}

// Panels 1 to 5 are the balloons, 6 to 10 the backgrounds, frame 1 first in each.
HAKO_MANGA::HAKO_MANGA(std::string_view symbol)
    : HakoKeyedBox(symbol, {10, "mc_balloonPanel", {8, 6, 2, 1, 4, 3, 4, 2, 5, 1}, "", {"SE_PLASTIC_BOX"}},
                   {"mc_balloonPanel", "mc_haikeiPanel"}, {"button_balloon", "button_haikei"}) {}
