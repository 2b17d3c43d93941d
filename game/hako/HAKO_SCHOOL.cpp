/*
 * Sets up a six-window dial box with its answer, and after the base reset puts every window that
 * is present back to the starting picture.
 */
#include "hako/HAKO_SCHOOL.h"

#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_SCHOOL", HAKO_SCHOOL);

namespace {
constexpr int kStartPicture = 2;
}

HAKO_SCHOOL::HAKO_SCHOOL() : HAKO_SCHOOL("HAKO_SCHOOL") {}

HAKO_SCHOOL::HAKO_SCHOOL(std::string_view symbol)
    : HakoDialBox(symbol, {6, "mc_panel", {6, 5, 3, 4, 4, 1}, "SE_BUTTON", {"SE_OPEN_WOOD_BOX"}}) {}

void HAKO_SCHOOL::inputReset() {
  HAKO_BASE::inputReset();
  for (auto& panel : panels)
    if (panel) panel->changePanel(kStartPicture);
}
