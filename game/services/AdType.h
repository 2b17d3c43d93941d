#pragma once

#include <string_view>

// Names of the ad kinds; the mediation control records the two video names while one plays.
struct AdType {
  static constexpr std::string_view FOOTER = "footer";
  static constexpr std::string_view RECTANGLE = "mrec";
  static constexpr std::string_view INTER_AD = "inter_ad";
  static constexpr std::string_view INTERSTITIAL_VIDEO = "interstitial_video";
  static constexpr std::string_view REWORDED_VIDEO = "rewarded_video";
};
