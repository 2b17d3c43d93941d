#pragma once

#include <string_view>

// An outside logger that a BaseClass object can forward its lines to. Nothing in the game
// implements it; the base calls info, warning and error, never log or debug.
class IFLogger {
 public:
  virtual ~IFLogger() = default;
  virtual void log(std::string_view a, std::string_view b, std::string_view c = {}) = 0;
  virtual void debug(std::string_view message, std::string_view name = {}) = 0;
  virtual void info(std::string_view message, std::string_view name = {}) = 0;
  virtual void warning(std::string_view message, std::string_view name = {}) = 0;
  virtual void error(std::string_view message, std::string_view name = {}) = 0;
};
