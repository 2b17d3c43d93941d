/*
 * Hands each log line to the installed sink, or writes it with a newline to stderr when none is
 * set.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <string>

namespace rt {
namespace {
LogSink g_sink = nullptr;
void* g_user = nullptr;
}  // namespace

void logLine(std::string_view line) {
  if (g_sink) {
    g_sink(line, g_user);
    return;
  }
  std::string s(line);
  s.push_back('\n');
  std::fwrite(s.data(), 1, s.size(), stderr);
}

void setLogSink(LogSink sink, void* user) {
  g_sink = sink;
  g_user = user;
}

}  // namespace rt
