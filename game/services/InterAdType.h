/*
 * Fixed texts for the interstitial kinds; InterAdMC picks its second frame for HOUCHI alone.
 */
#pragma once

#include <string_view>

// Interstitial kinds.
struct InterAdType {
  static constexpr std::string_view HOUCHI = "Houchi";
  static constexpr std::string_view CHUDAN = "Chudan";
  static constexpr std::string_view SCENE_CHANGE = "SceneChange";
  static constexpr std::string_view ANY = "Any";
};
