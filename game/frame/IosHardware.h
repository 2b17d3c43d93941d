/*
 * Gives each known device model a text value and offers static lookups from a machine identifier
 * to that value, and from the value to the cutouts of its screen. The table and the cutout lists
 * are written with these same constants, so their text cannot drift from what callers compare
 * with. The class holds no instance state, and nothing has to be set up before find().
 */
#pragma once

#include <string>
#include <string_view>

// Apple's machine identifiers ("iPhone14,5", "iPad13,1") mapped to model values, with the models
// that have a notch or a dynamic island.
class IosHardware {
 public:
  // The constants are constexpr and so implicitly inline, which lets many sources include this
  // header without a separate definition. A string_view compares by content, so a model that
  // arrives as text from elsewhere matches these too.
  static constexpr std::string_view iPhone_14_Pro_Max = "iphone_14_pro_max";
  static constexpr std::string_view iPhone_14_Pro = "iphone_14_pro";
  static constexpr std::string_view iPhone_14_Plus = "iphone_14_plus";
  static constexpr std::string_view iPhone_14 = "iphone_14";
  // The SE values carry their generation from the second on; the first is plain iphone_se.
  static constexpr std::string_view iPhone_SE_3rd = "iphone_se_3rd";
  static constexpr std::string_view iPhone_13_Pro_Max = "iphone_13_pro_max";
  static constexpr std::string_view iPhone_13_Pro = "iphone_13_pro";
  static constexpr std::string_view iPhone_13_mini = "iphone_13_mini";
  static constexpr std::string_view iPhone_13 = "iphone_13";
  static constexpr std::string_view iPhone_12_Pro_Max = "iphone_12_pro_max";
  static constexpr std::string_view iPhone_12_Pro = "iphone_12_pro";
  static constexpr std::string_view iPhone_12_mini = "iphone_12_mini";
  static constexpr std::string_view iPhone_12 = "iphone_12";
  static constexpr std::string_view iPhone_SE_2nd = "iphone_se_2nd";
  static constexpr std::string_view iPhone_11_Pro_Max = "iphone_11_pro_max";
  static constexpr std::string_view iPhone_11_Pro = "iphone_11_pro";
  static constexpr std::string_view iPhone_11 = "iphone_11";
  static constexpr std::string_view iPhone_XR = "iphone_xr";
  static constexpr std::string_view iPhone_XS_Max = "iphone_xs_max";
  static constexpr std::string_view iPhone_XS = "iphone_xs";
  // The oldest model in the notch list. The iPhone 8 models share its iPhone10 identifiers but are
  // not in that list.
  static constexpr std::string_view iPhone_X = "iphone_x";
  static constexpr std::string_view iPhone_8_Plus = "iphone_8_plus";
  static constexpr std::string_view iPhone_8 = "iphone_8";
  static constexpr std::string_view iPhone_7_Plus = "iphone_7_plus";
  static constexpr std::string_view iPhone_7 = "iphone_7";
  static constexpr std::string_view iPhone_SE = "iphone_se";
  static constexpr std::string_view iPhone_6s_Plus = "iphone_6s_plus";
  static constexpr std::string_view iPhone_6s = "iphone_6s";
  static constexpr std::string_view iPhone_6_Plus = "iphone_6_plus";
  static constexpr std::string_view iPhone_6 = "iphone_6";
  static constexpr std::string_view iPhone_5s = "iphone_5s";
  static constexpr std::string_view iPhone_5c = "iphone_5c";
  static constexpr std::string_view iPhone_5 = "iphone_5";
  static constexpr std::string_view iPhone_4s = "iphone_4s";
  static constexpr std::string_view iPhone_4 = "iphone_4";
  static constexpr std::string_view iPhone_3GS = "iphone_3gs";
  static constexpr std::string_view iPhone_3G = "iphone_3g";
  // The name drops the decimal point that the value keeps, since a C++ name cannot hold one: 129
  // stands for 12.9, and further down 105 for 10.5 and 97 for 9.7.
  static constexpr std::string_view iPad_Pro_129_6th = "ipad_pro_12.9_6th";
  static constexpr std::string_view iPad_Pro_129_5th = "ipad_pro_12.9_5th";
  static constexpr std::string_view iPad_Pro_129_4th = "ipad_pro_12.9_4th";
  static constexpr std::string_view iPad_Pro_129_3rd = "ipad_pro_12.9_3rd";
  static constexpr std::string_view iPad_Pro_129_2nd = "ipad_pro_12.9_2nd";
  static constexpr std::string_view iPad_Pro_129_1st = "ipad_pro_12.9_1st";
  static constexpr std::string_view iPad_Pro_11_4th = "ipad_pro_11_4th";
  static constexpr std::string_view iPad_Pro_11_3rd = "ipad_pro_11_3rd";
  static constexpr std::string_view iPad_Pro_11_2nd = "ipad_pro_11_2nd";
  static constexpr std::string_view iPad_Pro_11_1st = "ipad_pro_11_1st";
  static constexpr std::string_view iPad_Pro_105_1st = "ipad_pro_10.5_1st";
  static constexpr std::string_view iPad_Pro_97_1st = "ipad_pro_9.7_1st";
  static constexpr std::string_view iPad_mini_6th = "ipad_mini_6th";
  static constexpr std::string_view iPad_mini_5th = "ipad_mini_5th";
  // This value and the next end in a plain number, without the ordinal suffix of the other minis,
  // so text compared with them must be written the same way.
  static constexpr std::string_view iPad_mini_4 = "ipad_mini_4";
  static constexpr std::string_view iPad_mini_3 = "ipad_mini_3";
  static constexpr std::string_view iPad_mini_2nd = "ipad_mini_2nd";
  static constexpr std::string_view iPad_mini_1st = "ipad_mini_1st";
  static constexpr std::string_view iPad_Air_5th = "ipad_air_5th";
  static constexpr std::string_view iPad_Air_4th = "ipad_air_4th";
  static constexpr std::string_view iPad_Air_3rd = "ipad_air_3rd";
  static constexpr std::string_view iPad_Air_2 = "ipad_air_2";
  static constexpr std::string_view iPad_Air_1st = "ipad_air_1st";
  static constexpr std::string_view iPad_10th = "ipad_10th";
  static constexpr std::string_view iPad_9th = "ipad_9th";
  static constexpr std::string_view iPad_8th = "ipad_8th";
  static constexpr std::string_view iPad_7th = "ipad_7th";
  static constexpr std::string_view iPad_6th = "ipad_6th";
  static constexpr std::string_view iPad_5th = "ipad_5th";
  static constexpr std::string_view iPad_4th = "ipad_4th";
  static constexpr std::string_view iPad_3rd = "ipad_3rd";
  static constexpr std::string_view iPad_2 = "ipad_2";
  static constexpr std::string_view iPad_1st = "ipad_1st";
  // The result of find() for an identifier without a row. It is in neither cutout list, so an
  // unrecognised device counts as having no notch and no island.
  static constexpr std::string_view Unknown = "unknown";

  // The model value of the identifier (exact, case counts); Unknown for any other text.
  static std::string_view find(std::string_view machineId);
  // True also for the models with a dynamic island, so a caller that treats the two differently
  // must ask hasDynamicIsland() as well.
  static bool hasNotch(std::string_view model);
  static bool hasDynamicIsland(std::string_view model);

  // The views own no text. In the built-in table both point at literals, so a Row copied out of
  // rows() stays valid.
  struct Row {
    std::string_view id;
    std::string_view model;
  };
  // The whole table, in its order.
  static const Row* rows(size_t* count);
};
