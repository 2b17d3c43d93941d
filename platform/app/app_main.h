#pragma once

#include <functional>
#include <string>
#include <vector>

namespace rt {

class Runtime;
class Driver;

// The game binary's command line.
struct AppOptions {
  bool headless = false;
  std::string dataDir;     // default: the XDG data home's mirte folder
  std::string assetDir;    // default: the build's asset folder
  std::string server;      // the app server's base URL (empty: the production host)
  std::string script;
  int frames = -1;
  std::string screenshot;
  std::string statePath;
  std::string demo;        // a library clip to show instead of the game (a developer's look at art)
  bool help = false, version = false;
  std::string error;       // the first unusable argument
};

AppOptions parseCommandLine(int argc, char** argv);
const char* usageText();

// Runs the game: makes the runtime (a window, or headless), lets `setup` attach the game and its state
// providers, plays the script or the given frames, writes the screenshot and the state, then exits
// through the runtime's exit event. `setup` returns why the game could not start ("" when it did):
// the run still goes on (the game shows its notice), the reason goes to stderr and the exit code is
// 1. Returns the process exit code: 0, 1 for a failed run, 2 for an unusable command line.
int runApp(const AppOptions& options, const std::function<std::string(Runtime&, Driver&)>& setup);

}  // namespace rt
