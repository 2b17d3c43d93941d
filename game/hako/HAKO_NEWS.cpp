/*
 * Sets up five pictures, stepped by buttons, that open the box at 3, 5, 1, 2, 4; a reset puts them
 * back to 1 to 5 after the base class has done its own.
 */
#include "hako/HAKO_NEWS.h"

#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_NEWS", HAKO_NEWS);

HAKO_NEWS::HAKO_NEWS() : HAKO_NEWS("HAKO_NEWS") {}

HAKO_NEWS::HAKO_NEWS(std::string_view symbol)
    : HakoKeyedBox(symbol, {5, "mc_panel", {3, 5, 1, 2, 4}, "", {"SE_OPEN_WOOD_BOX"}}, {"mc_panel"}, {"button_change"}) {}

void HAKO_NEWS::inputReset() {
  HakoKeyedBox::inputReset();
  for (size_t i = 1; i < panels.size(); ++i)
    if (panels[i]) panels[i]->changePanel(int(i));
}
