#pragma once

#include <string_view>

// What a video ad request reports, once, to its callback.
struct VideoAdResult {
  static constexpr std::string_view FINISHED = "finished";
  static constexpr std::string_view CANCELED = "canceled";
  static constexpr std::string_view FAILED = "failed";
  static constexpr std::string_view TIMEOUT = "timeout";
};
