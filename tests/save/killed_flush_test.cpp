// A process killed in the middle of a flush leaves the last committed state, readable and whole.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "save_test_util.h"

namespace {

using namespace savetest;

constexpr int kRounds = 3;
constexpr int kFlushesBeforeKill = 8;
constexpr size_t kCells = 64;

std::string filler(int n) { return std::string(64000, static_cast<char>('a' + n % 26)); }

// Runs in the child: flushes a new consistent state forever, reporting each committed flush.
[[noreturn]] void flushForever(rt::Files& files, int reportFd) {
  rt::setLogSink([](std::string_view, void*) {}, nullptr);
  MySqlLite store("mirte", SaveEnv{&files, nullptr, true});
  int n = store.data.count("n") ? store.data["n"].toInt() : 0;
  for (;;) {
    ++n;
    store.data["n"] = n;
    store.data["arr"] = SaveArray(kCells, n);
    store.data["vec"] = VecInt(kCells, n);
    store.data["text"] = filler(n);
    if (!store.flush()) _exit(3);
    char c = 1;
    if (write(reportFd, &c, 1) != 1) _exit(4);
  }
}

TEST(KilledFlush, TheLastCommittedStateSurvivesAKill) {
  LogCapture logs;
  TempDir tmp;
  rt::Files files(tmp.path() / "data", tmp.path() / "install");
  fs::create_directories(tmp.path() / "install");
  const fs::path journal = files.storagePath("mirteDB.db-journal");
  int committed = 0;
  int midFlush = 0;

  for (int round = 0; round < kRounds; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      flushForever(files, fds[1]);
    }
    close(fds[1]);
    int reported = 0;
    char buf[64];
    while (reported < kFlushesBeforeKill) {
      ssize_t r = read(fds[0], buf, 1);
      if (r <= 0) break;
      reported += static_cast<int>(r);
    }
    // Kill while a write transaction is open: its journal is on disk from the first changed page
    // to the commit.
    int status = 0;
    bool exited = false;
    while (!fs::exists(journal) && !exited) exited = waitpid(pid, &status, WNOHANG) == pid;
    if (!exited) {
      kill(pid, SIGKILL);
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
    }
    midFlush += fs::exists(journal) ? 1 : 0;
    for (ssize_t r; (r = read(fds[0], buf, sizeof buf)) > 0;) reported += static_cast<int>(r);
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child stopped by itself: " << status;
    ASSERT_GE(reported, kFlushesBeforeKill);

    RecordingPanel panel;
    {
      MySqlLite store("mirte", SaveEnv{&files, &panel, true});
      ASSERT_TRUE(panel.notices.empty()) << panel.notices[0].message;
      int n = store.data["n"].toInt();
      // Every reported flush is there; at most one more committed before its report.
      EXPECT_GE(n, committed + reported);
      EXPECT_LE(n, committed + reported + 1);
      SaveValue text = SaveValue(std::to_string(n));
      EXPECT_EQ(store.data["arr"], SaveValue(SaveArray(kCells, text)));
      EXPECT_EQ(store.data["vec"], SaveValue(VecInt(kCells, n)));
      EXPECT_EQ(store.data["text"], SaveValue(filler(n)));
      committed = n;
    }
    rt::db::Database db;
    rt::db::Error e;
    ASSERT_TRUE(db.open(files.storagePath("mirteDB.db"), rt::db::OpenMode::ReadOnly, &e)) << e.text();
    EXPECT_TRUE(db.integrityCheck(&e)) << e.text();
  }
  EXPECT_GT(midFlush, 0) << "no kill landed inside a transaction";
}

}  // namespace
