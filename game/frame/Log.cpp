/*
 * Joins name, level tag and text into one string for rt::logLine(), while guarded() turns an
 * exception into such an error line and returns normally.
 */
#include "frame/Log.h"

#include <exception>
#include <string>

#include "platform/core/log.h"

namespace {
void write(std::string_view name, std::string_view tag, std::string_view text) {
  std::string line;
  // The 3 counts the added characters: two brackets and a space.
  line.reserve(name.size() + tag.size() + text.size() + 3);
  line += '[';
  line += name;
  line += "] ";
  line += tag;
  line += text;
  rt::logLine(line);
}
}  // namespace

void Log::logInfo(std::string_view name, std::string_view text) { write(name, "", text); }
void Log::logWarning(std::string_view name, std::string_view text) { write(name, "<WARNING> ", text); }
void Log::logError(std::string_view name, std::string_view text) { write(name, "<ERROR> ", text); }

void Log::guarded(std::string_view name, std::string_view what, const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    logError(name, std::string(what) + " @ " + e.what());
  } catch (...) {
    // Anything thrown that is not a std::exception has no what() to quote.
    logError(name, std::string(what) + " @ unknown exception");
  }
}
