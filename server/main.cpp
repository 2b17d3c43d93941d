// mirte-server: the app-server stand-in for the desktop build and manual tests.
//   mirte-server [--host 127.0.0.1] [--port 8080] [--data DIR] [--code-hours 72]
// Serves until SIGINT or SIGTERM.

#include <signal.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "StandinServer.h"

namespace {

const char* const kUsage =
    "usage: mirte-server [--host ADDR] [--port N] [--data DIR] [--code-hours H]\n"
    "  --host ADDR      loopback address to listen on (default 127.0.0.1)\n"
    "  --port N         port (default 8080; 0 picks a free one)\n"
    "  --data DIR       folder of the transfer store (default ./server-data)\n"
    "  --code-hours H   lifetime of a transfer code in hours (default 72)\n";

bool parseInt(std::string_view s, long long& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

int main(int argc, char** argv) {
  standin::ServerOptions options;
  options.port = 8080;
  options.dataDir = "server-data";
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    long long n = 0;
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--host" && value) {
      options.host = value;
    } else if (arg == "--port" && value && parseInt(value, n) && n >= 0 && n <= 65535) {
      options.port = static_cast<int>(n);
    } else if (arg == "--data" && value) {
      options.dataDir = value;
    } else if (arg == "--code-hours" && value && parseInt(value, n) && n > 0 && n <= 24 * 365) {
      options.limits.lifetimeMs = n * 3600 * 1000;
    } else {
      std::fprintf(stderr, "mirte-server: bad argument: %s\n%s", argv[i], kUsage);
      return 2;
    }
    ++i;
  }

  // The signals are taken by sigwait below, never by a handler.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  standin::StandinServer server(options);
  std::string error;
  if (!server.start(&error)) {
    std::fprintf(stderr, "mirte-server: %s\n", error.c_str());
    return 1;
  }
  int sig = 0;
  sigwait(&signals, &sig);
  server.stop();
  return 0;
}
