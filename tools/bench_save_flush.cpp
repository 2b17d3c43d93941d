// The save store's flush over 300 keys (numbers, texts, arrays), next to the direct way in the same
// run: one raw SQLite UPDATE of one row, committed, on a file of the same table. Prints both; the
// ratio of the one-key flush to the raw commit is what the store's layers cost.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/sys/files.h"
#include "save/MySqlLite.h"
#include "save/SaveErrorPanel.h"

namespace {

namespace fs = std::filesystem;

constexpr int kKeys = 300;

class QuietPanel : public SaveErrorPanel {
 public:
  void disp_err_pop(const SaveErrorNotice&) override {}
};

struct Folder {
  fs::path root;
  Folder() {
    std::string tmpl = (fs::temp_directory_path() / "bench_save_XXXXXX").string();
    root = mkdtemp(tmpl.data());
    fs::create_directories(root / "data");
    fs::create_directories(root / "install");
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

// A third of the keys each: numbers, texts, arrays of numbers (as the progress lists are kept).
SaveValue valueFor(int i, int generation) {
  switch (i % 3) {
    case 0: return SaveValue(i * 10 + generation);
    case 1: return SaveValue("text-" + std::to_string(i) + "-" + std::to_string(generation));
    default: {
      SaveArray a;
      for (int k = 0; k < 50; ++k) a.emplace_back(k == 0 ? generation : k % 6);
      return SaveValue(std::move(a));
    }
  }
}

struct Store {
  Folder folder;
  rt::Files files{folder.root / "data", folder.root / "install"};
  QuietPanel panel;
  std::unique_ptr<MySqlLite> store = std::make_unique<MySqlLite>("mirte", SaveEnv{&files, &panel, true});
  Store() {
    for (int i = 0; i < kKeys; ++i) store->data["key" + std::to_string(i)] = valueFor(i, 0);
    if (!store->flush()) std::abort();
  }
};

void BM_FlushNothingChanged(benchmark::State& state) {
  Store s;
  for (auto _ : state) benchmark::DoNotOptimize(s.store->flush());
}

void BM_FlushOneChangedKey(benchmark::State& state) {
  Store s;
  int generation = 0;
  for (auto _ : state) {
    s.store->data["key0"] = valueFor(0, ++generation);
    benchmark::DoNotOptimize(s.store->flush());
  }
}

// The direct way: the same table and row count, one prepared UPDATE of one row in its own commit.
void BM_RawSqliteUpdateCommit(benchmark::State& state) {
  Folder folder;
  sqlite3* db = nullptr;
  if (sqlite3_open((folder.root / "raw.db").c_str(), &db) != SQLITE_OK) std::abort();
  sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);  // as the store's write connection
  sqlite3_exec(db, "CREATE TABLE etc_data_mirte (key TEXT NOT NULL PRIMARY KEY ASC, value TEXT, type TEXT)",
               nullptr, nullptr, nullptr);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (int i = 0; i < kKeys; ++i) {
    std::string sql = "INSERT INTO etc_data_mirte VALUES ('key" + std::to_string(i) + "', '" +
                      std::to_string(i) + "', 'P')";
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* update = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_prepare_v2(db, "BEGIN", -1, &begin, nullptr);
  sqlite3_prepare_v2(db, "UPDATE etc_data_mirte SET value = ?, type = ? WHERE key = ?", -1, &update, nullptr);
  sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
  int generation = 0;
  for (auto _ : state) {
    const std::string value = std::to_string(++generation);
    sqlite3_step(begin);
    sqlite3_reset(begin);
    sqlite3_bind_text(update, 1, value.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(update, 2, "P", -1, SQLITE_STATIC);
    sqlite3_bind_text(update, 3, "key0", -1, SQLITE_STATIC);
    if (sqlite3_step(update) != SQLITE_DONE) std::abort();
    sqlite3_reset(update);
    sqlite3_step(commit);
    sqlite3_reset(commit);
  }
  sqlite3_finalize(begin);
  sqlite3_finalize(update);
  sqlite3_finalize(commit);
  sqlite3_close(db);
}

}  // namespace

BENCHMARK(BM_RawSqliteUpdateCommit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlushOneChangedKey)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlushNothingChanged)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
