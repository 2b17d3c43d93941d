/*
 * Gives the table tests their data directories, rooted at MIRTE_SOURCE_DIR, and short names for
 * the shared log and temporary directory helpers.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace tables_test {

inline const std::filesystem::path kFixtureDir =
    std::filesystem::path(MIRTE_SOURCE_DIR) / "tests" / "tables" / "data";
inline const std::filesystem::path kShippedDir =
    std::filesystem::path(MIRTE_SOURCE_DIR) / "assets" / "textfile";

using testsupport::TempDir;

inline std::string readFile(const std::filesystem::path& p) {
  // Binary mode keeps the line ends as stored. A file that cannot be opened reads as an empty
  // string.
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using testsupport::LogCapture;

}  // namespace tables_test
