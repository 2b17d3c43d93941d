#pragma once

#include <string_view>

namespace rt {

// The developer console: every log line of the game ends here (stderr), one line per call.
// Tests may capture it.
void logLine(std::string_view line);

// Diverts log lines to a sink (nullptr restores stderr). For tests.
using LogSink = void (*)(std::string_view line, void* user);
void setLogSink(LogSink sink, void* user);

}  // namespace rt
