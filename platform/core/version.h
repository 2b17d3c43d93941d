#pragma once

namespace rt {

// The app's version, set in one place: the top-level CMakeLists.txt.
inline constexpr const char* kAppVersion = MIRTE_APP_VERSION;

}  // namespace rt
