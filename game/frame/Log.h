#pragma once

#include <functional>
#include <string>
#include <string_view>

// The game's log lines on the developer console: "[name] text", "[name] <WARNING> text" and
// "[name] <ERROR> text". Debug lines use the info form. As a record, Log is one entry in the shape
// an outside logger may keep.
class Log {
 public:
  static constexpr std::string_view LEVEL_DEBUG = "loglevel:debug";
  static constexpr std::string_view LEVEL_INFO = "loglevel:info";
  static constexpr std::string_view LEVEL_WARNING = "loglevel:warning";
  static constexpr std::string_view LEVEL_ERROR = "loglevel:error";

  Log(std::string level, std::string time, std::string message, std::string name = "")
      : level_(std::move(level)), time_(std::move(time)), message_(std::move(message)), name_(std::move(name)) {}

  const std::string& level() const { return level_; }
  const std::string& time() const { return time_; }
  const std::string& message() const { return message_; }
  const std::string& name() const { return name_; }

  static void logInfo(std::string_view name, std::string_view text);
  static void logWarning(std::string_view name, std::string_view text);
  static void logError(std::string_view name, std::string_view text);
  // Runs fn; an exception it throws is swallowed and logged as "[name] <ERROR> what @ " and its
  // message.
  static void guarded(std::string_view name, std::string_view what, const std::function<void()>& fn);

 private:
  std::string level_, time_, message_, name_;
};
