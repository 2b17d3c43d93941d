#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/db/sqlite.h"
#include "platform/sys/files.h"
#include "save/MySqlLite.h"
#include "save/SaveErrorPanel.h"

namespace transfertest {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed afterwards.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "mirte-transfer-XXXXXX").string();
    EXPECT_NE(mkdtemp(tmpl.data()), nullptr);
    path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// One device's storage: its folders and its save store, opened as the game opens it at each start.
class Device {
 public:
  Device() : files_(dir_.path() / "data", dir_.path() / "install") { fs::create_directories(dir_.path() / "install"); }

  MySqlLite& start(SaveErrorPanel* panel = nullptr) {
    store_.reset();
    store_ = std::make_unique<MySqlLite>("mirte", SaveEnv{&files_, panel, true});
    return *store_;
  }
  void stop() { store_.reset(); }
  MySqlLite& store() { return *store_; }
  rt::Files& files() { return files_; }

  fs::path live() const { return files_.storagePath("mirteDB.db"); }
  fs::path backup() const { return files_.storagePath("mirteDB_BACKUP.db"); }
  fs::path importFile() const { return files_.storagePath("mirteDB.dbtmp"); }

 private:
  TempDir dir_;
  rt::Files files_;
  std::unique_ptr<MySqlLite> store_;
};

// The save table as it is in the file, read on a connection of the test's own.
inline std::map<std::string, std::optional<std::string>> readTable(const fs::path& db) {
  std::map<std::string, std::optional<std::string>> out;
  rt::db::Database conn;
  rt::db::Error e;
  EXPECT_TRUE(conn.open(db, rt::db::OpenMode::ReadOnly, &e)) << e.text();
  auto st = conn.prepare("SELECT key, value FROM etc_data_mirte", &e);
  EXPECT_TRUE(st.valid()) << e.text();
  while (st.step(&e) == rt::db::Step::Row) out[*st.columnText(0)] = st.columnText(1);
  return out;
}

}  // namespace transfertest
