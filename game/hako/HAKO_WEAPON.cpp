/*
 * Opens a six-digit dial box by arithmetic instead of a fixed digit list. wireDials refuses a view
 * with a missing window before the base wires it, and answerTest hands the shown digits to
 * equationsHold, which needs no box.
 */
#include "hako/HAKO_WEAPON.h"

#include <string>

#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_WEAPON", HAKO_WEAPON);

namespace {
constexpr int FIRST_CHECK_MAX = 40;
constexpr int THIRD_CHECK_MAX = 40;
constexpr int kDigits = 6;

// Two digits written one after the other and read back: 0 and 6 give 6, 1 and 6 give 16.
int pairNumber(int high, int low) { return std::stoi(std::to_string(high) + std::to_string(low)); }
}  // namespace

HAKO_WEAPON::HAKO_WEAPON() : HAKO_WEAPON("HAKO_WEAPON") {}

HAKO_WEAPON::HAKO_WEAPON(std::string_view symbol)
    : HakoDialBox(symbol, {kDigits, "mc_panel", {}, "SE_BUTTON", {"SE_OPEN_WOOD_BOX"}}) {}

bool HAKO_WEAPON::wireDials(const Part& zoom) {
  // The equations read every digit: a window the art lacks leaves the box inert.
  for (int n = 1; n <= kDigits; ++n) {
    const std::string name = "mc_panel" + std::to_string(n);
    if (!zoom->child<BasePanelMC>(name)) {
      reportInert("checkPrearrangedItems() @ 数字の窓 " + name + " が無いので動きません");
      return false;
    }
  }
  return HakoDialBox::wireDials(zoom);
}

// With 1, 6, 1, 2, 1, 6 the circle is 16 / 2 = 8, the square 12 and the triangle 16: 8 + 32 = 40,
// 24 = 24 and 16 + 24 = 40. An odd first pair keeps its half until the casts cut it off: 17 gives
// 8.5, and 40.5 passes the first test as 40, but the second then asks 2□ to be 25, which no whole
// number meets.
bool HAKO_WEAPON::equationsHold(const std::vector<int>& d) {
  if (d.size() != kDigits) return false;
  const double maruNo = pairNumber(d[0], d[1]) / 2.0;
  const int sikakuNo = pairNumber(d[2], d[3]);
  const int sankakuNo = pairNumber(d[4], d[5]);
  if (int(maruNo + 2 * sankakuNo) != FIRST_CHECK_MAX) return false;
  if (2 * sikakuNo != int(3 * maruNo)) return false;
  return sankakuNo + 2 * sikakuNo == THIRD_CHECK_MAX;
}

bool HAKO_WEAPON::answerTest() const {
  for (int n = 1; n <= kDigits; ++n)
    if (n >= int(panels.size()) || !panels[n]) return false;
  return equationsHold(dialNumbers());
}
