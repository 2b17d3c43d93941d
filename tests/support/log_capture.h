#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"

namespace testsupport {

// Collects rt log lines while it lives (one at a time) and keeps them out of the test output; then
// lines go to stderr again.
class LogCapture {
 public:
  LogCapture() { rt::setLogSink(&LogCapture::sink, this); }
  ~LogCapture() { rt::setLogSink(nullptr, nullptr); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Every line, one a line.
  std::string all() const {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
  }
  // Some line holds `part`.
  bool contains(std::string_view part) const {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  std::vector<std::string> lines;

 private:
  static void sink(std::string_view line, void* user) { static_cast<LogCapture*>(user)->lines.emplace_back(line); }
};

}  // namespace testsupport
