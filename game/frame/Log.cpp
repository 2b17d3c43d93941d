#include "frame/Log.h"

#include "platform/core/log.h"

namespace {
void write(std::string_view name, std::string_view tag, std::string_view text) {
  std::string line;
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
