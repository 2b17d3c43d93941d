// mirte-server: the app-server stand-in for the desktop build and manual tests.
//   mirte-server [--host 127.0.0.1] [--port 8080] [--data DIR] [--code-hours 72] [service options]
//                [--exec PROGRAM ARGS...]
// Serves until SIGINT or SIGTERM, or, with --exec, while PROGRAM runs (its exit status is ours).

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "StandinServer.h"

// POSIX leaves this declaration to the program. runChild hands it on, so the child gets this
// process's environment.
extern char** environ;

namespace {

const char* const kUsage =
    "usage: mirte-server [--host ADDR] [--port N] [--data DIR] [--code-hours H]\n"
    "  --host ADDR      loopback address to listen on (default 127.0.0.1)\n"
    "  --port N         port (default 8080; 0 picks a free one)\n"
    "  --data DIR       folder of the transfer store (default ./server-data)\n"
    "  --code-hours H   lifetime of a transfer code in hours (default 72)\n"
    "  --shinsei-version V  the app version under store review (default none)\n"
    "  --no-ads         the ad unit ids answer \"&chd=0\"\n"
    "  --tenjin 0|1     the attribution switch's reply (default 1)\n"
    "  --fault PATH=KIND    PATH answers hold, 500 or garbage (repeatable)\n"
    "  --exec PROGRAM ARGS...  runs PROGRAM (no shell) with every \"{server}\" in ARGS replaced by\n"
    "                   the stand-in's base URL, then stops; must come last\n";

// Runs the program with its arguments, the stand-in's address put in; its exit status.
int runChild(std::vector<std::string> args, const std::string& baseUrl) {
  // The pointers lead into the strings of args, this function's own copy, which has to outlive the
  // spawn. Each is taken after the replacing, since a longer text can move a string's buffer.
  std::vector<char*> argv;
  for (std::string& a : args) {
    // 8 is the length of "{server}". The search starts again at the front each time, so it relies
    // on baseUrl not containing the marker.
    for (size_t at; (at = a.find("{server}")) != std::string::npos;) a.replace(at, 8, baseUrl);
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // main has blocked SIGINT and SIGTERM and a child inherits that mask. The empty set lets Ctrl-C
  // still reach it.
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  // A failure comes back as the error number itself, not through errno. A name without a slash is
  // looked up in PATH.
  const int rc = posix_spawnp(&pid, argv[0], nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    std::fprintf(stderr, "mirte-server: cannot run %s: %s\n", argv[0], std::strerror(rc));
    return 127;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // Death by a signal is reported the way shells do it: SIGTERM, 15, gives 143.
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// The whole text has to be a number: "80x" leaves a rest, while an empty or overflowing one sets
// ec.
bool parseInt(std::string_view s, long long& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

int main(int argc, char** argv) {
  standin::ServerOptions options;
  std::vector<std::pair<std::string, standin::Fault>> faults;
  options.port = 8080;
  options.dataDir = "server-data";
  std::vector<std::string> child;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Null for the last argument. An option that lacks its value, or whose value fails its test,
    // falls through to "bad argument".
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    long long n = 0;
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--exec" && value) {
      // All that follows belongs to the program, even words that look like our options, so parsing
      // stops here.
      child.assign(argv + i + 1, argv + argc);
      break;
    } else if (arg == "--no-ads") {
      options.noAds = true;
      // Skips the ++i at the bottom, which steps over the value of the other options.
      continue;
    } else if (arg == "--shinsei-version" && value) {
      options.shinseiVersion = value;
    } else if (arg == "--tenjin" && value && (std::string_view(value) == "0" || std::string_view(value) == "1")) {
      options.tenjinStat = value;
    } else if (arg == "--fault" && value && std::strchr(value, '=')) {
      const std::string_view pathAndKind = value;
      const std::string_view kind = pathAndKind.substr(pathAndKind.find('=') + 1);
      const standin::Fault f = kind == "hold" ? standin::Fault::Hold
                               : kind == "500" ? standin::Fault::Error500
                               : kind == "garbage" ? standin::Fault::Garbage
                                                   : standin::Fault::None;
      // None doubles as the mark of an unknown kind. The split is at the first '=', so "/a=b=500"
      // has the kind "b=500" and is refused.
      if (f == standin::Fault::None) {
        std::fprintf(stderr, "mirte-server: bad fault: %s\n%s", value, kUsage);
        return 2;
      }
      faults.emplace_back(std::string(pathAndKind.substr(0, pathAndKind.find('='))), f);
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
  // This has to come before the server is built: threads started later inherit the mask, and one
  // without it could take the signal and end the process. sigwait needs it blocked too.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  standin::StandinServer server(options);
  std::string error;
  if (!server.start(&error)) {
    std::fprintf(stderr, "mirte-server: %s\n", error.c_str());
    return 1;
  }
  for (const auto& [path, fault] : faults) server.setFault(path, fault);
  if (!child.empty()) {
    const int rc = runChild(child, server.baseUrl());
    server.stop();
    return rc;
  }
  int sig = 0;
  sigwait(&signals, &sig);
  server.stop();
  return 0;
}
