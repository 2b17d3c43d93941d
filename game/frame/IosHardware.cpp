/*
 * Turns an Apple machine identifier into a model value by searching a fixed table, and answers
 * from two short lists whether that model has a notch or a dynamic island. A caller goes through
 * find() first and hands its result to hasNotch() or hasDynamicIsland(), since the lists hold
 * model values and not identifiers. The data is constexpr, so the calls share no changing state
 * and can come in any order. A new device needs a row in the table, and its model an entry in the
 * lists that apply to it.
 */
#include "frame/IosHardware.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {
using H = IosHardware;

// One row per identifier; several identifiers may share a model, as iPhone10,3 and iPhone10,6 both
// give iPhone_X. No identifier appears twice, so the order does not affect find(), but rows()
// hands it out as it stands. The number in an identifier is not the one in the product name:
// iPhone14,7 is iPhone_14, while iPhone14,5 is iPhone_13.
constexpr IosHardware::Row kRows[] = {
    {"iPhone15,3", H::iPhone_14_Pro_Max},
    {"iPhone15,2", H::iPhone_14_Pro},
    {"iPhone14,8", H::iPhone_14_Plus},
    {"iPhone14,7", H::iPhone_14},
    {"iPhone14,6", H::iPhone_SE_3rd},
    {"iPhone14,3", H::iPhone_13_Pro_Max},
    {"iPhone14,2", H::iPhone_13_Pro},
    {"iPhone14,4", H::iPhone_13_mini},
    {"iPhone14,5", H::iPhone_13},
    {"iPhone13,4", H::iPhone_12_Pro_Max},
    {"iPhone13,3", H::iPhone_12_Pro},
    {"iPhone13,1", H::iPhone_12_mini},
    {"iPhone13,2", H::iPhone_12},
    {"iPhone12,8", H::iPhone_SE_2nd},
    {"iPhone12,5", H::iPhone_11_Pro_Max},
    {"iPhone12,3", H::iPhone_11_Pro},
    {"iPhone12,1", H::iPhone_11},
    {"iPhone11,8", H::iPhone_XR},
    {"iPhone11,6", H::iPhone_XS_Max},
    {"iPhone11,4", H::iPhone_XS_Max},
    {"iPhone11,2", H::iPhone_XS},
    {"iPhone10,6", H::iPhone_X},
    {"iPhone10,3", H::iPhone_X},
    {"iPhone10,5", H::iPhone_8_Plus},
    {"iPhone10,2", H::iPhone_8_Plus},
    {"iPhone10,4", H::iPhone_8},
    {"iPhone10,1", H::iPhone_8},
    {"iPhone9,4", H::iPhone_7_Plus},
    {"iPhone9,2", H::iPhone_7_Plus},
    {"iPhone9,3", H::iPhone_7},
    {"iPhone9,1", H::iPhone_7},
    {"iPhone8,4", H::iPhone_SE},
    {"iPhone8,2", H::iPhone_6s_Plus},
    {"iPhone8,1", H::iPhone_6s},
    {"iPhone7,1", H::iPhone_6_Plus},
    {"iPhone7,2", H::iPhone_6},
    {"iPhone6,2", H::iPhone_5s},
    {"iPhone6,1", H::iPhone_5s},
    {"iPhone5,4", H::iPhone_5c},
    {"iPhone5,3", H::iPhone_5c},
    {"iPhone5,2", H::iPhone_5},
    {"iPhone5,1", H::iPhone_5},
    {"iPhone4,1", H::iPhone_4s},
    {"iPhone3,3", H::iPhone_4},
    {"iPhone3,2", H::iPhone_4},
    {"iPhone3,1", H::iPhone_4},
    {"iPhone2,1", H::iPhone_3GS},
    {"iPhone1,2", H::iPhone_3G},
    {"iPad14,6", H::iPad_Pro_129_6th},
    {"iPad14,5", H::iPad_Pro_129_6th},
    {"iPad13,11", H::iPad_Pro_129_5th},
    {"iPad13,10", H::iPad_Pro_129_5th},
    {"iPad13,9", H::iPad_Pro_129_5th},
    {"iPad13,8", H::iPad_Pro_129_5th},
    {"iPad8,12", H::iPad_Pro_129_4th},
    {"iPad8,11", H::iPad_Pro_129_4th},
    {"iPad8,8", H::iPad_Pro_129_3rd},
    {"iPad8,7", H::iPad_Pro_129_3rd},
    {"iPad8,6", H::iPad_Pro_129_3rd},
    {"iPad8,5", H::iPad_Pro_129_3rd},
    {"iPad7,2", H::iPad_Pro_129_2nd},
    {"iPad7,1", H::iPad_Pro_129_2nd},
    {"iPad6,8", H::iPad_Pro_129_1st},
    {"iPad6,7", H::iPad_Pro_129_1st},
    {"iPad14,4", H::iPad_Pro_11_4th},
    {"iPad14,3", H::iPad_Pro_11_4th},
    {"iPad13,7", H::iPad_Pro_11_3rd},
    {"iPad13,6", H::iPad_Pro_11_3rd},
    {"iPad13,5", H::iPad_Pro_11_3rd},
    {"iPad13,4", H::iPad_Pro_11_3rd},
    {"iPad8,10", H::iPad_Pro_11_2nd},
    {"iPad8,9", H::iPad_Pro_11_2nd},
    {"iPad8,4", H::iPad_Pro_11_1st},
    {"iPad8,3", H::iPad_Pro_11_1st},
    {"iPad8,2", H::iPad_Pro_11_1st},
    {"iPad8,1", H::iPad_Pro_11_1st},
    {"iPad7,4", H::iPad_Pro_105_1st},
    {"iPad7,3", H::iPad_Pro_105_1st},
    {"iPad6,4", H::iPad_Pro_97_1st},
    {"iPad6,3", H::iPad_Pro_97_1st},
    {"iPad14,2", H::iPad_mini_6th},
    {"iPad14,1", H::iPad_mini_6th},
    {"iPad11,2", H::iPad_mini_5th},
    {"iPad11,1", H::iPad_mini_5th},
    {"iPad5,2", H::iPad_mini_4},
    {"iPad5,1", H::iPad_mini_4},
    {"iPad4,9", H::iPad_mini_3},
    {"iPad4,8", H::iPad_mini_3},
    {"iPad4,7", H::iPad_mini_3},
    {"iPad4,6", H::iPad_mini_2nd},
    {"iPad4,5", H::iPad_mini_2nd},
    {"iPad4,4", H::iPad_mini_2nd},
    {"iPad2,7", H::iPad_mini_1st},
    {"iPad2,6", H::iPad_mini_1st},
    {"iPad2,5", H::iPad_mini_1st},
    {"iPad13,17", H::iPad_Air_5th},
    {"iPad13,16", H::iPad_Air_5th},
    {"iPad13,2", H::iPad_Air_4th},
    {"iPad13,1", H::iPad_Air_4th},
    {"iPad11,4", H::iPad_Air_3rd},
    {"iPad11,3", H::iPad_Air_3rd},
    {"iPad5,4", H::iPad_Air_2},
    {"iPad5,3", H::iPad_Air_2},
    {"iPad4,3", H::iPad_Air_1st},
    {"iPad4,2", H::iPad_Air_1st},
    {"iPad4,1", H::iPad_Air_1st},
    {"iPad13,19", H::iPad_10th},
    {"iPad13,18", H::iPad_10th},
    {"iPad12,2", H::iPad_9th},
    {"iPad12,1", H::iPad_9th},
    {"iPad11,7", H::iPad_8th},
    {"iPad11,6", H::iPad_8th},
    {"iPad7,12", H::iPad_7th},
    {"iPad7,11", H::iPad_7th},
    {"iPad7,6", H::iPad_6th},
    {"iPad7,5", H::iPad_6th},
    {"iPad6,12", H::iPad_5th},
    {"iPad6,11", H::iPad_5th},
    {"iPad3,6", H::iPad_4th},
    {"iPad3,5", H::iPad_4th},
    {"iPad3,4", H::iPad_4th},
    {"iPad3,3", H::iPad_3rd},
    {"iPad3,2", H::iPad_3rd},
    {"iPad3,1", H::iPad_3rd},
    {"iPad2,4", H::iPad_2},
    {"iPad2,3", H::iPad_2},
    {"iPad2,2", H::iPad_2},
    {"iPad2,1", H::iPad_2},
    {"iPad1,1", H::iPad_1st},
};

// The two Pro models of the 14 series are here as well as in kDynamicIsland. The size must match
// the entries: too many will not compile, and too few leave empty views at the end, which would
// make hasNotch() true for an empty model.
constexpr std::array<std::string_view, 19> kNotch = {
    H::iPhone_X,      H::iPhone_XS,         H::iPhone_XS_Max,  H::iPhone_XR,     H::iPhone_11,
    H::iPhone_11_Pro, H::iPhone_11_Pro_Max, H::iPhone_12,      H::iPhone_12_mini, H::iPhone_12_Pro,
    H::iPhone_12_Pro_Max, H::iPhone_13,     H::iPhone_13_mini, H::iPhone_13_Pro, H::iPhone_13_Pro_Max,
    H::iPhone_14,     H::iPhone_14_Plus,    H::iPhone_14_Pro,  H::iPhone_14_Pro_Max,
};

// A subset of kNotch: iPhone_14 and iPhone_14_Plus are in the longer list but not in this one.
constexpr std::array<std::string_view, 2> kDynamicIsland = {H::iPhone_14_Pro, H::iPhone_14_Pro_Max};
}  // namespace

// A linear search that compares whole strings, so iPhone1,2 does not match iPhone12,1. The
// returned view points at a literal that lives as long as the program, so it stays valid after the
// caller's machineId is gone.
std::string_view IosHardware::find(std::string_view machineId) {
  for (const Row& r : kRows)
    if (r.id == machineId) return r.model;
  // An empty identifier also ends up here, as no row has one.
  return Unknown;
}

// Expects a value from find(): iphone_13 gives true, but the raw iPhone14,5 gives false.
bool IosHardware::hasNotch(std::string_view model) {
  return std::find(kNotch.begin(), kNotch.end(), model) != kNotch.end();
}

bool IosHardware::hasDynamicIsland(std::string_view model) {
  return std::find(kDynamicIsland.begin(), kDynamicIsland.end(), model) != kDynamicIsland.end();
}

// Gives the table without copying it. The array has no end marker, so a caller that walks it needs
// the count; null is accepted when only the pointer is wanted.
const IosHardware::Row* IosHardware::rows(size_t* count) {
  if (count) *count = std::size(kRows);
  return kRows;
}
