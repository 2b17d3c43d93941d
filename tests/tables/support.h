#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"
#include "support/temp_dir.h"

namespace tables_test {

inline const std::filesystem::path kFixtureDir =
    std::filesystem::path(MIRTE_SOURCE_DIR) / "tests" / "tables" / "data";
inline const std::filesystem::path kShippedDir =
    std::filesystem::path(MIRTE_SOURCE_DIR) / "assets" / "textfile";

using testsupport::TempDir;

inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Collects the log lines written while it lives.
class LogCapture {
 public:
  LogCapture() {
    rt::setLogSink([](std::string_view line, void* user) {
      static_cast<LogCapture*>(user)->lines.emplace_back(line);
    }, this);
  }
  ~LogCapture() { rt::setLogSink(nullptr, nullptr); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  bool contains(std::string_view part) const {
    for (const auto& l : lines) {
      if (l.find(part) != std::string::npos) return true;
    }
    return false;
  }

  std::vector<std::string> lines;
};

}  // namespace tables_test
