#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"

namespace testsupport {

// Collects rt log lines while it lives (one at a time), then restores stderr.
class LogCapture {
 public:
  LogCapture() { rt::setLogSink(&LogCapture::sink, this); }
  ~LogCapture() { rt::setLogSink(nullptr, nullptr); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& lines() const { return lines_; }
  std::string all() const {
    std::string s;
    for (const auto& l : lines_) s += l + "\n";
    return s;
  }
  bool contains(std::string_view text) const { return all().find(text) != std::string::npos; }

 private:
  static void sink(std::string_view line, void* user) {
    static_cast<LogCapture*>(user)->lines_.emplace_back(line);
  }
  std::vector<std::string> lines_;
};

}  // namespace testsupport
