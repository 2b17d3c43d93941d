// Start-up to the first frame: `mirte --headless --frames 1` against the bare program (startup_bare:
// SDL started, a 640 x 1120 cairo surface, one Pango line laid out), run alternately in the same run.
// Prints the median wall time of each and their ratio, and how many shared objects each maps at
// start and by its exit, dlopen included (counted once more with LD_DEBUG=files, untimed).
//   bench_startup [--runs N] [--game PATH] [--bare PATH]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs the program to its end with stdout to /dev/null, stderr to `errFile`, and `extraEnv` added
// to the environment. True when it exited with status 0.
bool runToEnd(const std::vector<std::string>& args, const char* errFile, const char* extraEnv = nullptr) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (char** e = environ; *e; ++e) envp.push_back(*e);
  if (extraEnv) envp.push_back(const_cast<char*>(extraEnv));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, errFile, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int err = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (err != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Wall time of one run in microseconds, or a negative value when the program failed.
double runOnce(const std::vector<std::string>& args) {
  const auto start = std::chrono::steady_clock::now();
  if (!runToEnd(args, "/dev/null")) return -1;
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

struct SharedObjects {
  int atStart = -1;  // mapped before the first dlopen
  int byExit = -1;
};

SharedObjects sharedObjectsLoaded(const std::vector<std::string>& args, const std::string& logFile) {
  if (!runToEnd(args, logFile.c_str(), "LD_DEBUG=files")) return {};
  std::ifstream in(logFile);
  SharedObjects n{0, 0};
  bool opened = false;
  for (std::string line; std::getline(in, line);) {
    opened = opened || line.find("dynamically loaded by") != std::string::npos;
    if (line.find("generating link map") == std::string::npos) continue;
    ++n.byExit;
    if (!opened) ++n.atStart;
  }
  return n;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const fs::path here = fs::canonical("/proc/self/exe").parent_path();
  std::string game = (here / ".." / "mirte").string(), bare = (here / "startup_bare").string();
  int runs = 21;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    else if (a == "--game") game = argv[i + 1];
    else if (a == "--bare") bare = argv[i + 1];
  }
  char dir[] = "/tmp/bench_startup.XXXXXX";
  if (!mkdtemp(dir)) return 1;
  const std::vector<std::string> gameArgs = {game, "--headless", "--frames", "1", "--data-dir", dir};
  const std::vector<std::string> bareArgs = {bare};
  // One of each first, so that both start from a warm page cache.
  if (runOnce(gameArgs) < 0 || runOnce(bareArgs) < 0) {
    std::fprintf(stderr, "bench_startup: %s or %s failed\n", game.c_str(), bare.c_str());
    return 1;
  }
  std::vector<double> g, b;
  for (int i = 0; i < runs; ++i) {
    g.push_back(runOnce(gameArgs));
    b.push_back(runOnce(bareArgs));
  }
  const std::string debugLog = (fs::path(dir) / "ld_debug.txt").string();
  const SharedObjects objectsGame = sharedObjectsLoaded(gameArgs, debugLog);
  const SharedObjects objectsBare = sharedObjectsLoaded(bareArgs, debugLog);
  fs::remove_all(dir);
  const double mg = median(g), mb = median(b);
  std::printf("start-up to the first frame %.1f ms, bare program %.1f ms, ratio %.2f (median of %d)\n", mg / 1000,
              mb / 1000, mg / mb, runs);
  std::printf("shared objects mapped at start %d, bare program %d; by exit %d, bare program %d\n", objectsGame.atStart,
              objectsBare.atStart, objectsGame.byExit, objectsBare.byExit);
  return 0;
}
