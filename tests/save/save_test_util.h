/*
 * Opens real save stores on temporary folders and lets tests bend what surrounds them. A store
 * made by the fixture works through a files object that can report a chosen amount of free space
 * or refuse copies, and sends its errors to a panel that only records them. Each start builds a
 * new store on the same folders, so a test plays a restart by destroying one store and starting
 * another.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/sqlite.h"
#include "platform/sys/files.h"
#include "save/MySqlLite.h"
#include "save/SaveErrorPanel.h"
#include "support/log_capture.h"
#include "support/save_table.h"
#include "support/temp_dir.h"

namespace savetest {

namespace fs = std::filesystem;

using testsupport::TempDir;

// Files with a free-space figure and copy failures that tests can set.
class TestFiles : public rt::Files {
 public:
  using rt::Files::Files;
  std::optional<uint64_t> freeSpace(const path& folder) const override {
    if (fakeFree) return fakeFree;
    return rt::Files::freeSpace(folder);
  }
  bool copy(const path& from, const path& to) const override {
    if (failCopies) return false;
    return rt::Files::copy(from, to);
  }
  // While this is empty, the real figure of the file system is reported.
  std::optional<uint64_t> fakeFree;
  bool failCopies = false;
};

class RecordingPanel : public SaveErrorPanel {
 public:
  void disp_err_pop(const SaveErrorNotice& notice) override { notices.push_back(notice); }
  std::vector<SaveErrorNotice> notices;
};

using Row = testsupport::SaveRow;
using testsupport::readTable;

// Writes 4096 equal bytes, which lack the header SQLite expects. The parent folder must exist.
inline void writeGarbage(const fs::path& p) {
  std::vector<uint8_t> junk(4096, 0x5a);
  ASSERT_TRUE(rt::Files(p.parent_path(), p.parent_path()).writeBytes(p, junk));
}

inline void setAge(const fs::path& p, std::chrono::seconds ago) {
  fs::last_write_time(p, fs::file_time_type::clock::now() - ago);
}

using testsupport::LogCapture;

// A storage folder and an install folder, and stores opened on them as the game opens its store
// at each start.
class StoreFixture : public ::testing::Test {
 protected:
  StoreFixture() : files(tmp.path() / "data", tmp.path() / "install") {
    fs::create_directories(tmp.path() / "install");
  }

  std::unique_ptr<MySqlLite> start() {
    return std::make_unique<MySqlLite>("mirte", SaveEnv{&files, &panel, desktop});
  }

  fs::path live() const { return files.storagePath("mirteDB.db"); }
  fs::path backup() const { return files.storagePath("mirteDB_BACKUP.db"); }

  LogCapture logs;
  // Declared before files and panel, so the folder is removed only after them.
  TempDir tmp;
  TestFiles files;
  RecordingPanel panel;
  bool desktop = true;
};

}  // namespace savetest

#include <ostream>

inline void PrintTo(const SaveValue& v, std::ostream* os) {
  *os << "SaveValue(kind " << static_cast<int>(v.kind()) << ": " << v.toText() << ")";
}
