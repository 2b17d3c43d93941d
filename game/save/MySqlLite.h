#pragma once

// The save store over one SQLite table, "etc_data_" + prefix (key TEXT primary key, value TEXT,
// type TEXT), one row per key. Loading fills `data` and the last-written view; `flush` writes only
// the keys whose value changed against that view, all in one transaction, and updates the view
// only after the commit.
//
// The save transfer's client uses the hooks at the end: the import file beside the live file, its
// check, installing it (which stops all saving until the app is started again), and restoring the
// live file from the backup.

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "save/BaseSharedObject.h"
#include "save/OneSQL.h"

class MySqlLite : public BaseSharedObject {
 public:
  // The store registered for the prefix; the first call for a prefix makes it (the runner opens
  // the files then, or shows its panel). Later calls return it, whatever `env` they pass, as long
  // as someone holds it (Main's context does for the run); once let go, the next call makes a new one.
  static std::shared_ptr<MySqlLite> getLocal(const std::string& appPrefix, const SaveEnv& env);

  MySqlLite(std::string appPrefix, SaveEnv env);

  bool flush() override;
  bool backupEXE() override;

  OneSQL& oneSQL() { return *oneSQL_; }
  const std::string& tableName() const { return table_; }

  // ---- save transfer ----
  void _open() { oneSQL_->_open(); }
  void _close() { oneSQL_->_close(); }
  const std::filesystem::path& importFilePath() const { return oneSQL_->getTmpDB_PATH(); }
  // Writes the received bytes to the import file, replacing an earlier one.
  bool writeImportFile(std::span<const uint8_t> bytes);
  // The import file opens as a sound database on a connection of its own; if not, it is deleted.
  bool checkImportFile();
  // After the server confirmed the import: stops saving for the run, brings the backup up to date,
  // replaces the live file with the import file when that holds the row "savekey" with the given
  // key, and checks the result (size, key row). On any failure the live file is as it was before
  // (restored from the backup if it had been replaced). The import file is deleted either way.
  bool installImport(std::string_view savekey);
  // Restores the live file from the backup; the connections open again unless an import has
  // been confirmed, and the last-written view is read again from the restored file.
  bool restoreLiveFromBackup();

 private:
  // Reads the table into `data` and the view, or into the view alone.
  void load(bool viewOnly);
  bool holdsSavekey(const std::filesystem::path& file, std::string_view savekey) const;

  std::string appPrefix_;
  std::string table_;
  SaveEnv env_;
  std::unique_ptr<OneSQL> oneSQL_;
  std::map<std::string, SaveValue> dataLast;
};
