/*
 * Turns the command line into options and runs the application from start-up to exit code.
 * parseCommandLine records the first error and reads on; runApp reports it before anything is
 * created. runApp then builds the runtime, the driver and, unless headless, a window, and calls
 * setup to start the game. Script, frames, screenshot and state dump follow in that order, so the
 * outputs show the state the earlier steps left. Later failures set the exit code without skipping
 * the remaining steps, and the quit event is handled last.
 */
#include "platform/app/app_main.h"

#include <SDL.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/app/driver.h"
#include "platform/app/runtime.h"
#include "platform/app/services.h"
#include "platform/app/window.h"
#include "platform/text/text_field.h"
#include "platform/core/log.h"
#include "platform/core/version.h"
#include "platform/net/http_policy.h"
#include "platform/net/url_parts.h"

namespace rt {

const char* usageText() {
  return "usage: mirte [--headless] [--data-dir DIR] [--asset-dir DIR] [--server URL]\n"
         "             [--script FILE] [--frames N] [--screenshot FILE.png] [--state FILE.json]\n"
         "             [--demo CLIP] [--help] [--version]\n"
         "\n"
         "  --headless          no window, no audio device; a virtual clock, as fast as it goes\n"
         "  --data-dir DIR      where the save database and its backup live\n"
         "  --asset-dir DIR     the asset library (clips, bitmaps, sounds, textfile/)\n"
         "  --server URL        the app server (plain http only to loopback addresses)\n"
         "  --script FILE       driver commands, one a line (see the README)\n"
         "  --frames N          run N frames, then exit\n"
         "  --screenshot FILE   write the design stage as a PNG at the end\n"
         "  --state FILE        write the state dump (JSON) at the end\n"
         "  --demo CLIP         show a clip of the asset library instead of the game\n";
}

namespace {
// Why a --server value cannot be used ("" when it can): the HTTP layer's own rule, checked at start.
std::string serverUrlProblem(std::string_view url) {
  const auto parts = parseUrl(url);
  if (!parts || (parts->scheme != "http" && parts->scheme != "https"))
    return "needs an http or https URL with a host, such as https://app.example.jp/";
  if (const HttpPolicyVerdict v = judgeHttpTarget(parts->scheme, parts->host); !v.allowed)
    return "plain http goes only to a loopback address (localhost, 127.0.0.1, [::1]); use https";
  return {};
}
}  // namespace

AppOptions parseCommandLine(int argc, char** argv) {
  AppOptions o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Moves i past the value it takes, so the main loop doesn't read it as an option. With no
    // argument left, the target keeps its content and the error is noted.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        if (o.error.empty()) o.error = a + " needs a value";
        return;
      }
      out = argv[++i];
    };
    std::string v;
    if (a == "--headless") o.headless = true;
    else if (a == "--data-dir") value(o.dataDir);
    else if (a == "--asset-dir") value(o.assetDir);
    else if (a == "--server") {
      value(o.server);
      // When the value is missing, the error noted by value() stands, because a URL problem is
      // recorded only if there is no error yet.
      if (const std::string why = serverUrlProblem(o.server); !why.empty() && o.error.empty())
        o.error = "--server " + why;
    } else if (a == "--script") value(o.script);
    else if (a == "--screenshot") value(o.screenshot);
    else if (a == "--state") value(o.statePath);
    else if (a == "--demo") value(o.demo);
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--version") o.version = true;
    else if (a == "--frames") {
      value(v);
      int n = -1;
      // The whole text must be consumed: "12x" stops at the x and is refused, "2147483648" is out
      // of range, and "0" is accepted.
      const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
      // Out of range, negative or trailing text: refused, never wrapped.
      if (v.empty() || ec != std::errc() || end != v.data() + v.size() || n < 0) {
        if (o.error.empty()) o.error = "--frames needs a whole number from 0 to " + std::to_string(INT32_MAX);
      } else {
        o.frames = n;
      }
    } else if (o.error.empty()) {
      o.error = "unknown argument " + a;
    }
  }
  // Read after the arguments and able only to turn headless on; a value other than exactly 1
  // changes nothing.
  if (const char* env = std::getenv("MIRTE_HEADLESS"); env && std::string(env) == "1") o.headless = true;
  return o;
}

namespace {
std::string defaultDataDir() {
  if (char* p = SDL_GetPrefPath("", "mirte")) {
    // SDL allocated the path, so it is copied before being freed.
    std::string s = p;
    SDL_free(p);
    return s;
  }
  const char* home = std::getenv("HOME");
  return std::string(home ? home : ".") + "/.local/share/mirte/";
}
}  // namespace

int runApp(const AppOptions& o, const std::function<std::string(Runtime&, Driver&)>& setup) {
  // Help comes before version and version before errors, so --help beside an unknown argument
  // still prints the usage and returns 0.
  if (o.help) {
    std::fputs(usageText(), stdout);
    return 0;
  }
  if (o.version) {
    std::printf("mirte %s\n", kAppVersion);
    return 0;
  }
  if (!o.error.empty()) {
    std::fprintf(stderr, "mirte: %s\n%s", o.error.c_str(), usageText());
    return 2;
  }
  RuntimeOptions ro;
  ro.headless = o.headless;
  ro.assetDir = o.assetDir.empty() ? MIRTE_DEFAULT_ASSET_DIR : o.assetDir;
  ro.dataDir = o.dataDir.empty() ? defaultDataDir() : o.dataDir;
  std::error_code ec;
  std::filesystem::create_directories(ro.dataDir, ec);
  // Runtime, driver and window are declared in this order because the later two refer to the
  // runtime: destruction runs in reverse, and the runtime goes last.
  Runtime rt(ro);
  Driver driver(rt);
  std::unique_ptr<Window> window;
  if (!o.headless) {
    window = std::make_unique<Window>(rt, "ミルテ堂");
    if (!window->ok()) {
      std::fprintf(stderr, "mirte: no window can be opened here (try --headless)\n");
      return 1;
    }
  }
  if (window) {
    // The SDL services are installed only once a window has opened; a headless run keeps those the
    // runtime already has.
    rt.services().clipboard = std::make_unique<SdlClipboard>();
    rt.services().urls = std::make_unique<SdlUrlOpener>();
  }
  // Pasting into input fields reads the runtime's clipboard (the in-memory one headless).
  TextField::setClipboardReader([&rt] { return rt.services().clipboard->text(); });
  // An empty result means the game started. A fault sets the code to 1 but doesn't return, so the
  // requested outputs are still written.
  const std::string startFault = setup(rt, driver);

  int code = 0;
  if (!startFault.empty()) {
    std::fprintf(stderr, "mirte: the game could not start:\n%s\n", startFault.c_str());
    code = 1;
  }
  bool scriptOk = true;
  if (!o.script.empty()) {
    scriptOk = driver.runFile(o.script);
    if (!scriptOk) {
      std::fprintf(stderr, "mirte: %s\n", driver.error().c_str());
      code = 1;
    }
  }
  // A count of 0 or more decides the frames by itself, after any script. Without a count, a script
  // leaves nothing more to run here, a window gets its own loop, and a headless run does a single
  // frame.
  if (o.frames >= 0) {
    if (window)
      runWindowed(rt, *window, o.frames);
    else
      rt.runFrames(o.frames);
  } else if (window && o.script.empty()) {
    const int windowCode = runWindowed(rt, *window, -1);
    // An earlier failure keeps its code; the window's result counts only when nothing has failed
    // so far.
    if (!code) code = windowCode;
  } else if (!window && o.script.empty()) {
    rt.runFrames(1);
  }
  // Both outputs are written before the quit event is posted, so they show the game before its
  // exit handling.
  if (!o.screenshot.empty() && !rt.screenshot(o.screenshot)) code = code ? code : 1;
  if (!o.statePath.empty() && !driver.writeState(o.statePath)) {
    std::fprintf(stderr, "mirte: cannot write %s\n", o.statePath.c_str());
    code = code ? code : 1;
  }
  // Leaving: the game's exit handling runs (the save store flushes) before the runtime goes.
  if (!rt.quitRequested()) {
    rt.post({InputEvent::Quit});
    // Queued input goes first (one press or release a turn), then the exit.
    while (!rt.quitRequested() && rt.inputPending()) rt.runTurn(false);
  }
  // The reader holds a reference to the local runtime, so it must be cleared before this function
  // returns.
  TextField::setClipboardReader(nullptr);
  // The runtime's own exit code is used only if no step above failed.
  return code ? code : rt.exitCode();
}

}  // namespace rt
