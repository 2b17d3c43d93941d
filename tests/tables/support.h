#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"

namespace tables_test {

inline const std::filesystem::path kFixtureDir =
    std::filesystem::path(MIRTE_SOURCE_DIR) / "tests" / "tables" / "data";
inline const std::filesystem::path kShippedDir =
    std::filesystem::path(MIRTE_SOURCE_DIR) / "assets" / "textfile";

// A fresh folder under the system temp folder, removed with its contents.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "mirte_tables_XXXXXX").string();
    if (char* made = mkdtemp(tmpl.data())) path_ = made;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void write(const std::string& name, std::string_view bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }

 private:
  std::filesystem::path path_;
};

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
